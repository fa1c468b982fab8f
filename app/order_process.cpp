// order_process.cpp - PrcExec of the order entry: an open order cancelled after a confirmation,
// or confirmed on the order screen: numbered, written as a document of the orders table,
// closed, and printed.
//
// A confirmed order is never lost and never written or printed twice. Its number is given
// once and kept with the open order (in its header row, rewritten to the open-orders file)
// before the document is written; the document is written as one save (all of it or none);
// only then is the order closed and the file rewritten; the ticket is printed last. A crash
// before the document is complete leaves the order open with its number and no document; one
// after it leaves the order open and its document in the table. Either way, confirming it
// again writes the document of that same number, and writing a document first removes the
// records of its key, so the table never holds it twice; the ticket of an order is printed
// only after the order has left the open orders, so it is printed at most once (the "Ticket"
// report prints it again on demand).
#include <string>

#include "app/app_internal.h"
#include "app/order_entry.h"
#include "app/orders.h"
#include "app/session.h"
#include "core/lines.h"
#include "core/messages.h"
#include "core/modparams.h"
#include "core/registers.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "expr/numbers.h"
#include "maint/documents.h"
#include "maint/related.h"
#include "output/report.h"
#include "platform/winsys/window.h"
#include "screen/controls.h"
#include "screen/screen.h"
#include "shell/choose.h"
#include "ui/msgbox.h"
#include "ui/window.h"

