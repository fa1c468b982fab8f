// files.h - the file table (FileSlot 0..39), positional reads and writes, the line reader,
// whole-file operations, Windows path texts and file-system queries.
// File names are Windows texts; platform/os turns them into host paths.
#pragma once
#include "core/types.h"

using FileSlot = u16;

inline constexpr u16 FILE_READWRITE = 1;
inline constexpr u16 FILE_WRITE = 2;  // create or truncate
inline constexpr u16 FILE_APPEND = 4;
inline constexpr u16 FILE_READONLY = 8;  // no update access; a missing file is not created
inline constexpr u16 FILE_QUIET = 128;   // failures returned, not reported
inline constexpr u16 FILE_SLOTS = 40;

// Open and close. FileOpen returns the slot; on failure kNotFound (reported) or, with
// FILE_QUIET, the status itself (163, 164, 168).
u16 FileOpen(StrValue name, u16 flags);
void FileClose(FileSlot slot);
inline constexpr u32 kStreamSize = 0xffff;  // the size the standard streams report
u32 FileSize(FileSlot slot);                // kStreamSize for the standard streams (slots 0..2)
u32 FileTell(FileSlot slot);
StatusCode FileSeek(FileSlot slot, u32 pos);  // 0 or 130
bool FileAtEnd(FileSlot slot);
bool FileSlotOpen(FileSlot slot);

// Reading and writing by position (pos 0xffffffff / kFileCurrent = current position).
constexpr u32 kFileCurrent = 0xffffffffu;
constexpr u32 kFileEnd = 0xffffffffu;
constexpr u16 kReadLine = 0xffff;  // a count that reads one line
u16 FileRead(FileSlot slot, u32 pos, u16 count, char* buffer, u16 size);
StrValue FileReadLine(FileSlot slot, u32 pos);  // T; undefined 130 at end of file
// One positional read of up to `length` bytes at `pos` that leaves the slot's position alone
// and does not measure the file: the fast path for fixed-length records. Returns the bytes
// read (fewer at the end of the file), or kNotFound for a standard stream or a read error.
u16 FileReadAt(FileSlot slot, u32 pos, char* buffer, u16 length);
u16 FileWrite(FileSlot slot, u32 pos, const char* data, u16 length);  // pos kFileEnd appends
// One positional write that leaves the slot's position alone (fixed-length records); the
// bytes written, or kNotFound when any of them was not.
u16 FileWriteAt(FileSlot slot, u32 pos, const char* data, u16 length);
u16 FileWriteValue(FileSlot slot, u32 pos, StrValue v);

// Cuts an open file to `size` bytes (a failed append is taken back this way); 0 or 130.
StatusCode FileTruncate(FileSlot slot, u32 size);

// Appends at the end of the file as it is now, whatever other processes appended before,
// in one atomic write; *offset is where the bytes went. Returns the bytes written (fewer
// when the disk is full) or kNotFound. The slot keeps a descriptor for it until it closes.
u16 FileAppend(FileSlot slot, const char* data, u16 length, u32* offset);
// Whether FileAppend can work on the slot (the host gives it an appending descriptor).
bool FileAppendReady(FileSlot slot);

// A read-only view of an open file mapped into memory and shared with every process's writes
// (a write is seen in it at once). `length` may pass the end of the file: only the bytes
// inside the file may be read, and FileMapCopy reads them safely even if the file was cut
// meanwhile. Null when the file cannot be mapped.
const char* FileMap(FileSlot slot, u64 length);
void FileUnmap(const char* view, u64 length);
// Copies from a view; false (nothing reliable copied) when the bytes are no longer in the file.
bool FileMapCopy(char* out, const char* from, u32 length);
// Runs `body(argument)` reading views; false when it touched bytes no longer in the file.
bool FileMapRun(void (*body)(void*), void* argument);

