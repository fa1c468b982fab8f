// winaction.cpp - the default window action of dialogs (first activation, help, Ok and Escape,
// close requests, refusals, the pending text) and finishing a screen: ON_CONFIRM$ or
// ON_CANCEL$, then its finish handler.
#include "core/status.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/evaluate.h"
#include "platform/winsys/controls.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "screen/screen_internal.h"
#include "screen/screenset.h"
#include "ui/window.h"

namespace {

// A button event carrying this argument confirms the screen in ByKind; the other button arguments
// fall through to BarButton.
constexpr u16 kOkArgument = 100;

// Gives an empty text when no definition is current, so callers can test the length or concatenate
// without a null check.
StrValue ParamText(u16 n) {
    ScreenDefinition* def = ScreenCurrentDefinition();
    return def != nullptr ? ScreenParamOf(*def, n) : StrLit("");
}

// The field keeps its handle after the window is gone, hence the WsIsWindow test; 0 stands for no
// screen, no current field or no live control.
WinHandle CurrentControl() {
    ScreenInstance* inst = ScreenCurrentInstance();
    ScreenField* f = inst != nullptr ? CurrentField(inst->currentField) : nullptr;
    return f != nullptr && WsIsWindow(f->control) ? f->control : 0;
}

// Event 95: the cursor goes to the first navigable field.
void FirstActivation() {
    ScreenInstance* inst = ScreenCurrentInstance();
    Assert(inst != nullptr, StrLit("ScreenActionWinDefault"));
    if (inst == nullptr) return;
    u16 first = ScreenNextField(0, 1);
    // Field 0 means no current field, which ApplyPendingText tests for, so kNotFound must not be
    // stored as it is.
    inst->currentField = first == kNotFound ? 0 : first;
    if (WinHandle control = CurrentControl()) WsSetFocus(control);
}

StatusCode Help() {
    ScreenInstance* inst = ScreenCurrentInstance();
    // An installed hook replaces the topic lookup entirely, and its status is the result.
    if (ScreenHelpHook) return ScreenHelpHook(ScreenCurrentNumber(), FieldHelpPosition());
    TempScope scope;
    StrValue topic = StrConcat(StrConcat(ParamText(PARM_HELP), StrLit(",")),
                               StrFromInt(static_cast<i16>(inst ? inst->currentField : 0)));
    return HelpTopicHook.call_or(0, topic);
}

// The pending text of area group 34: a value for the current field, then the variables
// whose fields are refreshed.
StatusCode ApplyPendingText() {
    if (AreaCount(AREA_SCREENTEXTS) == 0) return 0;
    TempScope scope;
    StrValue pending = AreaTake(AREA_SCREENTEXTS);
    ScreenInstance* inst = ScreenCurrentInstance();
    StatusCode status = 0;
    // The text has the form value:field;field. With "A$:QTY;PRICE", A$ is evaluated into the
    // current field, then QTY and PRICE are refreshed.
    StrValue value = ListField(pending, ':', 1);
    if (inst != nullptr && inst->currentField != 0 && value.length > 0) {
        StrValue v = EvaluateString(value);
        status = v.defined() ? ScreenPutValue(VALUE_UPDATE, inst->currentField, v) : StrStatus(v);
    }
    StrValue refresh = ListField(pending, ':', 2);
    u16 count = ListFieldCount(refresh, ';');
    // A failure in the value above or in one field ends the refresh, and that status is returned.
    for (u16 i = 1; status == 0 && i <= count; ++i) {
        u16 n = ScreenFieldByName(StrTrim(ListField(refresh, ';', i), TrimBoth));
        // An unknown field name is skipped without an error.
        if (n == 0) continue;
        StrValue v = ScreenGetValue(VALUE_UPDATE, n);
        status = v.defined() ? ScreenPutValue(VALUE_UPDATE, n, v) : StrStatus(v);
    }
    return status;
}

// A button of the bar: Page Up and Page Down refresh the current field's dependents.
StatusCode BarButton() {
    ScreenInstance* inst = ScreenCurrentInstance();
    i16 key = WordGet(SV_LASTKEY);
    if (inst == nullptr || (key != KEYCLASS_PGUP && key != KEYCLASS_PGDN)) return 0;
    ScreenField* f = CurrentField(inst->currentField);
    if (f == nullptr || !(f->flags & FIELD_UPDATE)) return 0;
    WordFlag(SV_SCRSTAT, SCRSTAT_REFRESHING, true);
    StatusCode status = ScreenDependents(VALUE_UPDATE, inst->currentField);
    // Cleared before the status is returned, so a failed refresh does not leave the flag set.
    WordFlag(SV_SCRSTAT, SCRSTAT_REFRESHING, false);
    return status;
}

StatusCode ByKind(EventCode event) {
    u16 kind = EventKind(event);
    if (kind == EVENT_HELP) return Help();
    // Must come before the general button case below, which would otherwise take the Ok button
    // too.
    if ((kind == EVENT_BUTTON && EventArgument(event) == kOkArgument) || kind == EVENT_ESCAPE)
        return ScreenFinish(kind == EVENT_ESCAPE ? EVENT_ESCAPE : EVENT_BUTTON);
    if (kind == EVENT_BUTTON) return BarButton();
    if (kind == EVENT_CLOSE_REQUEST) {
        ScreenInstance* inst = ScreenCurrentInstance();
        // Leaves at once, so ON_CANCEL$ and the finish handler do not run a second time.
        if (inst != nullptr && inst->finished) return RESULT_LET_CLOSE;  // closing after Ok
        // An accepting key is kept as the last key; any other becomes Escape. ScreenFinish takes
        // its cancel path in both cases.
        if (!IsAcceptingKey(WordGet(SV_LASTKEY))) WordSet(SV_LASTKEY, KEYCLASS_ESCAPE);
        return ScreenFinish(EVENT_CLOSE_REQUEST);
    }
    if (kind == EVENT_REFUSED) {
        ShowRefusal();
        return 0;
    }
    if (kind == EVENT_FOCUS) return ApplyPendingText();
    // Counted beforehand to tell whether the default action shows the refusal itself: 4 before and
    // 5 after means no second message.
    u32 shown = RefusalsShown();
    StatusCode status = ScreenDefaultActions(event);
    if (status == RESULT_FORM_COMPLETE) return ScreenActionWinDefault(EVENT_OK);
    if (status == BADUSERDATA) {
        if (RefusalsShown() == shown) ShowRefusal();
        return 0;
    }
    return status == RESULT_NOT_HANDLED ? 0 : status;
}

}  // namespace