namespace {

constexpr u16 kDialogFlags = 0x42;  // the order layer opens and gives back the tables itself
constexpr u16 kNumberField = 1;     // the order number is field 1 of the orders' table
constexpr u16 kDocumentKey = 1;
constexpr char kCancelQuestion[] = "Confirmar Cancelaci\xf3n Pedido ";

// The tables of the order screen: its OPEN$ and the orders' table, opened exclusively as
// its last item. The set stays until the screen closes.
bool gOrderTablesOpen = false;

void OrderTablesReset() {
    gOrderTablesOpen = false;
}
const bool kOrderTablesReset =
    ResetEnrol("order screen tables", ResetLayer::App, &OrderTablesReset);

StatusCode OpenScreenTables(StrValue parameters) {
    TempScope scope;
    StrValue list = OrderTablesList(CurrentParamRaw(PARM_OPEN, 0), parameters);
    if (list.length == 0) return 0;
    u16 sets = AreaCount(AREA_OPENSETS);
    StatusCode result = DatOpenSet(list);
    bool pushed = AreaCount(AREA_OPENSETS) > sets;
    if (result >= TYPEMISMATCH) {
        if (pushed) DatOpenSet(StrLit("RESTORE"));
        return result;
    }
    gOrderTablesOpen = pushed;
    return 0;
}

void GiveBackTables() {
    if (gOrderTablesOpen) DatOpenSet(StrLit("RESTORE"));
    gOrderTablesOpen = false;
}

// The header of the order about to be confirmed: a new record whose fields take their ASSIGN$
// values (the date, the account, the lines and the total), on the screen and in the record.
StatusCode PrepareHeader(u16 table) {
    if (table == 0 || !DatIsOpen(table)) return FILENOTINIT;
    DatMove(table, MOVE_NEW);
    StatusCode status = ScreenRefreshAll(VALUE_REFRESH);
    ScreenDefinition* def = ScreenCurrentDefinition();
    for (u16 n = 1; status == 0 && def != nullptr && n <= def->fieldCount; ++n) {
        if (!(def->fields[n - 1].flags & FIELD_ASSIGN)) continue;
        TempScope scope;
        StrValue value = ScreenGetValue(VALUE_ASSIGN, n);
        status = value.defined()
                     ? ScreenPutValue(VALUE_ASSIGN | VALUE_TO_FILE | VALUE_FORCE, n, value)
                     : StrStatus(value);
    }
    return status;
}

// --- confirming ---

// The number of the last record by key 1, the working record left as it was.
i32 LastNumber(u16 table) {
    TempScope scope;
    std::string header = WorkingRecord(table);
    u16 key = DatCurrentKey(table, -1);
    DatCurrentKey(table, kDocumentKey);
    i32 last = 0;
    if (DatMove(table, MOVE_BOTTOM) == RESULT_FOUND) {
        FixedNumber n = NumFromText(StrTrim(FieldRead(table, kNumberField), TrimBoth));
        last = static_cast<i32>(n / NumScale());
    }
    DatCurrentKey(table, static_cast<i16>(key));
    PutWorkingRecord(table, header);
    return last;
}

// The order's number: the one it was given before, else the next after the table's last and
// after every number given to an open order. It is in the open-orders file before the
// document is written.
StatusCode GiveNumber(LineTable& order, u16 table, i32* number) {
    *number = OrderGivenNumber(order);
    if (*number != 0) return 0;
    i32 highest = OrdersHighestGivenNumber(), last = LastNumber(table);
    *number = (last > highest ? last : highest) + 1;
    StatusCode status = OrderSetGivenNumber(order, *number);
    if (status == 0) {
        StatusCode written = OrdersWrite();
        if (written != 0) {
            OrderSetGivenNumber(order, 0);
            status = written;
        }
    }
    return status;
}

// The texts are temporaries of the caller's scope.
DocumentSpec SpecOf(u16 table) {
    ScreenDefinition* def = ScreenCurrentDefinition();
    DocumentSpec spec;
    spec.table = table;
    spec.headerCount = OrderParam(PARM_NUMCAB);
    spec.headerExpression = OrderParam(PARM_WRITECAB0);
    spec.headerSpec = OrderParam(PARM_WRITECABS);
    spec.lineExpression = OrderParam(PARM_WRITELINS);
    spec.related =
        RelatedDefaultText(table, OrderParam(PARM_RELOPT), def != nullptr ? def->fieldCount : 0);
    spec.saved = OrderParam(PARM_SAVED);
    return spec;
}

// Positions the table on the order's header record.
StatusCode PositionOnHeader(u16 table, i32 number) {
    TempScope scope;
    RecordClear(table, 0);
    StatusCode status = FieldPut(table, kNumberField, StrFormat(16, "%d", number));
    if (status == 0) status = FieldPut(table, DictLineField(table), StrLit("0"));
    if (status != 0) return status;
    StrValue key = StrCopy(KeyText(table, kDocumentKey, RecordCopy(table, COPY_WORK)));
    DatCurrentKey(table, kDocumentKey);
    StatusCode found = DatFind(table, kDocumentKey, key, 0);
    return found >= USERCANCELED ? found : StatusCode{0};
}

// --- printing ---

// The order's ticket: DOCNAME$ printed on DEVICE$ for the records of the order, the
// parameters of the order screen (LIMITS$, INDEX%, ...) as the report's set.
StatusCode PrintOrder() {
    TempScope scope;
    ScreenDefinition* def = ScreenCurrentDefinition();
    StrValue document = StrTrim(OrderParam(PARM_DOCNAME), TrimBoth);
    if (document.length == 0) return 0;
    StrValue device = ReportDeviceText(OrderParam(PARM_DEVICE));
    StrValue sets = OrderParam(PARM_DOCSETS);
    u16 before = AreaCount(AREA_PARAMSETS);
    if (def != nullptr) AreaPush(AREA_PARAMSETS, def->params);
    StatusCode status = ReportModuleRun(1, device, document, sets, StrLit(""), StrLit(""));
    AreaTruncate(AREA_PARAMSETS, before);
    return status == USERCANCELED ? StatusCode{0} : status;
}

// After the status of a ticket that could not be printed, what it means for the order, in
// the words of message "0105": confirmed and saved (no longer open), its ticket not printed,
// and the Ticket report that prints it again.
void TellTicketNotPrinted() {
    TempScope scope;
    WinMessageBox(MessageText(StrLit("0105")), StrTrim(MessageText(StrLit("0008")), TrimBoth),
                  BOX_EXCLAMATION);
}

// Results below 122 are told with the texts of "0023" (5 "Bad Key", 6 "Repeated Key").
void TellResult(StatusCode result) {
    if (result == 0 || result >= USERCANCELED) {
        if (result != 0) ReportStatus(result);
        return;
    }
    TempScope scope;
    StrValue text = ListField(MessageText(StrLit("0023")), ',', result);
    WinMessageBox(text.length > 0 ? text : StatusText(result), StrLit(""), BOX_EXCLAMATION);
}

// The order screen closes as on a close request: its tables are given back, its screen and
// its window closed. (After Ok or Escape the screen layer lets the window go without asking
// the finish handler about the close, so the order layer closes it itself.)
void CloseOrderScreen() {
    WinHandle window = WinTop();
    ScreenDispatch(EVENT_CLOSE_REQUEST);
    if (WsIsWindow(window)) WsDestroyWindow(window);
}

// Every field's ALARM$ condition, as leaving the field would check it: Ok clicked leaves no
// field, and a date typed that is no day of the calendar would be written as no date at all.
// A refusal is told and the cursor goes to its field; 126 or an error, else 0.
StatusCode CheckHeaderFields() {
    ScreenDefinition* def = ScreenCurrentDefinition();
    return CheckFields(1, def != nullptr ? def->fieldCount : 0);
}

// Ok on the order screen: the order confirmed, closed and printed; the screen closes. An
// order without lines writes no document and so prints no ticket: the table stands on
// whichever record it stood on, and its ticket would be another order's.
StatusCode ConfirmAndClose() {
    u16 order = static_cast<u16>(WordGet(SV_USER01));
    const LineTable* lines = OrderAt(order);
    bool hasLines = lines != nullptr && lines->rowsInUse > 0;
    StatusCode status = CheckHeaderFields();
    if (status == BADUSERDATA) return 0;  // told: the screen stays for the field to be mended
    if (status == 0) status = ConfirmOrder();
    if (status != 0) {
        TellResult(status);
        return 0;  // the screen stays: confirm again or leave
    }
    CloseOrder(order);
    OrdersChanged();
    StatusCode printed = hasLines ? PrintOrder() : StatusCode{0};
    CloseOrderScreen();
    if (printed >= USERCANCELED) {
        ReportStatus(printed);
        TellTicketNotPrinted();
    }
    return 0;
}

}  // namespace

