// datindex.cpp - the index of an open table: loading the index file (the key texts taken
// from the data file) and checking it, and writing it back.
#include <algorithm>
#include <cstring>

#include "core/files.h"
#include "core/status.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/dattable.h"
#include "data/recovery.h"

namespace {

constexpr u32 kPiece = 8192;  // integers per file transfer

i32 DecodeInt(const u8* p) {
    return static_cast<i32>(static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 |
                            static_cast<u32>(p[2]) << 16 | static_cast<u32>(p[3]) << 24);
}
void EncodeInt(i32 value, u8* p) {
    u32 v = static_cast<u32>(value);
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
    p[2] = static_cast<u8>(v >> 16);
    p[3] = static_cast<u8>(v >> 24);
}

StatusCode IndexFailure(const TableState& state, StatusCode status) {
    TempScope scope;
    StatusMessage(status, StrMake(state.indexName.data(), static_cast<u32>(state.indexName.size())),
                  false);
    RaiseStatus(1, EC_DATAFILE, status);
    return status;
}

// Reads `count` integers from `pos` in pieces; false on a short read.
bool ReadInts(const TableState& state, u32 pos, u32 count, std::vector<i32>& out) {
    out.resize(count);
    std::vector<u8> bytes(static_cast<size_t>(std::min(count, kPiece)) * 4);
    for (u32 done = 0; done < count;) {
        u32 n = count - done < kPiece ? count - done : kPiece;
        u16 length = static_cast<u16>(n * 4);
        if (FileRead(state.indexSlot, pos + done * 4, length, reinterpret_cast<char*>(bytes.data()),
                     length) != length)
            return false;
        for (u32 i = 0; i < n; ++i) out[done + i] = DecodeInt(bytes.data() + i * 4);
        done += n;
    }
    return true;
}

StatusCode WriteInts(const TableState& state, u32* pos, const i32* values, u32 count) {
    std::vector<u8> bytes(static_cast<size_t>(std::min(count, kPiece)) * 4);
    for (u32 done = 0; done < count;) {
        u32 n = count - done < kPiece ? count - done : kPiece;
        for (u32 i = 0; i < n; ++i) EncodeInt(values[done + i], bytes.data() + i * 4);
        u16 length = static_cast<u16>(n * 4);
        if (FileWrite(state.indexSlot, *pos, reinterpret_cast<const char*>(bytes.data()), length) !=
            length)
            return DISKIO;
        *pos += length;
        done += n;
    }
    return STATUS_OK;
}

// Whole-index reads and writes hold a byte of the index file (past its end), so that a
// process never reads an index another is writing, nor two write theirs into each other.
constexpr u64 kIndexByte = 1ull << 40;

struct IndexHold {
    u16 slot;
    IndexHold(u16 s, u16 mode) : slot(s) { FileLockByte(slot, kIndexByte, mode | FILE_LOCK_WAIT); }
    ~IndexHold() { FileUnlockByte(slot, kIndexByte); }
};

}  // namespace

void IndexRelease(TableState& state) {
    state.freeList.clear();
    state.freeList.shrink_to_fit();
    state.keys.clear();
    for (u16 length : state.keyLength) state.keys.emplace_back(length);
    state.live = 0;
    state.position = 0;
    state.changed = false;
}

namespace {

// One key list filled from the record numbers of the index file, each entry's key text taken
// from its record in the map; a number outside the data file gets blanks (the check finds it).
struct ListFill {
    TableState* state;
    u16 key;
    const std::vector<i32>* records;
};

void FillList(void* argument) {
    auto* f = static_cast<ListFill*>(argument);
    TableState& state = *f->state;
    KeyList& list = state.keys[f->key - 1];
    std::vector<char> text(state.keyLength[f->key - 1], ' ');
    for (i32 r : *f->records) {
        bool inFile = r >= 0 && static_cast<u32>(r) < state.dataRecords;
        if (inFile && state.map != nullptr)
            BuildKeyText(state, f->key, state.map + static_cast<size_t>(r) * state.recordLength,
                         text.data());
        else
            std::fill(text.begin(), text.end(), ' ');
        list.append(text.data(), r);
    }
}

}  // namespace

StatusCode IndexRead(TableState& state) {
    IndexRelease(state);
    IndexHold hold(state.indexSlot, FILE_LOCK_SHARED);
    u32 size = FileSize(state.indexSlot);
    u8 header[8];
    if (size < 8 || FileRead(state.indexSlot, 0, 8, reinterpret_cast<char*>(header), 8) != 8)
        return STATUS_OK;  // an empty or short index is an empty index
    i32 freeCount = DecodeInt(header);
    i32 liveCount = DecodeInt(header + 4);
    u64 keyCount = state.keyDefs.size();
    u64 needed = 8 + 4ull * static_cast<u64>(freeCount < 0 ? 0 : freeCount) +
                 4ull * static_cast<u64>(liveCount < 0 ? 0 : liveCount) * keyCount;
    if (freeCount < 0 || liveCount < 0 || needed > size) return INDEXCMDERROR;
    if (state.dataRecords > 0 && !MapData(state, state.dataRecords)) return DISKREADERROR;
    state.live = static_cast<u32>(liveCount);
    std::vector<i32> scratch;
    if (!ReadInts(state, 8, static_cast<u32>(freeCount), state.freeList)) {
        IndexRelease(state);
        return INDEXCMDERROR;
    }
    u32 pos = 8 + 4u * static_cast<u32>(freeCount);
    for (u16 key = 1; key <= keyCount; ++key, pos += 4u * state.live) {
        ListFill fill{&state, key, &scratch};
        if (!ReadInts(state, pos, state.live, scratch) || !FileMapRun(FillList, &fill)) {
            IndexRelease(state);
            return INDEXCMDERROR;
        }
    }
    return STATUS_OK;
}

StatusCode IndexLoad(TableState& state, u16 table) {
    StatusCode status = IndexRead(state);
    if (status == STATUS_OK && IndexCheck(state, table, nullptr, 1)) return STATUS_OK;
    // The data file is the truth: a damaged index is rebuilt from it, and written back at
    // once so that the index file describes the data file again.
    status = IndexRebuild(state);
    if (status != STATUS_OK) return IndexFailure(state, status);
    IndexSave(state);  // a failure keeps the rebuilt index in memory, written at close
    if (DatRepairNoticeHook) DatRepairNoticeHook(table, INDEXCMDERROR);
    return STATUS_OK;
}

StatusCode IndexSave(TableState& state) {
    if (!state.changed) return STATUS_OK;
    IndexHold hold(state.indexSlot, FILE_LOCK_EXCLUSIVE);
    i32 header[2] = {static_cast<i32>(state.freeList.size()), static_cast<i32>(state.live)};
    u32 pos = 0;
    StatusCode status = WriteInts(state, &pos, header, 2);
    if (status == STATUS_OK)
        status =
            WriteInts(state, &pos, state.freeList.data(), static_cast<u32>(state.freeList.size()));
    std::vector<i32> piece(kPiece);
    for (size_t k = 0; status == STATUS_OK && k < state.keys.size(); ++k) {
        for (u32 from = 0; status == STATUS_OK && from < state.live; from += kPiece) {
            u32 n = state.live - from < kPiece ? state.live - from : kPiece;
            state.keys[k].copyOut(from, n, piece.data());
            status = WriteInts(state, &pos, piece.data(), n);
        }
    }
    if (status != STATUS_OK) return IndexFailure(state, DISKIO);
    state.changed = false;
    return STATUS_OK;
}
