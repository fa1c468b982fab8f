// session.cpp - LoadOrders and the atomic rewrite of the open-orders file.
#include "app/session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/orders.h"
#include "core/files.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "maint/linetable.h"
#include "platform/os/os.h"

namespace {

u16 gOwnerSlot = kNotFound;  // the slot whose lock claims the open orders

void OwnerReset() {
    if (gOwnerSlot != kNotFound) FileClose(gOwnerSlot);
    gOwnerSlot = kNotFound;
}
const bool kOwnerReset = ResetEnrol("open-orders owner", ResetLayer::App, &OwnerReset);

// The record of one order: a header of 36 bytes, its column arrays (N x 6 bytes) and its
// rows (W x (R + 1) bytes: R line rows and the header row). Numbers are little-endian.
constexpr u16 kHeaderSize = 36;
constexpr u16 kColumnsAt = 12;  // N, the column count
constexpr u16 kWidthAt = 14;    // W, the row width
constexpr u16 kMaxRowsAt = 20;  // R, the lines an order holds
constexpr u16 kCurrentAt = 22;
constexpr u16 kInUseAt = 24;
constexpr u16 kModeAt = 34;
constexpr u32 kRowBlockLimit = 65536;  // a line table's row block stays below this
constexpr u16 kPiece = 0x8000;         // bytes per file write

void PutWord(std::string& out, u16 at, u16 value) {
    out[at] = static_cast<char>(value & 0xff);
    out[at + 1u] = static_cast<char>(value >> 8);
}

u16 Word(const char* bytes, u32 at) {
    return static_cast<u16>(static_cast<u8>(bytes[at]) | static_cast<u8>(bytes[at + 1]) << 8);
}

// --- writing ---

// The record of one table. The words that stood for memory references are written as 0:
// they mean nothing in the file, and a reader ignores them.
void AppendRecord(std::string& out, const LineTable& t) {
    std::string header(kHeaderSize, '\0');
    PutWord(header, kColumnsAt, t.columnCount);
    PutWord(header, kWidthAt, t.rowWidth);
    PutWord(header, kMaxRowsAt, t.maxRows);
    PutWord(header, kCurrentAt, t.currentRow);
    PutWord(header, kInUseAt, t.rowsInUse);
    header[kModeAt] = static_cast<char>(t.mode);
    out += header;
    const u16* arrays[3] = {t.columnOffsets, t.columnWidths, t.columnAttributes};
    for (const u16* array : arrays) {
        for (u16 c = 0; c < t.columnCount; ++c) {
            out += static_cast<char>(array[c] & 0xff);
            out += static_cast<char>(array[c] >> 8);
        }
    }
    out.append(t.rows, static_cast<size_t>(t.rowWidth) * (t.maxRows + 1u));
}

// A table that can be written: complete, with its header row inside its block.
bool Writable(const LineTable* t) {
    return t != nullptr && t->rows != nullptr && t->columnOffsets != nullptr &&
           t->maxRows < t->blockRows;
}

// The bytes reach the host in pieces; 131 when any piece does not.
StatusCode WriteAll(u16 slot, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        u16 piece = static_cast<u16>(std::min<size_t>(kPiece, bytes.size() - done));
        if (FileWrite(slot, static_cast<u32>(done), bytes.data() + done, piece) != piece)
            return FILEIO;
        done += piece;
    }
    return 0;
}

