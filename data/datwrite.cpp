// datwrite.cpp - changing an open table: insertion, rewrite and deletion of records with the
// index kept in step, and the scan that visits the records of a key range.
//
// Each change writes the data file first and touches the index only once the write has
// succeeded: a failed write leaves index and record copies as they were.
#include <cstring>
#include <vector>

#include "core/registers.h"
#include "core/status.h"
#include "core/strvalue.h"
#include "data/datafile.h"
#include "data/dattable.h"
#include "expr/variables.h"

namespace {

constexpr char kDeletedMark = 27;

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

// A new entry goes after every entry with an equal key.
StatusCode InsertEntry(TableState& state, u16 key, const std::vector<char>& text, i32 record,
                       u32* where) {
    StatusCode status = STATUS_OK;
    u32 pos = KeyUpperBound(state, key, text.data(), static_cast<u16>(text.size()), &status);
    if (pos == kNoPosition) return status;
    state.keys[key - 1].insert(pos, record);
    if (where != nullptr) *where = pos;
    return STATUS_OK;
}

// Result 6 when the first entry with the new record's key holds another record: the new
// entry went after every equal key, so that is the case exactly when the entry before it
// has the same key.
u16 RepeatedKeyCheck(TableState& state, u32 where, const std::vector<char>& text) {
    if (where == 0) return RESULT_FOUND;
    StatusCode status = STATUS_OK;
    i32 previous = state.keys[state.currentKey - 1].at(where - 1);
    const char* found = CachedKey(state, static_cast<u32>(previous), state.currentKey, &status);
    bool equal = found != nullptr && (text.empty() || std::memcmp(found, text.data(), text.size()) == 0);
    return equal ? RESULT_REPEATED : RESULT_FOUND;
}

}  // namespace

StatusCode DatInsert(u16 table) {
    Opened o = OpenedTable(table);
    if (o.status != STATUS_OK) return o.status;
    TableState& state = *o.state;
    bool reused = !state.freeList.empty();
    // Without a free number the record goes after the last one of the data file, so that an
    // index that lost track of records, or another process's insertion, is never overwritten.
    i32 record = reused ? state.freeList.back() : static_cast<i32>(NextRecordNumber(state));
    StatusCode status = RecordWrite(o.table, static_cast<u32>(record));
    if (status != STATUS_OK) return status;
    if (reused) state.freeList.pop_back();
    std::vector<char> image(CopyBuffer(o.table), CopyBuffer(o.table) + state.recordLength);
    u32 currentPos = state.position;
    for (u16 key = 1; key <= state.keys.size(); ++key) {
        u32 where = 0;
        status = InsertEntry(state, key, KeyOf(state, key, image.data()), record, &where);
        if (status != STATUS_OK) return status;
        if (key == state.currentKey) currentPos = where;
    }
    ++state.live;
    state.changed = true;
    state.position = currentPos;  // the new record is the current one
    state.lastResult = RESULT_FOUND;
    u16 key = state.currentKey;
    if (state.hasLineField || key < 1 || key > state.keys.size()) return RESULT_FOUND;
    return RepeatedKeyCheck(state, currentPos, KeyOf(state, key, image.data()));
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
    // Find the entries to move while the cache still holds the record's old key texts.
    u16 keyCount = static_cast<u16>(state.keys.size());
    std::vector<u32> oldPos(keyCount, kNoPosition);
    StatusCode status = STATUS_OK;
    for (u16 key = 1; key <= keyCount; ++key) {
        if (KeyOf(state, key, work.data()) == KeyOf(state, key, read.data())) continue;
        oldPos[key - 1] = KeyPositionOf(state, key, record, &status);
        if (oldPos[key - 1] >= state.keys[key - 1].size()) oldPos[key - 1] = kNoPosition;
    }
    status = RecordWrite(o.table, static_cast<u32>(record));
    if (status != STATUS_OK) return status;
    for (u16 key = 1; key <= keyCount; ++key) {
        if (oldPos[key - 1] == kNoPosition) continue;
        state.keys[key - 1].erase(oldPos[key - 1]);
        status = InsertEntry(state, key, KeyOf(state, key, work.data()), record, nullptr);
        if (status != STATUS_OK) return status;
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
    char firstByte = copies[0];
    copies[0] = kDeletedMark;
    status = RecordWrite(o.table, static_cast<u32>(record));
    if (status != STATUS_OK) {
        CopyBuffer(o.table)[0] = firstByte;  // the copy keeps what the user had
        return status;
    }
    for (u16 key = keyCount; key >= 1; --key) {
        if (oldPos[key - 1] != kNoPosition) state.keys[key - 1].erase(oldPos[key - 1]);
    }
    state.freeList.push_back(record);
    if (state.live > 0) --state.live;
    state.changed = true;
    if (flags & DELETE_REPOSITION) {
        StatusCode found = DatFind(o.table, -1, StrMake(saved.data(), static_cast<u32>(saved.size())), flags);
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
    RecordPut(o.table, COPY_BOTH, StrMake(savedCopies.data(), static_cast<u32>(savedCopies.size())));
    return status;
}
