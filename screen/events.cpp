// events.cpp - events reaching a screen: ScreenEvent (the entry point of every window
// procedure: focus changes, committing a control's text, closing on request), ScreenDispatch
// (the action handler or the default field navigation) and the refusal notice.
#include "core/reset.h"
#include "core/status.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "platform/winsys/controls.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "screen/screen_internal.h"
#include "screen/screenset.h"
#include "ui/window.h"

namespace {

// Refusals are shown once per outer event: a refused move dispatches event 30, whose handler
// shows the message; the statuses that carry the refusal back up are not shown again.
struct RefusalState {
    u32 shown = 0;
    bool dispatched = false;
};
RefusalState gRefusal;

void RefusalReset() {
    gRefusal = RefusalState{};
}
const bool kRefusalReset = ResetEnrol("screen refusals", ResetLayer::Screen, &RefusalReset);

ScreenField* ControlField(WinHandle control) {
    u16 id = WsId(control);
    if (WsParent(control) == 0 || id < ID_FIELD_FIRST || id > ID_FIELD_LAST) return nullptr;
    return CurrentField(static_cast<u16>(id - ID_FIELD_FIRST + 1));
}

// The default actions of a screen without an action handler (and of the handlers that pass
// an event on).
StatusCode DefaultActions(EventCode event) {
    ScreenInstance* inst = ScreenCurrentInstance();
    u16 current = inst != nullptr ? inst->currentField : 0;
    u16 next = kNotFound;
    StatusCode status = 0;
    switch (event) {
        case EVENT_NEXT:
        case EVENT_DOWN:
            next = ScreenNextField(current, 1);
            if (next == kNotFound) {
                status = current != 0 ? ScreenCheck(PARM_ALARM, current) : 0;
                if (status == 0) return RESULT_FORM_COMPLETE;
            }
            break;
        case EVENT_PREVIOUS:
        case EVENT_UP:
            next = ScreenNextField(current, -1);
            break;
        case EVENT_RESTORE:
            if (current == 0) return 0;
            {
                TempScope scope;
                StrValue previous = StrCopy(ScreenRawValue(current, BUFFER_PREVIOUS));
                status = ScreenPutValue(VALUE_UPDATE, current, previous);
            }
            break;
        case EVENT_COMPLETE:
            return RESULT_FORM_COMPLETE;
        default:
            return RESULT_NOT_HANDLED;
    }
    if (status == 0 && next != kNotFound) status = ScreenGoField(next);
    if (status == BADUSERDATA) DispatchRefusal();
    return status;
}

}  // namespace

void DispatchRefusal() {
    if (gRefusal.dispatched) return;
    gRefusal.dispatched = true;
    ScreenDispatch(EVENT_REFUSED);
}

void ShowRefusal() {
    ++gRefusal.shown;
    ReportStatus(BADUSERDATA);
}

u32 RefusalsShown() {
    return gRefusal.shown;
}

StatusCode ScreenDispatch(EventCode event) {
    ScreenInstance* inst = ScreenCurrentInstance();
    if (inst == nullptr || inst->action == nullptr) return DefaultActions(event);
    StatusCode status = inst->action(event);
    return status < USERCANCELED ? static_cast<StatusCode>(status & ~2u) : status;
}

StatusCode ScreenDefaultActions(EventCode event) {
    return DefaultActions(event);
}

StatusCode CommitControl(WinHandle control) {
    if (WordGet(SV_LASTKEY) == KEYCLASS_ESCAPE) return 0;
    ScreenField* f = ControlField(control);
    if (f == nullptr) return 0;
    TempScope scope;
    u16 id = WsId(control);
    StrValue text = FieldControlRead(WsParent(control), id);
    if (!text.defined()) return StrStatus(text) >= 128 ? StrStatus(text) : 0;
    return ScreenPutValue(VALUE_UPDATE, static_cast<u16>(id - ID_FIELD_FIRST + 1), text);
}

namespace {

// Focus arrives at a field control: the field being left is checked first.
StatusCode FocusArrives(WinHandle control) {
    ScreenInstance* inst = ScreenCurrentInstance();
    u16 n = static_cast<u16>(WsId(control) - ID_FIELD_FIRST + 1);
    StatusCode status = 0;
    if (inst != nullptr && inst->currentField != 0 && inst->currentField != n)
        status = ScreenCheck(PARM_ALARM, inst->currentField);
    if (status == BADUSERDATA) {
        // The cursor stays in the field being left, and so does the focus: it goes back there
        // before the notice opens, since closing the notice gives the focus back to whatever
        // had it, and this control would be checked (and refused) again, without end.
        ScreenField* left = CurrentField(inst->currentField);
        if (left != nullptr && WsIsWindow(left->control) && WsFocus() != left->control)
            WsSetFocus(left->control);
        DispatchRefusal();
        return status;
    }
    ScreenField* f = ControlField(control);
    if (f == nullptr || f->editMode == EDITMODE_READONLY) return 0;
    if (WsFocus() != control) WsSetFocus(control);
    inst = ScreenCurrentInstance();
    if (inst != nullptr && inst->currentField != n) ScreenGoField(n);
    WsEditSelect(control, 0, -1);
    return ScreenDispatch(EVENT_FIELD_ENTERED);
}

StatusCode OtherEvent(EventCode event) {
    if (IsNavigationKey(WordGet(SV_LASTKEY))) {
        WinHandle focus = WsFocus();
        if (focus != 0 && ControlField(focus) != nullptr) {
            StatusCode committed = CommitControl(focus);
            if (committed != 0) return committed;
        }
    }
    StatusCode status = ScreenDispatch(event);
    if (status < 128 && (status & RESULT_CLOSE_BIT)) {
        if (WinHandle top = WinTop()) WsSendMessage(top, MSG_CLOSE);
        status = static_cast<StatusCode>(status & ~0x1Cu);
    }
    return status;
}

}  // namespace

StatusCode ScreenEvent(WinHandle window, EventCode event) {
    RefusalState outer = gRefusal;
    gRefusal.dispatched = false;
    u32 shownBefore = gRefusal.shown;
    // A screen without an action handler does not handle most events: that is no error.
    ScreenInstance* inst = ScreenCurrentInstance();
    bool handlerless = inst == nullptr || inst->action == nullptr;
    StatusCode status = 0;
    bool isControl = window != 0 && WsParent(window) != 0;
    if (event == EVENT_FOCUS && isControl) {
        if (ControlField(window) != nullptr) status = FocusArrives(window);
    } else if (event == EVENT_FOCUS) {
        status = ScreenDispatch(EVENT_FOCUS);
    } else if (event == EVENT_FOCUS_LOST) {
        if (isControl && !IsNavigationKey(WordGet(SV_LASTKEY))) status = CommitControl(window);
    } else {
        status = OtherEvent(event);
    }
    bool refusalShown = gRefusal.shown != shownBefore;
    bool quiet =
        (status == BADUSERDATA && refusalShown) || (status == RESULT_NOT_HANDLED && handlerless);
    if (status >= USERCANCELED && !quiet) ReportStatus(status);
    gRefusal.dispatched = outer.dispatched;
    return status;
}
