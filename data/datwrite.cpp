// datwrite.cpp - changing an open table: insertion, rewrite and deletion of records with the
// index kept in step, and the scan that visits the records of a key range.
//
// Each change writes the data file first and touches the index only once the write has
// succeeded: a failed write leaves index and record copies as they were.
#include <cstring>
#include <vector>

#include "core/files.h"
#include "core/registers.h"
#include "core/status.h"
#include "core/strvalue.h"
#include "data/datafile.h"
#include "data/dattable.h"
#include "expr/variables.h"

namespace {

struct Opened {
    u16 table = 0;
    TableState* state = nullptr;
    StatusCode status = STATUS_OK;
};

// The table with its record copies, ready to be changed.
Opened OpenedTable(u16 table) {
    Opened o;
    o.table = ResolveTable(table);
    if (o.table == 0) {
        o.status = TableNumberFailure(table);
        return o;
    }
    o.state = &TableAt(o.table);
    if (!TableOpen(*o.state) || CopyBuffer(o.table) == nullptr) o.status = FILENOTINIT;
    return o;
}

std::vector<char> KeyOf(const TableState& state, u16 key, const char* record) {
    std::vector<char> text(state.keyLength[key - 1]);
    BuildKeyText(state, key, record, text.data());
    return text;
}

// The record number at the current position of the current key, -1 when there is none.
i32 CurrentRecord(const TableState& state) {
    if (state.currentKey < 1 || state.currentKey > state.keys.size()) return -1;
    const KeyList& list = state.keys[state.currentKey - 1];
    return state.position < list.size() ? list.at(state.position) : -1;
}

// Where a new entry for `text` goes: after every entry with an equal key.
StatusCode EntryPosition(TableState& state, u16 key, const std::vector<char>& text, u32* where) {
    StatusCode status = STATUS_OK;
    *where = KeyUpperBound(state, key, text.data(), static_cast<u16>(text.size()), &status);
    return *where == kNoPosition ? status : STATUS_OK;
}

// Result 6 when the first entry with the new record's key holds another record: the new
// entry went after every equal key, so that is the case exactly when the entry before it
// has the same key.
u16 RepeatedKeyCheck(TableState& state, u32 where, const std::vector<char>& text) {
    if (where == 0) return RESULT_FOUND;
    StatusCode status = STATUS_OK;
    i32 previous = state.keys[state.currentKey - 1].at(where - 1);
    const char* found = CachedKey(state, static_cast<u32>(previous), state.currentKey, &status);
    bool equal =
        found != nullptr && (text.empty() || std::memcmp(found, text.data(), text.size()) == 0);
    return equal ? RESULT_REPEATED : RESULT_FOUND;
}

// The number for a new record, chosen under the record-number lock: the last free number
// whose record is still marked deleted on disk (another process may have reused it: such a
// number leaves the free list), else the first number past the end of the data file as it is
// now, so that records another process appended are never overwritten.
StatusCode ChooseRecord(TableState& state, i32* record) {
    u32 onDisk = DataRecordsNow(state);
    if (onDisk > state.dataRecords) state.dataRecords = onDisk;
    if (FileSize(state.dataSlot) % state.recordLength != 0) return DISKWRITERROR;
    while (!state.freeList.empty()) {
        i32 r = state.freeList.back();
        char first = 0;
        bool inFile = r >= 0 && static_cast<u32>(r) < onDisk;
        if (inFile &&
            FileReadAt(state.dataSlot, static_cast<u32>(r) * state.recordLength, &first, 1) == 1 &&
            first == kDeletedMark) {
            state.freeList.pop_back();
            state.changed = true;
            *record = r;
            CacheRecord(state, static_cast<u32>(r), nullptr);
            return STATUS_OK;
        }
        state.freeList.pop_back();  // taken by another process
        state.changed = true;
    }
    u32 end = state.live > state.dataRecords ? state.live : state.dataRecords;
    *record = static_cast<i32>(end);
    return STATUS_OK;
}

// Whether the record at `record` is still what this process last saw of it: the image it
// read or wrote, or else the key texts its index holds and no deleted mark. Read under the
// record-number lock.
bool StillOurs(TableState& state, u32 record) {
    std::vector<char> disk(state.recordLength);
    if (FileReadAt(state.dataSlot, record * state.recordLength, disk.data(), state.recordLength) !=
        state.recordLength)
        return false;
    if (record == state.lastRecord && state.lastImage.size() == disk.size())
        return std::memcmp(disk.data(), state.lastImage.data(), disk.size()) == 0;
    if (disk[0] == kDeletedMark) return false;
    for (u16 key = 1; key <= state.keys.size(); ++key) {
        StatusCode status = STATUS_OK;
        const char* known = CachedKey(state, record, key, &status);
        if (known == nullptr) return false;
        std::vector<char> text = KeyOf(state, key, disk.data());
        if (!text.empty() && std::memcmp(known, text.data(), text.size()) != 0) return false;
    }
    return true;
}

}  // namespace

