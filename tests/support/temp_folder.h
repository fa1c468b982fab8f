// temp_folder.h - a fresh folder under /tmp for one test (optionally its current folder for a
// while) and whole-file reads and writes, for the fixtures that work on real files.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

// The bytes of a whole file; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces a file by `bytes`, making its missing parent folders first.
inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::error_code ignored;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A folder made by Make and removed, with all it holds, by Remove or at the end of the object.
// Enter makes it (or a folder inside it) the current folder; Remove first goes back to the folder
// that was current before. Make and Remove are calls rather than construction and destruction
// so that a fixture keeps its own order of set-up and tear-down steps around them.
class TempFolder {
  public:
    TempFolder() = default;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() { Remove(); }

    // Makes /tmp/<prefix>XXXXXX; false when no folder could be made.
    bool Make(const std::string& prefix) {
        Remove();
        std::string pattern = "/tmp/" + prefix + "XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) return false;
        path_ = pattern;
        return true;
    }
    void Enter(const std::filesystem::path& inside = {}) {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(inside.empty() ? path_ : path_ / inside);
    }
    void Remove() {
        std::error_code ignored;
        if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
        previous_.clear();
        path_.clear();
    }

    const std::filesystem::path& path() const { return path_; }
    // The host path of a name inside the folder ("a/b" for a file in a subfolder).
    std::string Host(const std::string& name) const { return path_.string() + "/" + name; }

  private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};
