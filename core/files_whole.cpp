// files_whole.cpp - whole files by name: loading into the temporary stack or a buffer,
// storing, sizes, delete, rename and copy.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/files.h"
#include "core/files_internal.h"
#include "core/status.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "platform/os/os.h"

namespace {

constexpr u32 kPiece = 512;

std::string_view View(StrValue v) {
    return v.defined() ? std::string_view(v.text, v.length) : std::string_view();
}

// Opens a name for reading without reporting: the slot, or the failure status (>= 163).
// The console is not a file that can be loaded.
u16 OpenForLoad(StrValue name) {
    u16 slot = FileOpen(name, FILE_READONLY | FILE_QUIET);
    return slot < 3 ? static_cast<u16>(FILENOTFOUND) : slot;
}

bool IsSlot(u16 slot) {
    return slot < FILE_SLOTS;
}

// The byte count of a load: `count`, or from `pos` to the end for kToEnd; kFileEnd when the
// rest of the file is longer than a text can be.
u32 LoadCount(FileSlot slot, u32 pos, u16 count) {
    if (count != kToEnd) return count;
    u32 size = FileSize(slot);
    u32 rest = pos >= size ? 0 : size - pos;
    return rest > kMaxTextLength ? kFileEnd : rest;
}

// Reads exactly the bytes asked for (in 512-byte pieces); returns how many were read.
u32 ReadRange(FileSlot slot, u32 pos, u32 count, char* buffer) {
    FILE* f = FileStream(slot);
    if (f == nullptr) return 0;
    // A stream already there needs no seek (which costs a system call).
    if (std::ftell(f) == static_cast<long>(pos))
        std::clearerr(f);
    else if (std::fseek(f, static_cast<long>(pos), SEEK_SET) != 0)
        return 0;
    u32 got = 0;
    while (got < count) {
        u32 piece = std::min(kPiece, count - got);
        size_t n = std::fread(buffer + got, 1, piece, f);
        got += static_cast<u32>(n);
        if (n < piece) break;
    }
    return got;
}

}  // namespace

StrValue FileLoad(StrValue name, u32 pos, u16 count) {
    u16 slot = OpenForLoad(name);
    if (!IsSlot(slot)) return StrUndefined(slot);
    u32 want = LoadCount(slot, pos, count);
    StrValue scratch = TempScratch();
    StatusCode failure = STATUS_OK;
    if (want == kFileEnd) {
        failure = STRINGTOOLONG;  // the file does not fit in a text
    } else if (!scratch.defined() || scratch.length < want) {
        failure = OUTOFMEMORY;
    }
    u32 got = 0;
    if (failure == STATUS_OK && want > 0) {
        got = ReadRange(slot, pos, want, const_cast<char*>(scratch.text));
    }
    FileClose(slot);
    if (failure != STATUS_OK) return StrUndefined(failure);
    if (got != want) return StrUndefined(STATUS_NONE);
    char* text = TempAllocPtr(static_cast<u16>(got), 255);  // takes the bytes in place
    if (text == nullptr) return StrUndefined(OUTOFMEMORY);
    return StrValue{text, static_cast<u16>(got)};
}

u16 FileLoadInto(StrValue name, u32 pos, u16 count, char* buffer) {
    if (buffer == nullptr) return kNotFound;
    u16 slot = OpenForLoad(name);
    if (!IsSlot(slot)) return kNotFound;
    u32 want = LoadCount(slot, pos, count);
    u32 got = want == kFileEnd || want == 0 ? 0 : ReadRange(slot, pos, want, buffer);
    FileClose(slot);
    if (want == kFileEnd || got != want || got == kNotFound) return kNotFound;
    return static_cast<u16>(got);
}

StrValue FileLoadList(StrValue name, char sep) {
    TempScope scope;
    StrValue whole = FileLoad(name, 0, kToEnd);
    if (!whole.defined()) return scope.Return(whole);
    char* text = const_cast<char*>(whole.text);
    u16 out = 0;
    for (u16 i = 0; i < whole.length; ++i) {
        if (text[i] == '\r' && i + 1 < whole.length && text[i + 1] == '\n') {
            text[out++] = sep;
            ++i;
        } else {
            text[out++] = text[i] == '\n' ? sep : text[i];
        }
    }
    return scope.Return(StrValue{text, out});
}

u16 FileStore(StrValue name, u32 pos, const char* data, u16 length) {
    if (length == 0 || data == nullptr) return kNotFound;
    if (pos == kStoreReplace) {
        FileDelete(name);
        pos = 0;
    }
    u16 slot = FileOpen(name, FILE_READWRITE | FILE_QUIET);
    if (!IsSlot(slot) || slot < 3) return kNotFound;
    u16 written = FileWrite(slot, pos == kStoreAppend ? kFileEnd : pos, data, length);
    FileClose(slot);
    return written;
}

StatusCode FileStoreStrict(StrValue name, u32 pos, const char* data, u16 length) {
    u16 written = FileStore(name, pos, data, length);
    return written == length && written != kNotFound ? STATUS_OK : FILEIO;
}

u32 FileSizeOf(StrValue name) {
    u16 slot = OpenForLoad(name);
    if (!IsSlot(slot)) return 0;
    u32 size = FileSize(slot);
    FileClose(slot);
    return size;
}

int FileDelete(StrValue name) {
    if (!name.defined() || name.length == 0) return -1;
    return unlink(FileHostPath(name).c_str()) == 0 ? 0 : -1;
}

// As the Windows runtime library does, a rename never replaces an existing file.
int FileRename(StrValue oldName, StrValue newName) {
    if (!oldName.defined() || !newName.defined() || oldName.length == 0 || newName.length == 0) {
        return -1;
    }
    std::string from = FileHostPath(oldName);
    std::string to = FileHostPath(newName);
    if (from == to) return OsStat(View(oldName)).exists ? 0 : -1;
    if (OsStat(View(newName)).exists) return -1;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : -1;
}

StatusCode FileCopy(StrValue from, StrValue to) {
    OsCopyResult result = OsCopyResult::SourceMissing;
    if (from.defined() && from.length > 0) {
        result =
            to.defined() && to.length > 0 ? OsCopyFile(View(from), View(to)) : OsCopyResult::Failed;
    }
    if (result == OsCopyResult::Ok) return STATUS_OK;
    StatusMessage(STATUS_OK, from, false);
    if (result == OsCopyResult::SourceMissing) return FILENOTFOUND;
    if (result == OsCopyResult::AccessDenied) return PERMISSIONDENIED;
    return STATUS_NONE;
}

bool FileExists(StrValue name) {
    if (!name.defined() || name.length == 0) return false;
    return OsStat(View(name)).exists;
}
