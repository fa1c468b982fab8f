// files_internal.h - what the file-layer sources share: the stream of a slot, the host path
// of a name and the write-fault counter.
#pragma once
#include <cstdio>
#include <string>

#include "core/types.h"

// The open stream of a slot (slots 0..2 are the standard streams), null when empty.
FILE* FileStream(u16 slot);
// The host path of a Windows file-name text.
std::string FileHostPath(StrValue name);
// Counts one host write; true when fault injection says it must fail.
bool FileWriteFaults();
// Closes the appending descriptor FileAppend keeps for a slot, if any.
void FileAppendRelease(u16 slot);
