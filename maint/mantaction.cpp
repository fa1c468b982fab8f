// mantaction.cpp - MantAction: the save part of an action code, the refresh of the table and
// its move, for the current maintenance screen.
#include "core/modparams.h"
#include "core/registers.h"
#include "core/status_codes.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/record_commands.h"
#include "expr/evaluate.h"
#include "expr/variables.h"
#include "maint/documents.h"
#include "maint/mant.h"
#include "maint/related.h"
#include "screen/screen.h"

namespace {

constexpr u16 kBadKey = 5;
constexpr u16 kReadNear = MOVE_NEAR;  // the move flag that reads the record at the position

u16 ScreenFieldCount() {
    ScreenDefinition* def = ScreenCurrentDefinition();
    return def != nullptr ? def->fieldCount : 0;
}

// A screen whose MODE$ says DOCUMENT keeps documents whole: deleting a header (N_LINE 0)
// deletes its lines with it, each with its related updates, so that what they counted
// elsewhere (a day's items and takings) goes with them. A line is deleted alone.
bool DeletesDocuments() {
    TempScope scope;
    StrValue mode = StrTrim(StrUnquote(StrTrim(ScreenParam(PARM_MODE, 0), TrimBoth)), TrimBoth);
    return StrEquals(StrCase(mode, true), StrLit("DOCUMENT"));
}

// The save part, when the code has one and (for the changed-only codes) the record changed.
// 0, or the save's refusal or failure.
StatusCode SavePart(u16 table, u16* code) {
    if (!(*code & SAVE_PART)) return 0;
    if (DatLastResult(table) > RESULT_NOTFOUND) {  // no record was read
        if (SavesOnlyWhenChanged(*code)) {
            *code = static_cast<u16>(*code & ~SAVE_SUBTRACT);  // a rewrite becomes an insertion
        } else if (*code & SAVE_SUBTRACT) {
            return kBadKey;  // nothing to delete
        }
    }
    if (SavesOnlyWhenChanged(*code) && !RecordChanged(table)) return 0;
    TempScope scope;
    StrValue related = RelatedDefaultText(table, ScreenParam(PARM_RELOPT, 0), ScreenFieldCount());
    if (IsDeletion(*code) && DeletesDocuments()) {
        StrValue document = HeaderDocumentKey(table);
        if (document.defined())
            return DocumentDelete(table, DatCurrentKey(table, -1), document, related);
    }
    return MantSave(*code, table, related, ScreenParam(PARM_WRITE, 0));
}

StatusCode Move(u16 table, u16 code, StrValue deletedKey) {
    u16 move = code & MOVE_PART;
    StatusCode result;
    if (IsDeletion(code) && move != 0) {
        // The deleted record's place now holds the one that followed it: that is the record
        // to show, not the one after it.
        result = DatFind(table, -1, deletedKey, kReadNear);
        if (result == RESULT_NOTFOUND) result = RESULT_FOUND;  // the next greater key: read
    } else if (move != 0) {
        result = DatMove(table, move);
    } else {
        RecordSync(table, 1);  // SVE, INS: the record as saved is the record as read
        result = RESULT_FOUND;
    }
    if (result < USERCANCELED) WordSet(SV_IER, static_cast<i16>(result));
    return result;
}

}  // namespace

StatusCode MantAction(u16 table, u16 code) {
    TempScope scope;
    u16 t = table == 0 ? DatCurrent() : table;
    if (code == 0) return DatLastResult(t);
    if (t == 0 || !DatIsOpen(t)) return FILENOTINIT;
    StrValue deletedKey = StrCopy(KeyText(t, DatCurrentKey(t, -1), RecordCopy(t, COPY_READ)));
    StatusCode saved = SavePart(t, &code);
    // A refused save moves nowhere: the record stays on screen to be put right.
    if (saved != 0) return saved;
    StatusCode status = DatRefresh(t, 0);
    if (status == 0) {
        TempScope params;
        StrValue savedExpression = ScreenParam(PARM_SAVED, 0);
        if (savedExpression.length > 0) status = EvaluateForStatus(savedExpression);
    }
    if (status != 0) return status;
    return Move(t, code, deletedKey);
}
