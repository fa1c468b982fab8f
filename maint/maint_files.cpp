// maint_files.cpp - whole files as byte strings for the save journal: reading, replacing and
// cutting a file so that an interruption never leaves it half written.
#include <algorithm>

#include "core/files.h"
#include "core/status_codes.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "maint/maint_internal.h"

namespace {

constexpr u32 kPiece = 0x8000;  // bytes moved per call

// T: the name of the copy written beside `name`.
StrValue CopyName(StrValue name) {
    return StrConcat(name, StrLit(".RBK"));
}

// Writes `bytes` into a new file `name` (replacing any old one). 137 on a short write.
StatusCode WriteNew(StrValue name, const char* bytes, u32 length) {
    u16 slot = FileOpen(name, FILE_WRITE | FILE_QUIET);
    if (slot >= FILE_SLOTS) return DISKWRITERROR;
    StatusCode status = 0;
    for (u32 done = 0; done < length && status == 0;) {
        u16 piece = static_cast<u16>(std::min(kPiece, length - done));
        if (FileWriteAt(slot, done, bytes + done, piece) != piece) status = DISKWRITERROR;
        done += piece;
    }
    FileClose(slot);
    return status;
}

// Puts the complete copy in place of the file.
StatusCode SwapIn(StrValue name, StrValue copy) {
    if (FileExists(name) && FileDelete(name) != 0) return DISKWRITERROR;
    return FileRename(copy, name) == 0 ? StatusCode{0} : StatusCode{DISKWRITERROR};
}

}  // namespace

bool FileBytes(StrValue name, std::string* out) {
    out->clear();
    u16 slot = FileOpen(name, FILE_READONLY | FILE_QUIET);
    if (slot >= FILE_SLOTS) return false;
    u32 size = FileSize(slot);
    out->resize(size);
    bool complete = true;
    for (u32 done = 0; done < size && complete;) {
        u16 piece = static_cast<u16>(std::min(kPiece, size - done));
        complete = FileReadAt(slot, done, out->data() + done, piece) == piece;
        done += piece;
    }
    FileClose(slot);
    if (!complete) out->clear();
    return complete;
}

void FileReplaceFinish(StrValue name) {
    TempScope scope;
    StrValue copy = CopyName(name);
    if (!FileExists(copy)) return;
    // A missing file means the copy was complete and about to take its place; otherwise the
    // copy was being written when the run ended and is dropped.
    if (!FileExists(name)) {
        FileRename(copy, name);
    } else {
        FileDelete(copy);
    }
}

StatusCode FileReplace(StrValue name, const std::string& bytes) {
    TempScope scope;
    StrValue copy = CopyName(name);
    StatusCode status = WriteNew(copy, bytes.data(), static_cast<u32>(bytes.size()));
    if (status != 0) {
        FileDelete(copy);
        return status;
    }
    return SwapIn(name, copy);
}

StatusCode FileCut(StrValue name, u32 size) {
    FileReplaceFinish(name);
    if (FileSizeOf(name) <= size) return 0;
    std::string bytes;
    if (!FileBytes(name, &bytes)) return DISKREADERROR;
    bytes.resize(size);
    return FileReplace(name, bytes);
}

StatusCode FilePatch(StrValue name, u32 pos, const std::string& bytes) {
    u16 slot = FileOpen(name, FILE_READWRITE | FILE_QUIET);
    if (slot >= FILE_SLOTS) return DISKWRITERROR;
    u16 length = static_cast<u16>(bytes.size());
    bool written = FileWriteAt(slot, pos, bytes.data(), length) == length;
    FileClose(slot);
    return written ? StatusCode{0} : StatusCode{DISKWRITERROR};
}
