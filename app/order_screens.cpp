// order_screens.cpp - the parameters of the order screens, the parameter set of a dialog being
// opened, the buttons the order dialogs do without, and the rewrite after a change.
#include "app/app_internal.h"
#include "app/orders.h"
#include "app/session.h"
#include "core/lines.h"
#include "core/modparams.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "platform/winsys/window.h"
#include "screen/controls.h"
#include "screen/screen.h"

namespace {

constexpr u16 kTableField = 5;           // a module text names its table in field 5
constexpr u16 kRecordButtonsEnd = 3021;  // the record commands' buttons are 3000 .. 3020

}  // namespace

// A name present in the screen's own set wins even when its text is empty; the current parameter
// set is read only when the name is absent there or no screen is current.
StrValue OrderParam(u16 n) {
    TempScope scope;
    ScreenDefinition* def = ScreenCurrentDefinition();
    if (def != nullptr && ParamFind(def->params, ParamName(n), false).pos != kNotFound)
        return scope.Return(StrCopy(ScreenParam(n, 0)));
    return scope.Return(StrCopy(CurrentParamRaw(n, 0)));
}

ScreenParameterSet::ScreenParameterSet(StrValue dialogText) {
    TempScope scope;
    ModuleSpec spec = ParseModuleSpec(dialogText);
    StrValue file = FindKindFile(spec.name, KIND_PPN);
    if (file.length == 0) return;
    // Set only by a push that succeeded, so the destructor never pops a set that belongs to
    // someone else.
    pushed_ = PushParameterSet(file, KIND_PPN, StrFromInt(spec.number2)) == 0;
}

ScreenParameterSet::~ScreenParameterSet() {
    if (pushed_) PopParameterSet();
}

StrValue OrderTablesList(StrValue open, StrValue moduleText) {
    TempScope scope;
    StrValue list = StrTrim(open, TrimBoth);
    StrValue name = StrTrim(ListField(moduleText, ',', kTableField), TrimBoth);
    if (name.length == 0) return scope.Return(StrCopy(list));
    u16 items = ListFieldCount(list, ',');
    // Only the last item is compared, without its ';' option and by dictionary number. With
    // "A,B;1" open, table B leaves the list as it is, while table C gives "A,B;1,C;2".
    StrValue last = StrTrim(ListField(ListField(list, ',', items), ';', 1), TrimBoth);
    if (list.length > 0 && DictFileByName(last) == DictFileByName(name))
        return scope.Return(StrCopy(list));
    StrValue item = StrConcat(name, StrLit(";2"));  // exclusive
    return scope.Return(list.length > 0 ? StrJoin(list, StrLit(","), item) : item);
}

void RemoveRecordButtons(WinHandle window) {
    for (u16 id = ID_BUTTON_BAR; id < kRecordButtonsEnd; ++id)
        if (WinHandle button = WsChildById(window, id)) WsDestroyWindow(button);
}

u16 OrderDocumentTable() {
    TempScope scope;
    StrValue name =
        StrTrim(ListField(AreaGet(AREA_ORDERS, kMenuCallSlot), ',', kTableField), TrimBoth);
    u16 table = name.length > 0 ? DictFileByName(name) : 0;
    // A missing name, or one that gives no valid dictionary number, falls back to the current
    // table.
    return table != 0 && table <= DictFileCount() ? table : DatCurrent();
}

// A failed rewrite is reported but not returned: the change stays in memory and callers carry on.
void OrdersChanged() {
    StatusCode status = OrdersWrite();
    if (status != 0) ReportStatus(status);
}

// Stops at the first field that does not pass. Only BADUSERDATA moves the cursor and raises the
// refusal; other statuses are just returned. With last = 0, as when there is no screen definition,
// nothing is checked and the result is 0.
StatusCode CheckFields(u16 first, u16 last) {
    constexpr u16 kAlarmParam = 52;  // ALARM$: the leave-field conditions of the fields
    for (u16 n = first; n <= last; ++n) {
        StatusCode status = ScreenCheck(kAlarmParam, n);
        if (status == 0) continue;
        if (status == BADUSERDATA) {
            ScreenGoField(n);
            ScreenDispatch(EVENT_REFUSED);
        }
        return status;
    }
    return 0;
}