// First focus and close are answered directly. Every other event goes through ByKind, and on
// success the focus returns to the current field's control.
StatusCode ScreenActionWinDefault(EventCode event) {
    if (event == EVENT_FIRST_FOCUS) {
        FirstActivation();
        return 0;
    }
    if (event == EVENT_CLOSE) {
        if (WinHandle top = WinTop()) WsSendMessage(top, MSG_CLOSE);
        return 0;
    }
    StatusCode status = ByKind(event);
    // A status holding only the RESULT_WRAPPED bit counts as success. The instance is looked up
    // afterwards because the event may have ended the screen.
    if ((status & ~RESULT_WRAPPED) == 0 && ScreenCurrentInstance() != nullptr) {
        WinHandle control = CurrentControl();
        // When the control already has the focus, nothing is reselected, so the user's caret and
        // selection stay.
        if (control != 0 && WsFocus() != control) {
            WsSetFocus(control);
            WsEditSelect(control, 0, -1);
        }
    }
    return status;
}

StatusCode ScreenFinish(u16 kind) {
    ScreenInstance* inst = ScreenCurrentInstance();
    if (inst == nullptr) return kind == EVENT_CLOSE_REQUEST ? RESULT_LET_CLOSE : RESULT_FINISHED;
    StatusCode status = 0;
    if (kind == EVENT_BUTTON) {
        WordSet(SV_LASTKEY, KEYCLASS_ENTER);
        TempScope scope;
        status = ScreenBack(ParamText(PARM_ON_CONFIRM), BACK_STORE);
    } else {
        TempScope scope;
        StrValue cancel = ParamText(PARM_ON_CANCEL);
        // Without an ON_CANCEL$ text the status stays 0 and cancelling succeeds.
        if (cancel.length > 0) status = EvaluateForStatus(cancel);
    }
    // Stored before the finish handler runs, so the handler can read it. Escape and close requests
    // store 0 even when ON_CANCEL$ failed.
    inst->confirmStatus = kind == EVENT_BUTTON ? status : StatusCode{0};
    ScreenFinishHandler finish = inst->finish;
    // The handler runs even after a failed expression, but then its result is dropped and the
    // screen is not marked finished.
    StatusCode handled = finish != nullptr ? finish(kind) : 0;
    if (status != 0) return status;
    if (finish != nullptr) {
        // The instance is fetched again because the handler may have closed the screen. A result
        // of 128 or more does not mark it finished, even with the close bit set.
        if ((inst = ScreenCurrentInstance()) != nullptr && handled < 128 &&
            (handled & RESULT_CLOSE_BIT))
            inst->finished = true;
        return handled;
    }
    if ((inst = ScreenCurrentInstance()) != nullptr) inst->finished = true;
    return kind == EVENT_CLOSE_REQUEST ? RESULT_LET_CLOSE : RESULT_FINISHED;
}
