// datmisc.cpp - the per-table words that other layers keep in a table's control (related
// update mark, report buffer stack) and the wait pop-up of maintenance tasks.
#include "core/status_codes.h"
#include "data/datafile.h"
#include "data/dattable.h"

i16 DatRelatedMark(u16 table) {
    u16 t = ResolveTable(table);
    return t == 0 ? -1 : TableAt(t).relatedMark;
}

void DatSetRelatedMark(u16 table, i16 mark) {
    u16 t = ResolveTable(table);
    if (t != 0) TableAt(t).relatedMark = mark;
}

StatusCode DatReportPush(u16 table, u16 buffer) {
    u16 t = ResolveTable(table);
    if (t == 0) return TableNumberFailure(table);
    TableState& state = TableAt(t);
    if (state.reportCount >= 3) return STROUTBOUND;
    state.reportStack[state.reportCount++] = buffer;
    return STATUS_OK;
}

u16 DatReportPop(u16 table) {
    u16 t = ResolveTable(table);
    if (t == 0) return 0xffff;
    TableState& state = TableAt(t);
    if (state.reportCount == 0) return 0xffff;
    return state.reportStack[--state.reportCount];
}

StatusCode WaitNotice(StrValue text) {
    return WaitNoticeHook.call_or(STATUS_OK, text);
}

void WaitNoticeEnd() {
    if (WaitNoticeHook) WaitNoticeHook(StrValue{"", 0});
}