StatusCode DatInsert(u16 table) {
    Opened o = OpenedTable(table);
    if (o.status != STATUS_OK) return o.status;
    TableState& state = *o.state;
    std::vector<char> image(CopyBuffer(o.table), CopyBuffer(o.table) + state.recordLength);
    // Every position is found before anything changes: a failed read leaves the table as it was.
    u16 keyCount = static_cast<u16>(state.keys.size());
    std::vector<u32> where(keyCount, 0);
    for (u16 key = 1; key <= keyCount; ++key) {
        StatusCode status =
            EntryPosition(state, key, KeyOf(state, key, image.data()), &where[key - 1]);
        if (status != STATUS_OK) return status;
    }
    i32 record = 0;
    {
        ChoiceLock lock(state);
        StatusCode status = ChooseRecord(state, &record);
        if (status == STATUS_OK) status = RecordWrite(o.table, static_cast<u32>(record));
        if (status != STATUS_OK) return status;
    }
    for (u16 key = 1; key <= keyCount; ++key) state.keys[key - 1].insert(where[key - 1], record);
    ++state.live;
    state.changed = true;
    u16 key = state.currentKey;
    if (key >= 1 && key <= keyCount) state.position = where[key - 1];  // the new record is current
    state.lastResult = RESULT_FOUND;
    if (state.hasLineField || key < 1 || key > keyCount) return RESULT_FOUND;
    return RepeatedKeyCheck(state, state.position, KeyOf(state, key, image.data()));
}

StatusCode DatRewrite(u16 table) {
    Opened o = OpenedTable(table);
    if (o.status != STATUS_OK) return o.status;
    TableState& state = *o.state;
    if (!RecordChanged(o.table)) return STATUS_OK;
    i32 record = CurrentRecord(state);
    if (record < 0) return DISKWRITERROR;
    const char* copies = CopyBuffer(o.table);
    std::vector<char> work(copies, copies + state.recordLength);
    std::vector<char> read(copies + state.recordLength, copies + 2 * state.recordLength);
    // The entries to move and where they go, found while the cache still holds the record's
    // old key texts; the new place is counted in the list without the old entry.
    u16 keyCount = static_cast<u16>(state.keys.size());
    std::vector<u32> oldPos(keyCount, kNoPosition), newPos(keyCount, kNoPosition);
    StatusCode status = STATUS_OK;
    for (u16 key = 1; key <= keyCount; ++key) {
        std::vector<char> text = KeyOf(state, key, work.data());
        if (text == KeyOf(state, key, read.data())) continue;
        u32 at = KeyPositionOf(state, key, record, &status);
        if (at >= state.keys[key - 1].size()) continue;
        u32 to = 0;
        status = EntryPosition(state, key, text, &to);
        if (status != STATUS_OK) return status;
        oldPos[key - 1] = at;
        newPos[key - 1] = at < to ? to - 1 : to;
    }
    {
        ChoiceLock lock(state);
        if (!StillOurs(state, static_cast<u32>(record))) return RESULT_CONCURRENT;
        status = RecordWrite(o.table, static_cast<u32>(record));
        if (status != STATUS_OK) return status;
    }
    for (u16 key = 1; key <= keyCount; ++key) {
        if (oldPos[key - 1] == kNoPosition) continue;
        state.keys[key - 1].erase(oldPos[key - 1]);
        state.keys[key - 1].insert(newPos[key - 1], record);
        state.changed = true;
    }
    return STATUS_OK;
}

