// os_internal.h - what the files of platform/os share: the names in a folder, and host paths
// that tell whether the name was found.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A name in a folder: as the host gives it (UTF-8) and as Windows-1252 text.
struct OsFolderName {
    std::string host, ansi;
};
// The names in a host folder (empty: the current folder), "." and ".." included, in the order
// the folder is read. Null when the folder cannot be read.
using OsNames = std::shared_ptr<const std::vector<OsFolderName>>;
OsNames OsFolderNames(const std::string& folder);
// How many times a folder's names were read from the host (for tests).
uint64_t OsFolderReads();

// Two Windows-1252 names that differ at most by case.
bool OsSameButCase(std::string_view a, std::string_view b);

// The host path of a Windows path text with every component as written (no lookup).
std::string OsExactHostPath(std::string_view windowsPath);
// OsHostPath, and *absent true when the name is known not to exist: its folder was read and
// holds it under no case.
std::string OsHostPathOf(std::string_view windowsPath, bool* absent);
