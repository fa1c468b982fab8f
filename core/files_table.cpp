// files_table.cpp - the file table of 40 slots (0..2 the standard streams), opening and
// closing by Windows file name, positions and sizes, and the write-fault injection.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "core/files.h"
#include "core/files_internal.h"
#include "core/status.h"
#include "platform/os/os.h"

namespace {

constexpr u16 kNameLimit = 384;  // names are copied into a buffer of this size

struct FileTable {
    bool ready = false;
    FILE* streams[FILE_SLOTS] = {};
};

FileTable gTable;

struct WriteFaults {
    i32 okWrites = 0;  // host writes still allowed before the failures start
    i32 failures = 0;  // host writes that will fail
};
WriteFaults gFaults;

FileTable& Table() {
    if (!gTable.ready) {
        gTable.streams[0] = stdin;
        gTable.streams[1] = stdout;
        gTable.streams[2] = stderr;
        for (u16 i = 3; i < FILE_SLOTS; ++i) gTable.streams[i] = nullptr;
        gTable.ready = true;
    }
    return gTable;
}

// The stream mode of a set of open flags: w, a or r, then b, then + unless read only.
std::string StreamMode(u16 flags) {
    std::string mode = (flags & FILE_WRITE) ? "w" : (flags & FILE_APPEND) ? "a" : "r";
    mode += 'b';
    if (!(flags & FILE_READONLY)) mode += '+';
    return mode;
}

u16 FreeSlot() {
    FileTable& table = Table();
    for (u16 slot = 3; slot < FILE_SLOTS; ++slot) {
        if (table.streams[slot] == nullptr) return slot;
    }
    return kNotFound;
}

// A folder is not a file: the host would let it be opened for reading.
FILE* RefuseFolder(FILE* f) {
    struct stat st;
    if (f != nullptr && fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

// Opens the host file; a missing file is created first unless the open is read only.
FILE* OpenStream(const std::string& host, u16 flags) {
    std::string mode = StreamMode(flags);
    FILE* f = RefuseFolder(std::fopen(host.c_str(), mode.c_str()));
    if (f != nullptr || (flags & FILE_READONLY)) return f;
    // "a" creates without truncating: another process may have created the file meanwhile
    // and written to it.
    FILE* created = std::fopen(host.c_str(), "ab");
    if (created == nullptr) return nullptr;
    std::fclose(created);
    return std::fopen(host.c_str(), mode.c_str());
}

// A failed open: quiet opens return the status, others report it with the name appended.
u16 OpenFailure(StatusCode code, StrValue name, u16 flags) {
    if (flags & FILE_QUIET) return code;
    StatusMessage(code, name, true);
    RaiseStatus(1, EC_STREAMS, code);
    return kNotFound;
}

}  // namespace

FILE* FileStream(u16 slot) {
    return slot < FILE_SLOTS ? Table().streams[slot] : nullptr;
}

std::string FileHostPath(StrValue name) {
    if (!name.defined()) return std::string();
    return OsHostPath(std::string_view(name.text, name.length));
}

bool FileWriteFaults() {
    if (gFaults.failures <= 0) return false;
    if (gFaults.okWrites > 0) {
        --gFaults.okWrites;
        return false;
    }
    --gFaults.failures;
    return true;
}

void FileFailWritesAfter(i32 n) {
    FileFailWritesLater(0, n);
}

void FileFailWritesLater(i32 okWrites, i32 failures) {
    gFaults.okWrites = okWrites < 0 ? 0 : okWrites;
    gFaults.failures = failures < 0 ? 0 : failures;
}

u16 FileOpen(StrValue name, u16 flags) {
    Table();
    if (!name.defined() || name.length == 0 || name.length >= kNameLimit) {
        return OpenFailure(BADINPUTDATA, name, flags);
    }
    if (name.length == 3 && std::memcmp(name.text, "CON", 3) == 0) {
        return (flags & 31) == FILE_WRITE ? 1 : 0;
    }
    u16 slot = FreeSlot();
    if (slot == kNotFound) return OpenFailure(DATAOUTBOUND, name, flags);
    FILE* f = OpenStream(FileHostPath(name), flags);
    if (f == nullptr) return OpenFailure(FILENOTFOUND, name, flags);
    gTable.streams[slot] = f;
    return slot;
}

void FileClose(FileSlot slot) {
    if (slot < 3 || slot >= FILE_SLOTS) return;
    FileAppendRelease(slot);
    FileTable& table = Table();
    if (table.streams[slot] != nullptr) std::fclose(table.streams[slot]);
    table.streams[slot] = nullptr;
}

bool FileSlotOpen(FileSlot slot) {
    return FileStream(slot) != nullptr;
}

u32 FileSize(FileSlot slot) {
    if (slot < 3) return 0xffff;
    FILE* f = FileStream(slot);
    if (f == nullptr) return 0;
    long here = std::ftell(f);
    if (std::fseek(f, 0, SEEK_END) != 0) return 0;
    long size = std::ftell(f);
    if (here >= 0) std::fseek(f, here, SEEK_SET);
    return size < 0 ? 0 : static_cast<u32>(size);
}

u32 FileTell(FileSlot slot) {
    FILE* f = FileStream(slot);
    if (f == nullptr || slot == 0) return 0;
    long pos = std::ftell(f);
    return pos < 0 ? 0 : static_cast<u32>(pos);
}

StatusCode FileSeek(FileSlot slot, u32 pos) {
    FILE* f = FileStream(slot);
    if (f == nullptr || std::fseek(f, static_cast<long>(pos), SEEK_SET) != 0) return DISKIO;
    return STATUS_OK;
}

bool FileAtEnd(FileSlot slot) {
    FILE* f = FileStream(slot);
    if (f == nullptr) return true;
    if (slot < 3) return std::feof(f) != 0;
    return FileTell(slot) >= FileSize(slot);
}

void FileTableReset() {
    FileTable& table = Table();
    for (u16 slot = 3; slot < FILE_SLOTS; ++slot) {
        FileAppendRelease(slot);
        if (table.streams[slot] != nullptr) std::fclose(table.streams[slot]);
        table.streams[slot] = nullptr;
    }
    gFaults = WriteFaults{};
}