// Advisory locks between processes on one byte of an open file (the byte may lie past its
// end). A lock belongs to the open slot: it is kept until unlocked, the slot is closed or the
// process ends, so a lock never outlives the process that took it. Two slots conflict even
// inside one process.
inline constexpr u16 FILE_LOCK_SHARED = 0;
inline constexpr u16 FILE_LOCK_EXCLUSIVE = 1;
inline constexpr u16 FILE_LOCK_WAIT = 2;  // wait until it can be taken
// 0, 175 when another slot or process holds a conflicting lock, 130 when locks fail.
StatusCode FileLockByte(FileSlot slot, u64 pos, u16 mode);
void FileUnlockByte(FileSlot slot, u64 pos);
// Whether another slot or process holds a lock that conflicts with `mode` (tested, not taken).
bool FileByteLocked(FileSlot slot, u64 pos, u16 mode);

// Whole files by name.
StrValue FileLoad(StrValue name, u32 pos, u16 count);  // T
u16 FileLoadInto(StrValue name, u32 pos, u16 count, char* buffer);
StrValue FileLoadList(StrValue name, char sep);  // T
constexpr u32 kStoreAppend = 0xffffffffu;
constexpr u32 kStoreReplace = 0xfffffffeu;  // -2: delete first, write from 0
u16 FileStore(StrValue name, u32 pos, const char* data, u16 length);
StatusCode FileStoreStrict(StrValue name, u32 pos, const char* data, u16 length);  // 0 or 131
u32 FileSizeOf(StrValue name);
int FileDelete(StrValue name);  // 0 or -1
int FileRename(StrValue oldName, StrValue newName);
StatusCode FileCopy(StrValue from, StrValue to);  // 0, 164, 175, STATUS_NONE
bool FileExists(StrValue name);

// Paths: Windows texts with backslashes; results are temporaries.
inline constexpr u16 PATH_DRIVE = 1;
inline constexpr u16 PATH_FOLDER = 2;
inline constexpr u16 PATH_NAME = 4;
inline constexpr u16 PATH_EXT = 8;
StrValue PathSlashes(StrValue p);
StrValue PathJoin(StrValue dir, StrValue name);
StrValue PathAddExt(StrValue name, StrValue ext);
StrValue PathPart(StrValue p, u16 parts);
StrValue FileKindExt(u16 kind);

// File system.
StrValue DirList(StrValue pattern);  // T, NUL-separated; undefined 164 when nothing matches
struct FileInfoRecord {
    u32 attributes = 0;
    i64 created = 0, accessed = 0, written = 0;  // seconds since the epoch
    u64 size = 0;
};
StatusCode FileInfo(StrValue name, FileInfoRecord* out);  // 0 or 164
constexpr u32 kNoAttributes = 0xffffffffu;
u32 FileAttributes(StrValue name);  // the bits, kNoAttributes when missing
StatusCode FileAttributesStatus(StrValue name, u32* attributes);  // 0 or 164
inline constexpr u32 ATTR_READONLY = 1;
inline constexpr u32 ATTR_HIDDEN = 2;
inline constexpr u32 ATTR_SYSTEM = 4;
inline constexpr u32 ATTR_FOLDER = 16;
inline constexpr u32 ATTR_ARCHIVE = 32;
i32 FileDate(StrValue name, u16 which, u16 kind);  // which 0 created 1 accessed 2 written
StatusCode MakeFolder(StrValue name);              // 0 or STATUS_NONE
StrValue TempFileName(StrValue folder);            // T
StrValue EnvValue(StrValue name);                  // T
StrValue CurrentFolder();                          // T
i32 Today();
i32 DateOf(i64 time);
i32 TimeOfDayOf(i64 time);  // seconds since midnight, local time

// Fault injection for tests: the next `n` writes that reach the host fail (0 = off).
void FileFailWritesAfter(i32 n);
// The same after `okWrites` more host writes have succeeded: the write that fails can be
// placed in the middle of an operation.
void FileFailWritesLater(i32 okWrites, i32 failures);
// Closes every open slot above 2 and empties the table; for tests.
void FileTableReset();
