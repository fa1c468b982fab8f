// fuzz_input.h - where a fuzz target puts each input as a file for the runtime to load: one
// folder under /tmp made on first use, and the bytes written there.
#pragma once
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <string>

// /tmp/<prefix>XXXXXX, made once per run; /tmp itself when no folder can be made.
inline const std::string& FuzzFolder(const std::string& prefix) {
    static const std::string folder = [&prefix] {
        std::string pattern = "/tmp/" + prefix + "XXXXXX";
        return std::string(mkdtemp(pattern.data()) != nullptr ? pattern : "/tmp");
    }();
    return folder;
}

// Replaces the file `path` by the input bytes; false when it cannot be written.
inline bool WriteFuzzInput(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    return true;
}
