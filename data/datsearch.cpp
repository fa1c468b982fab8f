// datsearch.cpp - positioning in an open table: keyed search, moves, bounds, the current
// table and key, and the words other layers read from a table's control.
#include <cstring>
#include <vector>

#include "core/registers.h"
#include "core/status.h"
#include "core/strvalue.h"
#include "data/datafile.h"
#include "data/dattable.h"
#include "expr/variables.h"

namespace {

// Reads the record at `pos` of the current key into both copies.
StatusCode ReadAt(u16 table, TableState& state, u32 pos) {
    // Both the key number and the list index are used unchecked, so callers must first ensure that
    // the key is usable and that `pos` is below the list's size.
    i32 record = state.keys[state.currentKey - 1].at(pos);
    return RecordRead(table, static_cast<u32>(record), COPY_BOTH);
}

// Key numbers count from 1. DatCurrentKey stores a number without checking it, so code that
// indexes `keys` or `keyLength` by the current key has to ask here first.
bool KeyUsable(const TableState& state) {
    return state.currentKey >= 1 && state.currentKey <= state.keys.size();
}

// An unusable key counts as an empty list, which lets DatMove report the end and DatRecordNumber
// report no record without indexing `keys`.
u32 CurrentCount(const TableState& state) {
    return KeyUsable(state) ? state.keys[state.currentKey - 1].size() : 0;
}

}  // namespace

// A number outside the dictionary, 0 included, changes nothing and just asks for the current word.
// That word is returned as it stands, whereas DatCurrent checks it.
u16 DatSelect(u16 table) {
    if (table >= 1 && table <= DictFileCount()) WordSet(SV_CURFIL, static_cast<i16>(table));
    return static_cast<u16>(WordGet(SV_CURFIL));
}

u16 DatCurrent() {
    return ResolveTable(0);
}

// Key -1 only asks, 0 selects key 1, and other numbers are stored unchecked. The position is not
// converted: it now indexes the new key's list and may mean another record.
u16 DatCurrentKey(u16 table, i16 key) {
    u16 t = ResolveTable(table);
    if (t == 0) return 0;
    TableState& state = TableAt(t);
    if (key != -1) state.currentKey = key == 0 ? 1 : static_cast<u16>(key);
    return state.currentKey;
}

u16 DatLastResult(u16 table) {
    u16 t = ResolveTable(table);
    return t == 0 ? static_cast<u16>(RESULT_END) : TableAt(t).lastResult;
}

// DatBound tests this word first, so a value above RESULT_NOTFOUND makes it answer RESULT_END
// whatever the bound.
void DatSetLastResult(u16 table, u16 result) {
    u16 t = ResolveTable(table);
    if (t != 0) TableAt(t).lastResult = result;
}

u32 DatPosition(u16 table) {
    u16 t = ResolveTable(table);
    return t == 0 ? 0 : TableAt(t).position;
}

// After a DatFind beyond the last key the position equals the list size, so the answer is
// kNoPosition.
u32 DatRecordNumber(u16 table) {
    u16 t = ResolveTable(table);
    if (t == 0) return kNoPosition;
    TableState& state = TableAt(t);
    if (!TableOpen(state) || state.position >= CurrentCount(state)) return kNoPosition;
    return static_cast<u32>(state.keys[state.currentKey - 1].at(state.position));
}

u32 DatRecordCount(u16 table) {
    u16 t = ResolveTable(table);
    if (t == 0) return 0;
    TableState& state = TableAt(t);
    if (!TableOpen(state)) return 0;
    // Without an index there is no live count to rely on, so the data file's records are counted,
    // deleted ones included.
    return (state.flags & DAT_NOINDEX) ? state.dataRecords : state.live;
}

