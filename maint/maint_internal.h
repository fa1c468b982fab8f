// maint_internal.h - helpers shared by the files of the maintenance layer: whole files as
// byte strings, the engine state of a table kept across a close and reopen, and the bits of
// the action codes.
#pragma once
#include <string>

#include "core/types.h"

// --- whole files (maint_files.cpp) ---
// False when the file does not exist or cannot be read whole.
bool FileBytes(StrValue name, std::string* out);
// Replaces a file by `bytes`: written beside it first (name + ".RBK"), then put in its place,
// so that the old file is only removed once the new one is complete.
StatusCode FileReplace(StrValue name, const std::string& bytes);
// Cuts a file to `size` bytes the same way. A file left missing by an interrupted replacement
// is taken back from its ".RBK" copy first (FileReplaceFinish).
StatusCode FileCut(StrValue name, u32 size);
void FileReplaceFinish(StrValue name);
// Writes `bytes` at `pos` of a file that exists; 137 when not every byte was written.
StatusCode FilePatch(StrValue name, u32 pos, const std::string& bytes);

// --- the engine state of an open table (maint_tables.cpp) ---
struct TableEngineState {
    u16 flags = 0;
    u16 key = 1;
    u16 result = 2;
    i16 relatedMark = -1;
    u32 record = 0xffffffffu;  // the record at the position, when one was read
    std::string copies;        // both record copies
};
TableEngineState TableStateCapture(u16 table);
// Opens the table again with its flags and puts back key, position, copies, last result
// and related-update mark; the current table is not changed.
StatusCode TableStateRestore(u16 table, const TableEngineState& state);
// The same for a table that stayed open: position, copies, key, last result and mark.
void TableStateReturn(u16 table, const TableEngineState& state);
// The table whose data file is `dataName` in this run's dictionary, 0 when none.
u16 TableOfDataFile(StrValue dataName);
