// proc_file.h - writing a procedure file from its lines, for the tests that run procedures
// from the current folder.
#pragma once
#include <initializer_list>
#include <string>

#include "support/temp_folder.h"

// Writes the lines, each ended by CR LF, as the file `name`.
inline void WriteProc(const std::string& name, std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    WriteFile(name, text);
}
