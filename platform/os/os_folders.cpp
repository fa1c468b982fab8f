// os_folders.cpp - the names in a folder, for the case-insensitive lookup of names that do
// not exist exactly and for listings. A folder's names are kept after it is read and used
// again while the folder's change time shows no change to them, so that looking for several
// missing names in one folder reads it once.
//
// A folder's status change time moves whenever a name in it comes, goes or moves (and no
// program can set it back), but a file system stamps it with a clock of some milliseconds'
// grain: a change made in the same grain as the last one could leave it as it was. Names are
// therefore kept only when the folder's last change is older than kSettled when it is read,
// so that any later change stamps a later time; and only on local file systems, whose
// changes all pass through this host's clock.
#include <dirent.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <ctime>
#include <mutex>
#include <unordered_map>

#include "platform/os/os.h"
#include "platform/os/os_internal.h"

namespace {

constexpr int64_t kSettled = 50'000'000;  // ns: well above the grain of any local file system
constexpr size_t kMostFolders = 64;       // past it every kept folder is forgotten

struct Kept {
    dev_t device = 0;
    ino_t inode = 0;
    int64_t changed = 0;  // the folder's status change time (ns) when it was read
    OsNames names;
};

struct Folders {
    std::mutex lock;
    std::unordered_map<std::string, Kept> kept;  // by host path as given
    uint64_t reads = 0;
};

// Made on first use and never destroyed: names may be looked up while the process ends.
Folders& State() {
    static Folders* folders = new Folders;
    return *folders;
}

int64_t Nanoseconds(const timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool LocalFileSystem(const char* folder) {
    struct statfs fs;
    if (statfs(folder, &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case EXT4_SUPER_MAGIC:  // also ext2 and ext3
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case F2FS_SUPER_MAGIC:
            return true;
        default:
            return false;
    }
}

OsNames ReadNames(const char* path) {
    {
        std::lock_guard<std::mutex> hold(State().lock);
        ++State().reads;
    }
    DIR* dir = opendir(path);
    if (dir == nullptr) return nullptr;
    auto names = std::make_shared<std::vector<OsFolderName>>();
    while (dirent* entry = readdir(dir))
        names->push_back({entry->d_name, OsAnsiFromUtf8(entry->d_name)});
    closedir(dir);
    return names;
}

}  // namespace

OsNames OsFolderNames(const std::string& folder) {
    const char* path = folder.empty() ? "." : folder.c_str();
    // The folder's status first, its names after: a change made meanwhile stamps a change
    // time that the next call sees.
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
    int64_t changed = Nanoseconds(st.st_ctim);
    Folders& f = State();
    {
        std::lock_guard<std::mutex> hold(f.lock);
        auto it = f.kept.find(path);
        if (it != f.kept.end() && it->second.device == st.st_dev && it->second.inode == st.st_ino &&
            it->second.changed == changed)
            return it->second.names;
    }
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    bool settled = Nanoseconds(now) - changed > kSettled;
    OsNames names = ReadNames(path);
    if (names && settled && LocalFileSystem(path)) {
        std::lock_guard<std::mutex> hold(f.lock);
        if (f.kept.size() >= kMostFolders) f.kept.clear();
        f.kept[path] = Kept{st.st_dev, st.st_ino, changed, names};
    }
    return names;
}

uint64_t OsFolderReads() {
    std::lock_guard<std::mutex> hold(State().lock);
    return State().reads;
}
