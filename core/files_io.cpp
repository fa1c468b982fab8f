// files_io.cpp - reading and writing open slots by position: FileRead with its line mode,
// FileReadLine into the temporary stack, and FileWrite in 512-byte pieces.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/files.h"
#include "core/files_internal.h"
#include "core/status_codes.h"
#include "core/strvalue.h"
#include "core/tempstack.h"

namespace {

constexpr u32 kPiece = 512;  // bytes moved per runtime-library call
constexpr char kCtrlZ = 26;  // the end-of-file mark of text files

// The state of one FileRead call.
struct ReadState {
    FILE* f = nullptr;
    bool stream = false;  // a standard stream: no size, one byte at a time
    bool lineMode = false;
    u32 fileSize = 0;
    u32 start = 0;  // file position of buffer[0]
    u16 got = 0;    // bytes in the buffer
};

bool AtEnd(const ReadState& s) {
    return s.stream ? std::feof(s.f) != 0 : s.start + s.got >= s.fileSize;
}

// Size and position.
bool ReadBegin(ReadState& s, FileSlot slot, u32 pos) {
    s.stream = slot < 3;
    if (s.stream) return true;
    if (!s.lineMode) s.fileSize = FileSize(slot);  // a line read finds the end as it reads
    if (pos == kFileCurrent) {
        // Reading on from where the stream is needs no seek (which would cost a system call
        // for every line); only the end-of-file mark a seek clears is cleared.
        std::clearerr(s.f);
        long here = std::ftell(s.f);
        if (here < 0) return false;
        s.start = static_cast<u32>(here);
        return true;
    }
    if (std::fseek(s.f, static_cast<long>(pos), SEEK_SET) != 0) return false;
    s.start = pos;
    return true;
}

// The length of the next piece: what is still wanted, 1 for a stream, at most 512 and at
// most what is left of the file; 0 when the buffer is full.
u32 PieceLength(const ReadState& s, u16 count, u16 size) {
    u32 room = static_cast<u32>(size) - s.got;
    u32 piece = s.lineMode ? room : std::min<u32>(static_cast<u32>(count) - s.got, room);
    if (s.stream) piece = std::min<u32>(piece, 1);
    piece = std::min(piece, kPiece);
    if (!s.stream) piece = std::min(piece, s.fileSize - s.start - s.got);
    return piece;
}

// Consumes the byte after a CR from a stream when it is LF; pushes it back when it is not.
void ConsumeLineFeed(ReadState& s) {
    if (AtEnd(s)) return;
    int c = std::fgetc(s.f);
    if (c != '\n' && c != EOF) std::ungetc(c, s.f);
}

// Line mode on a standard stream, read a byte at a time: looks for the first CR or LF among
// the `fresh` newest bytes; a LF right after a CR is consumed with it. On a terminator,
// returns the line length; otherwise kNotFound.
u16 FindLineEnd(ReadState& s, char* buffer, u16 fresh) {
    for (u16 i = static_cast<u16>(s.got - fresh); i < s.got; ++i) {
        char c = buffer[i];
        if (c != '\r' && c != '\n') continue;
        if (c == '\r' && i + 1 == s.got) ConsumeLineFeed(s);
        return i;
    }
    return kNotFound;
}

// Whether the stream is at the end of its file: the next byte is looked at and put back.
bool AtFileEnd(FILE* f) {
    int c = getc_unlocked(f);
    if (c == EOF) return true;
    ungetc(c, f);
    return false;
}

// Line mode on a file: the same pieces and rules as the loop of FileRead, but the bytes are
// taken one at a time from the stream's buffer, the reading stops at the line end and the
// file's end is where the stream meets it. The stream is so left just after the line with
// no seek and no look at the file's size, each of which would cost a system call per line.
u16 ReadFileLine(ReadState& s, char* buffer, u16 size) {
    u16 result = kNotFound;
    flockfile(s.f);
    for (;;) {
        u32 piece = std::min<u32>(static_cast<u32>(size) - s.got, kPiece);
        if (piece == 0) break;  // the buffer is full
        u32 k = 0;
        bool ended = false;
        for (; k < piece; ++k) {
            int c = getc_unlocked(s.f);
            if (c == EOF) {
                ended = true;
                break;
            }
            if (c == '\r' || c == '\n') {
                // A CR followed by LF ends the line with both; any other byte after it stays.
                if (c == '\r') {
                    int next = getc_unlocked(s.f);
                    if (next != '\n' && next != EOF) ungetc(next, s.f);
                }
                funlockfile(s.f);
                return s.got;
            }
            buffer[s.got++] = static_cast<char>(c);
        }
        if (ended && k == 0) break;  // nothing was left
        bool atEnd = ended || AtFileEnd(s.f);
        if (s.got == 1 && buffer[0] == kCtrlZ) {  // a lone end-of-file mark is skipped
            s.got = 0;
            continue;
        }
        // A Ctrl-Z closing the file is the end-of-file mark, not part of the last line.
        if (atEnd && s.got > 0 && buffer[s.got - 1] == kCtrlZ) --s.got;
        if (atEnd && s.got > 0) {
            result = s.got;
            break;
        }
    }
    funlockfile(s.f);
    if (result != kNotFound) return result;
    return s.got < size ? kNotFound : size;
}

}  // namespace

