// datwrite.cpp - changing an open table: insertion, rewrite and deletion of records with the
// index kept in step, and the scan that visits the records of a key range.
//
// Each change writes the data file first and touches the index only once the write has
// succeeded: a failed write leaves index and record copies as they were. A new record goes
// to the end of the data file as it is now by an atomic append, or into a free record that
// is still marked deleted on disk; rewrites and deletions check, under the record-number
// lock, that the record is still the one this process saw, so no process overwrites
// another's record.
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

// The key texts of a record image, end to end, with where each key's text starts.
struct KeyTexts {
    std::vector<char> bytes;
    std::vector<u32> start;
    const char* of(u16 key) const { return bytes.data() + start[key - 1]; }
};

KeyTexts TextsOf(const TableState& state, const char* record) {
    KeyTexts t;
    u32 total = 0;
    for (u16 length : state.keyLength) {
        t.start.push_back(total);
        total += length;
    }
    t.bytes.resize(total);
    for (u16 key = 1; key <= state.keyDefs.size(); ++key)
        BuildKeyText(state, key, record, t.bytes.data() + t.start[key - 1]);
    return t;
}

bool SameKey(const TableState& state, u16 key, const KeyTexts& a, const KeyTexts& b) {
    u16 n = state.keyLength[key - 1];
    return n == 0 || std::memcmp(a.of(key), b.of(key), n) == 0;
}

// The record number at the current position of the current key, -1 when there is none.
i32 CurrentRecord(const TableState& state) {
    if (state.currentKey < 1 || state.currentKey > state.keys.size()) return -1;
    const KeyList& list = state.keys[state.currentKey - 1];
    return state.position < list.size() ? list.at(state.position) : -1;
}

// A free number whose record is still marked deleted on disk, taken off the free list; a
// number another process reused meanwhile leaves the free list too. -1 when none is left.
// Under the record-number lock.
i32 TakeFreeRecord(TableState& state) {
    while (!state.freeList.empty()) {
        i32 r = state.freeList.back();
        state.freeList.pop_back();
        state.changed = true;
        StatusCode status = STATUS_OK;
        if (r >= 0 && RecordDeleted(state, static_cast<u32>(r), &status)) return r;
    }
    return -1;
}

// Writes a new record: into a free record, or appended. The number it got, or -1 with *status.
i32 WriteNewRecord(u16 table, TableState& state, const char* image, StatusCode* status) {
    if (RecordWriteHook) {
        // Asked with the number the record will most likely get.
        u32 likely =
            state.freeList.empty() ? state.dataRecords : static_cast<u32>(state.freeList.back());
        *status = RecordWriteHook(table, likely, StrValue{image, state.recordLength});
        if (*status != STATUS_OK) return -1;
    }
    if (!state.freeList.empty()) {
        ChoiceLock lock(state);
        i32 r = TakeFreeRecord(state);
        if (r >= 0) {
            *status = WriteRecordBytes(state, static_cast<u32>(r), image);
            if (*status != STATUS_OK) {
                state.freeList.push_back(r);  // still free: the write did not happen
                RaiseStatus(1, EC_DATAFILE, DISKWRITERROR);
                return -1;
            }
            return r;
        }
    }
    u32 record = 0;
    *status = AppendRecordBytes(state, image, &record);
    if (*status != STATUS_OK) {
        RaiseStatus(1, EC_DATAFILE, DISKWRITERROR);
        return -1;
    }
    return static_cast<i32>(record);
}

// Reads the record as it is on disk and tells whether it is still what this process saw:
// the image it last read or wrote there, or else a record whose key texts its index holds.
// Under the record-number lock. The positions of its entries go to `where`.
bool StillOurs(TableState& state, u32 record, std::vector<char>* disk, std::vector<u32>* where) {
    disk->resize(state.recordLength);
    if (ReadRecordBytes(state, record, disk->data()) != STATUS_OK) return false;
    if (record == state.lastRecord && state.lastImage.size() == disk->size() &&
        std::memcmp(disk->data(), state.lastImage.data(), disk->size()) != 0)
        return false;
    if ((*disk)[0] == kDeletedMark) return false;
    KeyTexts texts = TextsOf(state, disk->data());
    where->assign(state.keys.size(), kNoPosition);
    for (u16 key = 1; key <= state.keys.size(); ++key) {
        u32 at = state.keys[key - 1].find(texts.of(key), static_cast<i32>(record));
        if (at >= state.keys[key - 1].size()) return false;
        (*where)[key - 1] = at;
    }
    return true;
}

}  // namespace

