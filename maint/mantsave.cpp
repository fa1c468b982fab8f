// mantsave.cpp - MantSave: one record of a maintained table saved by the save part of an
// action code, with its related updates, as one save transaction.
#include <string>

#include "core/registers.h"
#include "core/status_codes.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "data/record_commands.h"
#include "expr/evaluate.h"
#include "expr/variables.h"
#include "maint/documents.h"
#include "maint/maint_internal.h"
#include "maint/related.h"
#include "maint/savejournal.h"

namespace {

constexpr u16 kUpstatNoKeyCheck = 64;  // _UPSTAT: an insertion's key is not looked for first
constexpr u16 kBadKey = 5;             // result: the key of a new record exists

bool IsBlank(StrValue v) {
    return StrTrim(v, TrimBoth).length == 0;
}

// The empty-record test: the current key's text is blank, or the test expression gives the
// same text on the record as on an all-blank one. A failing test expression is the status.
StatusCode RecordIsEmpty(u16 table, StrValue test, bool* empty) {
    TempScope scope;
    StrValue work = RecordCopy(table, COPY_WORK);
    if (!work.defined()) return StrStatus(work);
    *empty = IsBlank(KeyText(table, DatCurrentKey(table, -1), work));
    if (*empty || !test.defined() || IsBlank(test)) return 0;
    std::string saved(work.text, work.length);
    u16 current = DatCurrent();
    DatSelect(table);
    StrValue onRecord = EvaluateString(test);
    RecordPut(table, COPY_WORK, StrRepeat(StrLit(" "), static_cast<u16>(saved.size())));
    StrValue onBlank = EvaluateString(test);
    RecordPut(table, COPY_WORK, StrMake(saved.data(), static_cast<u32>(saved.size())));
    DatSelect(current);
    if (!onRecord.defined()) return StrStatus(onRecord);
    if (!onBlank.defined()) return StrStatus(onBlank);
    *empty = StrEquals(onRecord, onBlank);
    return 0;
}

// An insertion whose key 1 exists is refused; the search leaves the table as it was.
StatusCode KeyCheck(u16 table) {
    TempScope scope;
    TableEngineState before = TableStateCapture(table);
    StrValue key = StrCopy(KeyText(table, 1, RecordCopy(table, COPY_WORK)));
    StatusCode found = DatFind(table, 1, key, FIND_NOREAD);
    TableStateReturn(table, before);
    if (found >= USERCANCELED) return found;
    return found == RESULT_FOUND ? kBadKey : StatusCode{0};
}

// The save steps proper, inside the transaction.
StatusCode SaveSteps(u16 code, u16 table, StrValue entries, bool empty) {
    StatusCode status = 0;
    if (IsInsertion(code)) {
        status = DatInsert(table);
    } else if (IsRewrite(code)) {
        status = DatRewrite(table);
    }
    if (status == 0 && (code & SAVE_SUBTRACT)) {
        if (IsDeletion(code)) status = DatDelete(table, 0);
        if (status == 0) status = RelatedRun(table, entries, -1);
    }
    if (status == 0 && (code & SAVE_ADD) && !(code & SAVE_NO_RELATED) && !empty)
        status = RelatedRun(table, entries, 1);
    return status;
}

}  // namespace

StatusCode MantSave(u16 code, u16 table, StrValue related, StrValue test) {
    TempScope scope;
    u16 t = table == 0 ? DatCurrent() : table;
    if (t == 0 || !DatIsOpen(t)) return FILENOTINIT;
    // Everything that can refuse the save is decided before anything is written.
    bool empty = false;
    if (code & SAVE_CHECK) {
        StatusCode status = RecordIsEmpty(t, test, &empty);
        if (status != 0) return status;
        // An empty record is not saved at all: no write, and no related update either,
        // which would otherwise take a record that stays stored out of the totals.
        if (empty) return 0;
        bool insertion = (code & (SAVE_ADD | SAVE_SUBTRACT)) == SAVE_ADD;
        if (insertion && !WordTest(SV_UPSTAT, kUpstatNoKeyCheck)) {
            status = KeyCheck(t);
            if (status != 0) return status;
        }
    }
    StrValue entries = StrLit("");
    if (!(code & SAVE_NO_RELATED) && !IsBlank(related)) {
        StatusCode status = RelatedLoad(t);
        if (status != 0) return status;
        entries = RelatedEntryList(t, related);
        if (!entries.defined()) return StrStatus(entries);
    }
    StatusCode status = SaveBegin(t);
    if (status != 0) return status;
    return SaveEnd(SaveSteps(code, t, entries, empty));
}
