// line_entry.cpp - the line-entry screen: a maintenance dialog on the product the tree is on,
// with the buttons "OK", "+" and "-"; OK adds the screen's values as the next line of the
// order worked on, whose line table is made from the screen the first time.
#include <string>

#include "app/app_internal.h"
#include "app/order_entry.h"
#include "app/orders.h"
#include "core/modparams.h"
#include "core/registers.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "expr/evaluate.h"
#include "maint/linetable.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "screen/controls.h"
#include "screen/screen.h"
#include "screen/screenset.h"
#include "ui/geometry.h"
#include "ui/window.h"

namespace {

constexpr u16 kDialogFlags = 0x02;  // no table set of its own: it works on the order menu's
constexpr u16 kFirstLineButton = 3600;
constexpr EventCode kLineButtonKind = 43;
enum : u16 { LINE_OK = 0, LINE_PLUS = 1, LINE_MINUS = 2 };
constexpr const char* kLineButtons[] = {"OK", "+", "-"};  // the row "OK , + , - "
constexpr i16 kButtonColumns = 6, kButtonGapColumns = 2;
constexpr u16 kQuantityField = 1;
constexpr u16 kDefaultMaxRows = 100;
constexpr u16 kOrderFull = DATAOUTBOUND;

// --- the order's table ---

// A column from a field bound to another table (the product's name, code and price) goes into
// the field of the same name of the orders' table.
void AttributesByName(LineTable& table, u16 fields) {
    u16 documents = OrderDocumentTable();
    if (documents == 0) return;
    for (u16 c = 1; c <= fields && c <= table.columnCount; ++c) {
        ScreenField f = ScreenGetField(c);
        if (f.file == 0 || f.file == documents) {
            table.columnAttributes[c - 1] = f.file == documents ? f.fileField : 0;
            continue;
        }
        u16 same = DictFieldByName(documents, DictFieldName(f.file, f.fileField));
        table.columnAttributes[c - 1] = same == kNotFound ? 0 : same;
    }
}

// --- the line ---

// The value of a column that a LNASSIGN$ entry adds: a screen field's, a field reference's
// or an expression's. T
StrValue ExtraColumnValue(StrValue entry) {
    TempScope scope;
    StrValue text = StrTrim(entry, TrimBoth);
    u16 n = ScreenFieldByName(text);
    if (n != 0) return scope.Return(StrCopy(ScreenRawValue(n, BUFFER_CURRENT)));
    if (StrFindChar(text, '{', QuoteAware) != kNotFound) {
        FieldDef def = ParseFieldRef(text);
        if (def.status == 0 && def.field != 0 && DatIsOpen(def.file))
            return scope.Return(FieldRead(def.file, def.field));
    }
    return scope.Return(EvaluateString(text));
}

// Stores the screen's values as row `row`; on a failure the table is as it was.
StatusCode StoreLine(LineTable& table, u16 row) {
    TempScope scope;
    ScreenDefinition* def = ScreenCurrentDefinition();
    u16 fields = def != nullptr ? def->fieldCount : 0;
    StrValue extra = StrTrim(OrderParam(PARM_LNASSIGN), TrimBoth);
    u16 inUse = table.rowsInUse, current = table.currentRow;
    StatusCode status = 0;
    for (u16 c = 1; c <= table.columnCount && status == 0; ++c) {
        TempScope each;
        StrValue value =
            c <= fields ? ScreenRawValue(c, BUFFER_CURRENT)
                        : ExtraColumnValue(ListField(extra, ',', static_cast<u16>(c - fields)));
        status = value.defined() ? LineCellSet(table, row, c, value) : StrStatus(value);
    }
    if (status != 0) {
        table.rowsInUse = inUse;
        table.currentRow = current;
        return status;
    }
    table.currentRow = row;
    return 0;
}

// The text typed into the quantity's control that has not reached the field yet (a button
// clicked straight after typing).
StatusCode CommitQuantity() {
    ScreenField f = ScreenGetField(kQuantityField);
    if (f.status != 0 || f.control == 0) return 0;
    TempScope scope;
    StrValue typed = FieldControlRead(WinTop(), ID_FIELD_FIRST);
    if (!typed.defined() || StrEquals(typed, ScreenRawValue(kQuantityField, BUFFER_CURRENT)))
        return 0;
    return ScreenPutValue(VALUE_UPDATE, kQuantityField, typed);
}

// The quantity's ALARM$ (a line of 0 adds nothing), checked as leaving the field would: the
// OK button leaves no field. A refusal is told and the cursor stays; 126 or an error, else 0.
StatusCode CheckQuantity() {
    return CheckFields(kQuantityField, kQuantityField);
}

// The cursor back in the quantity with its text selected, so that a number typed replaces it.
void SelectQuantity() {
    u16 id = ID_FIELD_FIRST + kQuantityField - 1;
    if (FieldControlFocus(id) == 0) FieldControlSelect(id);
}

StatusCode ChangeQuantity(i16 by) {
    StatusCode status = CommitQuantity();
    if (status != 0) return status;
    TempScope scope;
    i16 quantity = StrToInt(StrTrim(ScreenRawValue(kQuantityField, BUFFER_CURRENT), TrimBoth));
    status =
        ScreenPutValue(VALUE_UPDATE, kQuantityField, StrFromInt(static_cast<i16>(quantity + by)));
    SelectQuantity();
    return status;
}

// The quantity as the event being handled found it, before an Ok ran ON_CONFIRM$.
std::string gQuantityAtOk;

void NoteQuantityAtOk() {
    StrValue quantity = ScreenRawValue(kQuantityField, BUFFER_CURRENT);
    gQuantityAtOk.assign(quantity.defined() ? quantity.text : "",
                         quantity.defined() ? quantity.length : 0);
}

// ON_CONFIRM$ may change the quantity by assigning its variable, which stores the value
// alone: the fields that follow it (the amount) are computed again from the new quantity.
// An ON_CONFIRM$ that leaves the quantity as it was keeps whatever it gave the others.
StatusCode FollowChangedQuantity() {
    TempScope scope;
    StrValue quantity = StrCopy(ScreenRawValue(kQuantityField, BUFFER_CURRENT));
    if (!quantity.defined()) return StrStatus(quantity);
    if (StrEquals(quantity, StrMake(gQuantityAtOk.data(), static_cast<u32>(gQuantityAtOk.size()))))
        return 0;
    return ScreenPutValue(VALUE_ASSIGN | VALUE_DEPENDENTS | VALUE_FORCE, kQuantityField,
                          StrTrim(quantity, TrimBoth));
}

// --- the quantity's keys ---

// The quantity's control before the line screen took its characters (the screen's edit).
WindowProc gQuantityProc = nullptr;

// "+" and "-" typed are the buttons' (the help says so): they change the quantity instead of
// going into it; a "-" typed into an empty quantity starts a number below 0 (a product given
// back). A decimal point or comma in a quantity that keeps no decimals is refused with a
// word, so that "2.5" is never taken as 3 without one.
LResult QuantityKeys(WinHandle w, u32 m, WParam wp, LParam lp) {
    if (m == MSG_CHAR && (wp == '+' || wp == '-')) {
        bool empty = WsText(w).find_first_not_of(' ') == std::string::npos;
        if (wp == '+' || !empty) {
            u16 id = kFirstLineButton + (wp == '+' ? LINE_PLUS : LINE_MINUS);
            if (WinHandle button = WsChildById(WsParent(w), id))
                WsPostMessage(button, BUTTON_CLICK, 0, 0);
            return 0;
        }
    }
    if (m == MSG_CHAR && (wp == '.' || wp == ',')) {
        ScreenField f = ScreenGetField(kQuantityField);
        if (f.status == 0 && f.type == 'N') {  // type N: a number without decimals
            TempScope scope;
            StatusMessage(BADUSERDATA, StrLit("The quantity is a whole number"), false);
            ReportStatus(BADUSERDATA);
            return 0;
        }
    }
    return WsCallProc(gQuantityProc, w, m, wp, lp);
}

void TakeQuantityKeys() {
    ScreenField f = ScreenGetField(kQuantityField);
    if (f.status != 0 || f.control == 0 || !WsIsWindow(f.control)) return;
    WindowProc previous = WsSetProc(f.control, &QuantityKeys);
    if (previous != &QuantityKeys) gQuantityProc = previous;
}

// --- the dialog ---

void AddLineButtons(WinHandle window) {
    WsSize cell = CharCell();
    i16 y = static_cast<i16>(GridYBottom(1) - cell.height / 2);
    for (u16 i = 0; i < 3; ++i) {
        i16 column = static_cast<i16>(2 + i * (kButtonColumns + kButtonGapColumns));
        ButtonCreate(window, GridX(column), y, static_cast<i16>(kButtonColumns * cell.width),
                     static_cast<i16>(cell.height), StrFromC(kLineButtons[i]),
                     static_cast<u16>(kFirstLineButton + i));
    }
}

// The dialog of the line screen: its record buttons and its own "Ok" give way to the row of
// the line entry; the values come from ASSIGN$ first (the quantity starts at 1).
StatusCode PrepareDialog(WinHandle window) {
    RemoveRecordButtons(window);
    if (WinHandle ok = WsChildById(window, ID_OK_BUTTON)) WsDestroyWindow(ok);
    AddLineButtons(window);
    WinSetTitle(window, CurrentKey());
    StatusCode status = ScreenRefreshAll(VALUE_ASSIGN);
    // The values the screen opens with are its previous ones: F2 gives a field back what it
    // showed (the quantity its 1), not a blank.
    if (status == 0) status = ScreenBufferOp(BUFSEL_PREVIOUS | BUFOP_FROM_VALUES);
    if (status == 0) TakeQuantityKeys();
    if (status == 0) SelectQuantity();
    return status;
}

}  // namespace