StatusCode ConfirmOrder() {
    u16 order = static_cast<u16>(WordGet(SV_USER01));
    LineTable* lines = OrderAt(order);
    if (lines == nullptr) return INTERNALERROR;
    if (lines->rowsInUse == 0) return 0;
    WordSet(SV_IER, RESULT_END);
    u16 table = DatCurrent();
    if (table == 0 || !DatIsOpen(table)) return FILENOTINIT;
    StatusCode status = RelatedLoad(table);
    i32 number = 0;
    if (status == 0) status = GiveNumber(*lines, table, &number);
    TempScope scope;
    if (status == 0) status = FieldPut(table, kNumberField, StrFormat(16, "%d", number));
    if (status == 0) status = DocumentWrite(*lines, SpecOf(table));
    if (status == 0) status = PositionOnHeader(table, number);
    return status;
}

StatusCode OrderFinish(u16 eventKind) {
    switch (eventKind) {
        case EVENT_BUTTON:
            return ConfirmAndClose();
        case EVENT_CLOSE_REQUEST:
            GiveBackTables();
            ScreenClose(-1);
            return RESULT_LET_CLOSE;
        case EVENT_ESCAPE:
            CloseOrderScreen();  // the order stays open
            return 0;
        default:
            return 0;
    }
}

StatusCode OrderProcess(StrValue parameters) {
    TempScope scope;
    StrValue labels = OrderLabels();
    if (labels.length == 0) {
        ReportStatus(OUTOFDATA);  // no open order
        return 0;
    }
    u16 choice = ChooseFromList(MessageText(StrLit(kChooseTitle)), labels, kChooseMode);
    if (choice == 0 || choice == kNotFound || choice > OrderCount()) return 0;
    u16 order = static_cast<u16>(choice - 1);
    WordSet(SV_USER01, static_cast<i16>(order));
    OrderTotal(order);
    StrValue label = OrderLabel(order);
    StrValue text = parameters.defined() ? StrTrim(parameters, TrimBoth) : StrLit("");
    if (StrEquals(text, StrLit("0"))) {
        if (WinConfirm(StrConcat(StrLit(kCancelQuestion), label)) != 1) return 0;
        CloseOrder(order);
        OrdersChanged();
        return 0;
    }
    OrderFinishHook.set(&OrderFinish);
    SetCurrentKey(label);
    StatusCode status;
    {
        ScreenParameterSet set(text);
        status = OpenScreenTables(text);
        if (status == 0) status = MantDialogOpen(StrCopy(text), kDialogFlags, -1);
    }
    if (status != 0) {
        GiveBackTables();
        return status;
    }
    RemoveRecordButtons(WinTop());
    WinSetTitle(WinTop(), label);
    ScreenInstance* inst = ScreenCurrentInstance();
    ScreenActionSet(ScreenActionWinDefault, inst != nullptr ? inst->finish : nullptr);
    status = PrepareHeader(DatCurrent());
    if (status != 0) ScreenDispatch(EVENT_CLOSE);
    return status;
}

void OrderEntryRegister() {
    OrderFinishHook.set(&OrderFinish);
}