// A match on the first n bytes is enough: with keys AAX, ABC and ABD, the text "AB" stops at
// position 1 and is found, while "AC" stops past the end.
StatusCode DatFind(u16 table, i16 key, StrValue text, u16 flags) {
    u16 t = ResolveTable(table);
    if (t == 0) return TableNumberFailure(table);
    TableState& state = TableAt(t);
    if (!TableOpen(state)) return FILENOTINIT;
    if (key != -1) {
        // A refused key number changes nothing: the current key stays.
        u16 wanted = key == 0 ? 1 : static_cast<u16>(key);
        if (key < 0 || wanted > state.keys.size()) return DictCheckKey(t, wanted);
        state.currentKey = wanted;
    }
    if (!KeyUsable(state)) return DictCheckKey(t, state.currentKey);
    u16 keyLength = state.keyLength[state.currentKey - 1];
    // A blank stands in for missing text, so n is 0 only for a key of length zero.
    if (!text.defined() || text.length == 0) text = StrLit(" ");
    u16 n = text.length < keyLength ? text.length : keyLength;
    std::vector<char> wanted(text.text, text.text + n);  // text may lie in the record copies
    const KeyList& list = state.keys[state.currentKey - 1];
    u32 pos = list.lowerBound(wanted.data(), n);
    u16 result = RESULT_END;
    if (pos < list.size())
        result = n == 0 || std::memcmp(list.keyAt(pos), wanted.data(), n) == 0 ? RESULT_FOUND
                                                                               : RESULT_NOTFOUND;
    StatusCode status = STATUS_OK;
    // The position moves before the read, so a failed read leaves it at the new entry while
    // `lastResult` keeps its old value.
    state.position = pos;
    if (!(flags & FIND_NOREAD)) {
        if (result == RESULT_FOUND || (result == RESULT_NOTFOUND && (flags & FIND_NEAR))) {
            status = ReadAt(t, state, pos);
            if (status != STATUS_OK) return status;
        } else if (flags & FIND_NEW) {
            // Clearing comes first, as it would otherwise wipe the key fields just filled from the
            // search text.
            RecordClear(t, 1);
            KeyFill(t, state.currentKey, StrMake(wanted.data(), n));
        }
    }
    state.lastResult = result;
    return result;
}

StatusCode DatMove(u16 table, u16 code) {
    u16 t = ResolveTable(table);
    if (t == 0) return TableNumberFailure(table);
    TableState& state = TableAt(t);
    // This comes before the open check because a blank new record needs no file; the position
    // stays where it was.
    if (code & MOVE_NEW) {
        RecordClear(t, 1);
        state.lastResult = RESULT_NEW;
        return RESULT_NEW;
    }
    if (!TableOpen(state)) return FILENOTINIT;
    u32 count = CurrentCount(state);
    if (count == 0) {
        state.lastResult = RESULT_END;
        return RESULT_END;
    }
    // Signed 64-bit arithmetic lets a step back from 0 become -1 instead of wrapping to
    // 4294967295.
    i64 p = state.position;
    switch (code & ~3u) {
        case MOVE_TOP:
            p = 0;
            break;
        case MOVE_BOTTOM:
            p = static_cast<i64>(count) - 1;
            break;
        case MOVE_PREVIOUS:
            p -= 1;
            break;
        default:
            p += 1;
            break;
    }
    u16 result = RESULT_FOUND;
    // With five entries, a step back from 0 gives -1, is put back to 0 and is RESULT_NOTFOUND; a
    // step on from 4 gives 5, is put back to 4 and is RESULT_END.
    if (p < 0) {
        p = 0;
        result = RESULT_NOTFOUND;
    } else if (p >= count) {
        p = static_cast<i64>(count) - 1;
        result = RESULT_END;
    }
    state.position = static_cast<u32>(p);
    // MOVE_NEAR rereads the first entry after a step before the top, but past the end the copy is
    // cleared even with it.
    if (result == RESULT_FOUND || (result == RESULT_NOTFOUND && (code & MOVE_NEAR))) {
        StatusCode status = ReadAt(t, state, state.position);
        if (status != STATUS_OK) return status;
    } else {
        RecordClear(t, 1);
    }
    state.lastResult = result;
    return result;
}

// The key compared is built from record copy 1, not taken from the index, so changes made in the
// copy count at once.
StatusCode DatBound(u16 table, u16 flags, StrValue bound) {
    u16 t = ResolveTable(table);
    if (t == 0) return RESULT_END;
    TableState& state = TableAt(t);
    // Past the end nothing is inside any bound, an empty one included: scans stop here.
    if (state.lastResult > RESULT_NOTFOUND) return RESULT_END;
    if (!bound.defined() || bound.length == 0) return RESULT_FOUND;
    if (!KeyUsable(state)) return RESULT_END;
    const char* record = CopyBuffer(t);
    if (record == nullptr) return RESULT_END;
    u16 keyLength = state.keyLength[state.currentKey - 1];
    std::vector<char> key(keyLength);
    BuildKeyText(state, state.currentKey, record, key.data());
    // Only the shared length is compared, so with the bound "AB" a key "ABC" is still inside.
    u16 n = bound.length < keyLength ? bound.length : keyLength;
    int c = n == 0 ? 0 : std::memcmp(key.data(), bound.text, n);
    // For a 4-byte key and a 6-byte bound that agree on 4 bytes, the key is inside going forward
    // and outside going backward.
    if (c == 0 && keyLength < bound.length) c = -1;  // a shorter key sorts first
    bool outside = (flags & BOUND_BACKWARD) ? c < 0 : c > 0;
    return outside ? RESULT_END : RESULT_FOUND;
}