StatusCode EnsureOrderTable(u16 order, StrValue label) {
    if (order < OrderCount()) return 0;
    TempScope scope;
    ScreenDefinition* def = ScreenCurrentDefinition();
    if (def == nullptr || def->fieldCount < 2) return INTERNALERROR;
    i16 maxLines = StrToInt(StrTrim(OrderParam(PARM_MAXLIN), TrimBoth));
    u16 rows = maxLines > 1 ? static_cast<u16>(maxLines) : kDefaultMaxRows;
    LineTable table = LineTableCreate(1, def->fieldCount, OrderParam(PARM_LNASSIGN), rows);
    StatusCode status = table.status;
    if (status == 0 && table.rows == nullptr) status = INTERNALERROR;
    if (status == 0) {
        AttributesByName(table, def->fieldCount);
        table.maxRows = static_cast<u16>(rows - 1);  // the last row is the order's header row
        table.rowsInUse = 0;
        table.currentRow = 0;
        status = OrderHeaderCellSet(table, kLabelColumn, label);
    }
    if (status != 0) {
        LineTableFree(table);
        return status;
    }
    u16 n = OrderAppend(table);
    if (n == kNotFound) return MEMORYALLOCERR;
    WordSet(SV_USER01, static_cast<i16>(n));
    OrdersChanged();
    return 0;
}