StatusCode DatDelete(u16 table, u16 flags) {
    Opened o = OpenedTable(table);
    if (o.status != STATUS_OK) return o.status;
    TableState& state = *o.state;
    i32 record = CurrentRecord(state);
    if (record < 0) return DISKWRITERROR;
    char* copies = CopyBuffer(o.table);
    std::vector<char> saved = KeyOf(state, state.currentKey, copies + state.recordLength);
    u16 keyCount = static_cast<u16>(state.keys.size());
    std::vector<u32> oldPos(keyCount, kNoPosition);
    StatusCode status = STATUS_OK;
    for (u16 key = keyCount; key >= 1; --key) {
        oldPos[key - 1] = KeyPositionOf(state, key, record, &status);
        if (oldPos[key - 1] >= state.keys[key - 1].size()) oldPos[key - 1] = kNoPosition;
    }
    {
        ChoiceLock lock(state);
        if (!StillOurs(state, static_cast<u32>(record))) return RESULT_CONCURRENT;
        char firstByte = copies[0];
        copies[0] = kDeletedMark;
        status = RecordWrite(o.table, static_cast<u32>(record));
        if (status != STATUS_OK) {
            CopyBuffer(o.table)[0] = firstByte;  // the copy keeps what the user had
            return status;
        }
    }
    for (u16 key = keyCount; key >= 1; --key) {
        if (oldPos[key - 1] != kNoPosition) state.keys[key - 1].erase(oldPos[key - 1]);
    }
    state.freeList.push_back(record);
    if (state.live > 0) --state.live;
    state.changed = true;
    if (flags & DELETE_REPOSITION) {
        StatusCode found =
            DatFind(o.table, -1, StrMake(saved.data(), static_cast<u32>(saved.size())), flags);
        if (found >= TYPEMISMATCH) return found;
    }
    return STATUS_OK;
}

StatusCode DatScan(u16 table, i16 key, StrValue text, u16 flags, void* argument,
                   DatScanHandler handler) {
    Opened o = OpenedTable(table);
    if (o.status != STATUS_OK) return o.status;
    TableState& state = *o.state;
    u16 savedKey = state.currentKey, savedResult = state.lastResult;
    u32 savedPos = state.position;
    StrValue both = RecordCopy(o.table, COPY_BOTH);
    std::vector<char> savedCopies(both.text, both.text + both.length);
    std::vector<char> bound;  // text may lie in the record copies, which the scan changes
    if (text.defined()) bound.assign(text.text, text.text + text.length);
    StrValue boundText = StrMake(bound.data(), static_cast<u32>(bound.size()));
    StatusCode status = DatFind(o.table, key, boundText, 0);
    if (status < TYPEMISMATCH && status != RESULT_FOUND && (flags & SCAN_INSERT)) {
        KeyFill(o.table, state.currentKey, boundText);
        status = DatInsert(o.table);
        if (status < TYPEMISMATCH) WordSet(SV_RELRES, 4);
    }
    status = status >= TYPEMISMATCH ? status : STATUS_OK;
    while (status == STATUS_OK && DatBound(o.table, 0, boundText) == RESULT_FOUND) {
        StrValue result = handler != nullptr ? handler(o.table, argument) : StrLit("");
        if (!result.defined()) {
            status = StrStatus(result);
            break;
        }
        status = DatRewrite(o.table);
        if (status == STATUS_OK) {
            StatusCode moved = DatMove(o.table, MOVE_NEXT);
            if (moved >= TYPEMISMATCH) status = moved;
        }
    }
    state.currentKey = savedKey;
    state.lastResult = savedResult;
    state.position = savedPos;
    RecordPut(o.table, COPY_BOTH,
              StrMake(savedCopies.data(), static_cast<u32>(savedCopies.size())));
    return status;
}