u16 FileRead(FileSlot slot, u32 pos, u16 count, char* buffer, u16 size) {
    ReadState s;
    s.f = FileStream(slot);
    s.lineMode = count == kReadLine;
    if (s.f == nullptr || buffer == nullptr || !ReadBegin(s, slot, pos)) return kNotFound;
    if (s.lineMode && !s.stream) return ReadFileLine(s, buffer, size);
    if (!s.lineMode && count == 0) return 0;
    bool done = false;
    while (!done && !AtEnd(s)) {
        u32 piece = PieceLength(s, count, size);
        if (piece == 0) break;  // the buffer is full
        size_t n = std::fread(buffer + s.got, 1, piece, s.f);
        s.got = static_cast<u16>(s.got + n);
        bool atEnd = AtEnd(s);
        if (n < piece && !atEnd) break;  // a read error ends the read as at end of file
        if (s.lineMode) {
            u16 line = FindLineEnd(s, buffer, static_cast<u16>(n));
            if (line != kNotFound) return line;
            if (s.got == 1 && buffer[0] == kCtrlZ) {  // a lone end-of-file mark is skipped
                s.got = 0;
                s.start += 1;
                continue;
            }
            // A Ctrl-Z closing the file is the end-of-file mark, not part of the last line.
            if (atEnd && s.got > 0 && buffer[s.got - 1] == kCtrlZ) --s.got;
        }
        if (!s.lineMode && s.got == count) done = true;
        if (atEnd && s.got > 0) done = true;
    }
    if (done) return s.got;
    return s.got < size ? kNotFound : size;
}

// Room for the line (free bytes and a free mark) is checked before anything is read, so a
// full stack fails with 145 without consuming the line; with no free bytes at all the reader
// would otherwise give an empty line forever without moving on.
StrValue FileReadLine(FileSlot slot, u32 pos) {
    StrValue scratch = TempScratch();
    if (!scratch.defined() || scratch.length == 0 || TempRoom(1) != STATUS_OK) {
        return StrUndefined(OUTOFMEMORY);
    }
    char* room = const_cast<char*>(scratch.text);
    u16 size = std::min<u16>(scratch.length, kReadLine - 1);  // kReadLine asks for a line
    u16 n = FileRead(slot, pos, kReadLine, room, size);
    if (n == kNotFound) return StrUndefined(DISKIO);
    char* line = TempAllocPtr(n, 255);  // takes the bytes already in place
    if (line == nullptr) return StrUndefined(OUTOFMEMORY);
    if (line != room) std::memmove(line, room, n);
    return StrValue{line, n};
}

// Every FileWrite flushes its stream, so the descriptor always sees what was written and a
// pread needs no flush of its own.
u16 FileReadAt(FileSlot slot, u32 pos, char* buffer, u16 length) {
    FILE* f = FileStream(slot);
    if (f == nullptr || slot < 3 || buffer == nullptr) return kNotFound;
    int fd = fileno(f);
    u32 got = 0;
    while (got < length) {
        ssize_t n = pread(fd, buffer + got, length - got, static_cast<off_t>(pos) + got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return kNotFound;
        if (n == 0) break;
        got += static_cast<u32>(n);
    }
    return static_cast<u16>(got);
}

u16 FileWrite(FileSlot slot, u32 pos, const char* data, u16 length) {
    FILE* f = FileStream(slot);
    if (f == nullptr || data == nullptr) return kNotFound;
    if (slot >= 3) {
        int moved = pos == kFileEnd ? std::fseek(f, 0, SEEK_END)
                                    : std::fseek(f, static_cast<long>(pos), SEEK_SET);
        if (moved != 0) return kNotFound;
    }
    for (u32 done = 0; done < length;) {
        u32 piece = std::min<u32>(kPiece, length - done);
        if (FileWriteFaults()) return kNotFound;
        if (std::fwrite(data + done, 1, piece, f) != piece) return kNotFound;
        done += piece;
    }
    if (std::fflush(f) != 0) return kNotFound;
    return length;
}

// The stream is flushed first so that nothing it still holds lands after (and over) these
// bytes; FileWrite flushes after every write, so this is normally free.
u16 FileWriteAt(FileSlot slot, u32 pos, const char* data, u16 length) {
    FILE* f = FileStream(slot);
    if (f == nullptr || slot < 3 || data == nullptr || std::fflush(f) != 0) return kNotFound;
    if (FileWriteFaults()) return kNotFound;
    int fd = fileno(f);
    u32 done = 0;
    while (done < length) {
        ssize_t n = pwrite(fd, data + done, length - done, static_cast<off_t>(pos) + done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return kNotFound;
        done += static_cast<u32>(n);
    }
    return length;
}

u16 FileWriteValue(FileSlot slot, u32 pos, StrValue v) {
    if (!v.defined()) return StrStatus(v);
    u16 written = FileWrite(slot, pos, v.text, v.length);
    return written == v.length ? written : kNotFound;
}