StatusCode LineEntryAction(u16 event) {
    // Whichever event ends in the Ok (OK clicked, Enter on the last field), the quantity it
    // starts from has been committed: what ON_CONFIRM$ finds.
    NoteQuantityAtOk();
    if (EventKind(event) != kLineButtonKind) return ScreenActionWinDefault(event);
    switch (EventArgument(event)) {
        case LINE_OK: {
            StatusCode status = CommitQuantity();
            if (status == 0) status = CheckQuantity();
            if (status == BADUSERDATA) return 0;  // told: the screen stays
            return status != 0 ? status : ScreenDispatch(EVENT_OK);
        }
        case LINE_PLUS:
            return ChangeQuantity(1);
        case LINE_MINUS:
            return ChangeQuantity(-1);
        default:
            return 0;
    }
}

StatusCode LineEntryCheck(u16 eventKind) {
    if (eventKind == EVENT_CLOSE_REQUEST) {
        ScreenClose(-1);
        return RESULT_LET_CLOSE;
    }
    if (eventKind != EVENT_BUTTON) return RESULT_FINISHED;
    LineTable* table = OrderAt(static_cast<u16>(WordGet(SV_USER01)));
    if (table == nullptr) return INTERNALERROR;
    u16 row = static_cast<u16>(
        (table->currentRow > table->rowsInUse ? table->currentRow : table->rowsInUse) + 1);
    if (row > table->maxRows) {
        TempScope scope;
        return StatusMessage(
            kOrderFull,
            StrFormat(96, "the order holds %u lines, as many as it can", unsigned{table->maxRows}),
            false);
    }
    // The screen has run ON_CONFIRM$ for this Ok just before (its values may have changed
    // through it): run again here, its effects happened twice for every line. A failure of
    // it adds no line.
    ScreenInstance* inst = ScreenCurrentInstance();
    StatusCode status = inst != nullptr ? inst->confirmStatus : StatusCode{0};
    if (status == 0) status = FollowChangedQuantity();
    if (status == 0) status = StoreLine(*table, row);
    if (status != 0) return status;
    OrdersChanged();
    return RESULT_CLOSE_BIT;
}

StatusCode EnterLine(u16 table, StrValue screen, StrValue key) {
    TempScope scope;
    ScreenLayout layout = LayoutGet();
    LayoutSetMargins(0, 0, 2, 0);
    StatusCode found = table != 0 && DatIsOpen(table) ? DatFind(table, 1, key, 0) : FILENOTINIT;
    if (found != RESULT_FOUND) return found;
    WinHandle below = WinTop();
    u16 screens = ScreenCount();
    StatusCode status;
    {
        ScreenParameterSet set(screen);
        status = MantDialogOpen(StrCopy(screen), kDialogFlags, -1);
    }
    LayoutSetMargins(layout.left, layout.top, layout.bottom, layout.spacing);
    if (status != 0) return status;
    WinHandle window = WinTop();
    if (ScreenCount() <= screens || window == below) return INTERNALERROR;
    u16 mine = ScreenCurrentNumber();
    status = EnsureOrderTable(static_cast<u16>(WordGet(SV_USER01)), CurrentKey());
    if (status == 0) {
        ScreenActionSet(LineEntryAction, LineEntryCheck);
        status = PrepareDialog(window);
    }
    if (status == 0) WinModalLoop(window);
    if (WsIsWindow(window)) WsDestroyWindow(window);
    if (ScreenCount() > mine) ScreenClose(static_cast<i16>(mine));
    if (WsIsWindow(below)) WinEnableAndFocus(below);
    return status;
}
