// os_internal.h - what the files of platform/os share: the names in a folder.
#pragma once
#include <memory>
#include <string>
#include <vector>

// The names in a host folder (empty: the current folder) as the host gives them: UTF-8, with
// "." and "..", in the order the folder is read. Null when the folder cannot be read.
using OsNames = std::shared_ptr<const std::vector<std::string>>;
OsNames OsFolderNames(const std::string& folder);