StatusCode DatInsert(u16 table) {
    Opened o = OpenedTable(table);
    if (o.status != STATUS_OK) return o.status;
    TableState& state = *o.state;
    // The scratch room of the table: an insertion is the loop of bulk loads and reorganisations.
    std::vector<char>& image = state.scratchImage;
    const char* copies = CopyBuffer(o.table);
    image.assign(copies, copies + state.recordLength);
    u16 keyCount = static_cast<u16>(state.keys.size());
    std::vector<char>& texts = state.scratchTexts;
    std::vector<u32>& where = state.scratchPositions;
    where.resize(keyCount);
    texts.clear();
    for (u16 key = 1; key <= keyCount; ++key) {
        size_t at = texts.size();
        texts.resize(at + state.keyLength[key - 1]);
        BuildKeyText(state, key, image.data(), texts.data() + at);
    }
    const char* text = texts.data();
    for (u16 key = 1; key <= keyCount; text += state.keyLength[key - 1], ++key)
        where[key - 1] = state.keys[key - 1].upperBound(text, state.keyLength[key - 1]);
    StatusCode status = STATUS_OK;
    i32 record = WriteNewRecord(o.table, state, image.data(), &status);
    if (record < 0) return status;
    text = texts.data();
    const char* currentText = text;
    u16 key = state.currentKey;
    for (u16 k = 1; k <= keyCount; text += state.keyLength[k - 1], ++k) {
        state.keys[k - 1].insert(where[k - 1], text, record);
        if (k == key) currentText = text;
    }
    ++state.live;
    state.changed = true;
    if (key >= 1 && key <= keyCount) state.position = where[key - 1];  // the new record is current
    state.lastResult = RESULT_FOUND;
    if (state.hasLineField || key < 1 || key > keyCount || state.position == 0) return RESULT_FOUND;
    // Result 6 when the first entry with the new record's key holds another record: the new
    // entry went after every equal key, so that is the case exactly when the entry before it
    // has the same key.
    u16 n = state.keyLength[key - 1];
    const char* previous = state.keys[key - 1].keyAt(state.position - 1);
    return n == 0 || std::memcmp(previous, currentText, n) == 0 ? RESULT_REPEATED : RESULT_FOUND;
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
    KeyTexts newTexts = TextsOf(state, work.data());
    u16 keyCount = static_cast<u16>(state.keys.size());
    std::vector<u32> oldPos, newPos(keyCount, kNoPosition);
    {
        ChoiceLock lock(state);
        std::vector<char> disk;
        if (!StillOurs(state, static_cast<u32>(record), &disk, &oldPos)) return RESULT_CONCURRENT;
        // The keys that change and where their entries go, counted in the list without the
        // old entry; the old key texts are the record's on disk, which the index holds.
        KeyTexts oldTexts = TextsOf(state, disk.data());
        for (u16 key = 1; key <= keyCount; ++key) {
            if (SameKey(state, key, oldTexts, newTexts)) {
                oldPos[key - 1] = kNoPosition;
                continue;
            }
            u32 to = state.keys[key - 1].upperBound(newTexts.of(key), state.keyLength[key - 1]);
            newPos[key - 1] = oldPos[key - 1] < to ? to - 1 : to;
        }
        StatusCode status = RecordWrite(o.table, static_cast<u32>(record));
        if (status != STATUS_OK) return status;
    }
    for (u16 key = 1; key <= keyCount; ++key) {
        if (oldPos[key - 1] == kNoPosition) continue;
        state.keys[key - 1].erase(oldPos[key - 1]);
        state.keys[key - 1].insert(newPos[key - 1], newTexts.of(key), record);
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
    u16 keyLength = state.keyLength[state.currentKey - 1];
    std::vector<char> saved(keyLength);
    BuildKeyText(state, state.currentKey, copies + state.recordLength, saved.data());
    u16 keyCount = static_cast<u16>(state.keys.size());
    std::vector<u32> oldPos;
    {
        ChoiceLock lock(state);
        std::vector<char> disk;
        if (!StillOurs(state, static_cast<u32>(record), &disk, &oldPos)) return RESULT_CONCURRENT;
        char firstByte = copies[0];
        copies[0] = kDeletedMark;
        StatusCode status = RecordWrite(o.table, static_cast<u32>(record));
        if (status != STATUS_OK) {
            CopyBuffer(o.table)[0] = firstByte;  // the copy keeps what the user had
            return status;
        }
    }
    for (u16 key = keyCount; key >= 1; --key) state.keys[key - 1].erase(oldPos[key - 1]);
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
