// maint_tables.cpp - the engine state of an open table kept across a close and reopen, so
// that a table whose files were rolled back continues where it was.
#include "core/status_codes.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "maint/maint_internal.h"

namespace {

// A state whose record holds this value has no position to find again; TableStateCapture fills the
// number only after a found result.
constexpr u32 kNoRecord = 0xffffffffu;

// Moves through the records of equal key until the one numbered `record`; false when it
// is not among them.
bool FindRecord(u16 table, u16 key, StrValue keyText, u32 record) {
    if (DatFind(table, static_cast<i16>(key), keyText, 0) != RESULT_FOUND) return false;
    // Bounds the walk: with 3 records at most 3 moves are made, so a run of equal keys that never
    // shows the record still ends.
    u32 steps = DatRecordCount(table);
    while (DatRecordNumber(table) != record && steps-- > 0) {
        if (DatMove(table, MOVE_NEXT) != RESULT_FOUND) return false;
        TempScope scope;
        StrValue now = KeyText(table, key, RecordCopy(table, COPY_READ));
        if (StrCompareN(now, keyText, keyText.length) != 0) return false;
    }
    // Tested again because the loop also ends when its steps run out.
    return DatRecordNumber(table) == record;
}

}  // namespace

TableEngineState TableStateCapture(u16 table) {
    TableEngineState state;
    state.flags = DatOpenFlags(table);
    state.key = DatCurrentKey(table, -1);
    state.result = DatLastResult(table);
    state.relatedMark = DatRelatedMark(table);
    if (state.result == RESULT_FOUND) state.record = DatRecordNumber(table);
    StrValue both = RecordCopy(table, COPY_BOTH);
    if (both.defined()) state.copies.assign(both.text, both.length);
    return state;
}

StatusCode TableStateRestore(u16 table, const TableEngineState& state) {
    u16 current = DatCurrent();
    StatusCode status = DatOpen(table, state.flags);
    if (status >= USERCANCELED) return status;
    // Selects the previously current table again, so reopening this one does not change what the
    // caller works on.
    DatSelect(current);
    TableStateReturn(table, state);
    return 0;
}

void TableStateReturn(u16 table, const TableEngineState& state) {
    TempScope scope;
    u16 length = DictFile(table).recordLength;
    // Both copies must fit the present record length: for 100 bytes, 200 are expected, with the
    // record as read at offset 100. Its key is used because the working copy may hold an edited
    // one.
    if (state.record != kNoRecord && state.copies.size() == 2u * length) {
        StrValue asRead = StrMake(state.copies.data() + length, length);
        FindRecord(table, state.key, KeyText(table, state.key, asRead), state.record);
    }
    DatCurrentKey(table, static_cast<i16>(state.key));
    // Copies, result and mark follow the search, which would otherwise overwrite what is put back
    // here.
    if (!state.copies.empty())
        RecordPut(table, COPY_BOTH,
                  StrMake(state.copies.data(), static_cast<u32>(state.copies.size())));
    DatSetLastResult(table, state.result);
    DatSetRelatedMark(table, state.relatedMark);
}

u16 TableOfDataFile(StrValue dataName) {
    for (u16 t = 1; t <= DictFileCount(); ++t) {
        TempScope scope;
        if (StrEquals(DictFileName(t, DICT_NAME_DATA), dataName)) return t;
    }
    // Table numbers start at 1, so 0 can mean that no table has this data file.
    return 0;
}