// The file's bytes reach the disk before it is renamed into place (and the rename before
// the caller goes on), so that not even a power cut leaves a file that is neither the old
// one nor the new one.
void SyncFile(const std::string& hostPath, bool folder) {
    int fd = ::open(hostPath.c_str(), folder ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string FolderOf(const std::string& hostPath) {
    size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

StatusCode WriteNewFile(const std::string& bytes) {
    u16 slot = FileOpen(StrLit(kSessionFileNew), FILE_WRITE | FILE_QUIET);
    if (slot >= FILE_SLOTS) return FILEIO;
    StatusCode status = WriteAll(slot, bytes);
    FileClose(slot);
    if (status == 0) SyncFile(OsHostPath(kSessionFileNew), false);
    return status;
}

// Renames the new file over the old one in one step (the host's rename replaces).
StatusCode SwapIn() {
    std::string from = OsHostPath(kSessionFileNew);
    std::string to = OsHostPath(kSessionFile);
    if (std::rename(from.c_str(), to.c_str()) != 0) return FILEIO;
    SyncFile(FolderOf(to), true);
    return 0;
}

// --- reading ---

// Makes the table of one record whose header is `header`; the column arrays and rows are
// read next. False when the record cannot describe a line table.
bool MakeTable(const char* header, LineTable* out) {
    u16 columns = Word(header, kColumnsAt), width = Word(header, kWidthAt);
    u16 maxRows = Word(header, kMaxRowsAt);
    u16 current = Word(header, kCurrentAt), inUse = Word(header, kInUseAt);
    u32 blockRows = static_cast<u32>(maxRows) + 1;
    if (columns == 0 || width == 0 || blockRows > 0xffff) return false;
    if (static_cast<u32>(width) * blockRows >= kRowBlockLimit) return false;
    if (current > maxRows || inUse > maxRows) return false;
    *out = LineTableMake(columns, static_cast<u16>(blockRows), static_cast<u8>(header[kModeAt]));
    out->currentRow = current;
    out->rowsInUse = inUse;
    return out->status == 0;
}

// Adds the columns of the arrays: each offset must be where the widths before it end, and the
// widths must add up to the row width.
StatusCode AddColumns(LineTable& t, const char* arrays, u16 width) {
    u16 n = t.columnCount;
    for (u16 c = 0; c < n; ++c) {
        u16 offset = Word(arrays, 2u * c);
        u16 w = Word(arrays, 2u * (n + c));
        u16 attribute = Word(arrays, 2u * (2 * n + c));
        if (offset != t.rowWidth) return FILEIO;
        StatusCode status = LineAddColumn(t, w, attribute);
        if (status != 0) return status == MEMORYALLOCERR ? MEMORYALLOCERR : FILEIO;
    }
    return t.rowWidth == width && t.rows != nullptr ? StatusCode{0} : StatusCode{FILEIO};
}

// Reads exactly `count` bytes at `pos` into `into`; false on a short read.
bool ReadExact(u16 slot, u32 pos, char* into, u32 count) {
    for (u32 done = 0; done < count;) {
        u16 piece = static_cast<u16>(std::min<u32>(kPiece, count - done));
        if (FileReadAt(slot, pos + done, into + done, piece) != piece) return false;
        done += piece;
    }
    return true;
}
bool ReadExact(u16 slot, u32 pos, std::string& into, u32 count) {
    into.resize(count);
    return ReadExact(slot, pos, into.data(), count);
}

// One record at `*pos`: its table is appended to the open orders. 0, 131 or 154.
StatusCode LoadRecord(u16 slot, u32* pos) {
    std::string header, arrays;
    if (!ReadExact(slot, *pos, header, kHeaderSize)) return FILEIO;
    LineTable table;
    if (!MakeTable(header.data(), &table)) {
        StatusCode status = table.status == MEMORYALLOCERR ? MEMORYALLOCERR : FILEIO;
        LineTableFree(table);
        return status;
    }
    u32 at = *pos + kHeaderSize;
    u32 arrayBytes = 6u * table.columnCount;
    u32 rowBytes = static_cast<u32>(Word(header.data(), kWidthAt)) * table.maxRows;
    StatusCode status = ReadExact(slot, at, arrays, arrayBytes) ? StatusCode{0} : FILEIO;
    if (status == 0) status = AddColumns(table, arrays.data(), Word(header.data(), kWidthAt));
    // The rows straight into the table, which AddColumns made for them.
    if (status == 0 && !ReadExact(slot, at + arrayBytes, table.rows, rowBytes)) status = FILEIO;
    if (status != 0) {
        LineTableFree(table);
        return status;
    }
    table.maxRows = static_cast<u16>(table.maxRows - 1);  // the last row is the header row
    if (OrderAppend(table) == kNotFound) return MEMORYALLOCERR;
    *pos = at + arrayBytes + rowBytes;
    return 0;
}

// The file could not be read whole: its bytes are kept before the next rewrite replaces it.
void KeepUnreadable() {
    TempScope scope;
    FileDelete(StrLit(kSessionFileBad));
    FileCopy(StrLit(kSessionFile), StrLit(kSessionFileBad));
}

}  // namespace

StatusCode OrdersClaim() {
    if (gOwnerSlot != kNotFound) return 0;
    TempScope scope;
    u16 slot = FileOpen(StrLit(kSessionFileOwner), FILE_READWRITE | FILE_QUIET);
    if (slot >= FILE_SLOTS) return 0;  // no lock can be had here: the run goes on unguarded
    StatusCode status = FileLockByte(slot, 0, FILE_LOCK_EXCLUSIVE);
    if (status == PERMISSIONDENIED) {
        FileClose(slot);
        return StatusMessage(PERMISSIONDENIED,
                             StrLit("lins_session.bin: the open orders of this folder belong to "
                                    "another run of the program"),
                             false);
    }
    gOwnerSlot = slot;
    return 0;
}

StatusCode LoadOrders() {
    u16 slot = FileOpen(StrLit(kSessionFile), FILE_READONLY | FILE_QUIET);
    if (slot >= FILE_SLOTS) return 0;  // no file: no open orders
    u32 size = FileSize(slot);
    StatusCode status = 0;
    for (u32 pos = 0; pos < size && status == 0;) status = LoadRecord(slot, &pos);
    FileClose(slot);
    if (status != 0) {
        KeepUnreadable();
        TempScope scope;
        StatusMessage(status, StrLit(kSessionFile), false);
    }
    return status;
}

StatusCode OrdersWrite() {
    TempScope scope;
    std::string bytes;
    for (u16 i = 0; i < OrderCount(); ++i) {
        const LineTable* table = OrderAt(i);
        if (Writable(table)) AppendRecord(bytes, *table);
    }
    if (bytes.empty()) {
        FileDelete(StrLit(kSessionFile));
        return FileExists(StrLit(kSessionFile)) ? StatusCode{FILEIO} : StatusCode{0};
    }
    StatusCode status = WriteNewFile(bytes);
    if (status == 0) status = SwapIn();
    if (status != 0) {
        FileDelete(StrLit(kSessionFileNew));
        StatusMessage(status, StrLit(kSessionFile), false);
    }
    return status;
}

StatusCode SaveOrders() {
    StatusCode status = OrdersWrite();
    OrdersFreeAll();
    return status;
}
