// files_table.cpp - the file table of 40 slots (0..2 the standard streams), opening and
// closing by Windows file name, positions and sizes, and the write-fault injection.
#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "core/files.h"
#include "core/files_internal.h"
#include "core/status.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "platform/os/os.h"

namespace {

constexpr u16 kNameLimit = 384;  // names are copied into a buffer of this size

struct FileTable {
    bool ready = false;
    FILE* streams[FILE_SLOTS] = {};
};

FileTable gTable;

// Each slot's stream buffer: given to the stream when it opens, so that the C library does not
// ask the file for its block size to make one.
constexpr size_t kStreamBuffer = 4096;
char gBuffers[FILE_SLOTS][kStreamBuffer];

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

// Why an open found nothing to use.
enum class OpenRefusal : u8 { None, Missing, NotRegular };

// A file read is a regular file: a FIFO, a socket or a device would make the read wait or
// never end, and a folder is no file. The open itself must not wait for a FIFO's writer, so
// the file is opened without blocking and looked at before it becomes a stream.
FILE* OpenForReading(const std::string& host, OpenRefusal* why) {
    int fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = OpenRefusal::Missing;
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        *why = OpenRefusal::NotRegular;
        return nullptr;
    }
    fcntl(fd, F_SETFL, 0);  // O_NONBLOCK was the only status flag the open set
    FILE* f = fdopen(fd, "rb");
    if (f == nullptr) close(fd);
    return f;
}

// A file written may be a device (a printer port), but not a folder, a FIFO or a socket.
FILE* RefuseNonFile(FILE* f, OpenRefusal* why) {
    struct stat st;
    if (f != nullptr && fstat(fileno(f), &st) == 0 &&
        (S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
        std::fclose(f);
        *why = OpenRefusal::NotRegular;
        return nullptr;
    }
    return f;
}

// Opens the host file; a missing file is created first unless the open is read only.
FILE* OpenStream(const std::string& host, u16 flags, OpenRefusal* why) {
    *why = OpenRefusal::Missing;
    if (flags & FILE_READONLY) return OpenForReading(host, why);
    std::string mode = StreamMode(flags);
    struct stat st;
    if (stat(host.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
        *why = OpenRefusal::NotRegular;  // not even opened: the open could wait for a reader
        return nullptr;
    }
    FILE* f = RefuseNonFile(std::fopen(host.c_str(), mode.c_str()), why);
    if (f != nullptr || *why == OpenRefusal::NotRegular) return f;
    // "a" creates without truncating: another process may have created the file meanwhile
    // and written to it.
    FILE* created = std::fopen(host.c_str(), "ab");
    if (created == nullptr) return nullptr;
    std::fclose(created);
    return RefuseNonFile(std::fopen(host.c_str(), mode.c_str()), why);
}

// A failed open: quiet opens return the status, others report it with the name appended
// (and the reason when the name is no regular file).
u16 OpenFailure(StatusCode code, StrValue name, u16 flags, OpenRefusal why = OpenRefusal::None) {
    if (flags & FILE_QUIET) return code;
    TempMarkT mark = TempMark();
    StrValue detail =
        why == OpenRefusal::NotRegular ? StrConcat(name, StrLit(" (not a regular file)")) : name;
    StatusMessage(code, detail, true);
    TempRelease(mark);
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
    OpenRefusal why = OpenRefusal::None;
    FILE* f = OpenStream(FileHostPath(name), flags, &why);
    if (f == nullptr) return OpenFailure(FILENOTFOUND, name, flags, why);
    std::setvbuf(f, gBuffers[slot], _IOFBF, kStreamBuffer);
    // Once placed, a stream keeps its position itself, and telling it (as every line read
    // does) costs no system call.
    if (flags & FILE_READONLY) std::fseek(f, 0, SEEK_SET);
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
    if (slot < 3) return kStreamSize;
    FILE* f = FileStream(slot);
    if (f == nullptr) return 0;
    // With nothing waiting in the stream's buffer the file's own size is the answer; it is
    // asked before every line read, and seeking to the end would throw the buffer away.
    struct stat st;
    if (__fpending(f) == 0 && fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_size < 0 ? 0 : static_cast<u32>(st.st_size);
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
