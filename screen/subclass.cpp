// subclass.cpp - the keyboard behaviour of field controls: the edit subclass (key classes and
// their events, Shift and Ctrl, the capture mode after Ctrl+]) and the check-box subclass.
#include "core/reset.h"
#include "core/strarea.h"
#include "core/tempstack.h"
#include "formats/types.h"
#include "platform/winsys/constants.h"
#include "platform/winsys/controls.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "screen/controls.h"
#include "screen/screen_internal.h"

namespace {

enum : u8 { KEYSTATE_SHIFT = 1, KEYSTATE_CTRL = 2, KEYSTATE_CAPTURE = 4 };
constexpr u16 kCaptureCapacity = 32;
constexpr u8 kCaptureStart = 29;  // Ctrl+]

struct SubclassState {
    WindowProc previous[4] = {};  // by kind: the procedure the controls had before
    u8 keyState = 0;              // shared by every edit: one window is active at a time
    char capture[kCaptureCapacity] = {};
    u16 captureLength = 0;
};
SubclassState gState;

void SubclassReset() {
    gState = SubclassState{};
}
const bool kSubclassReset = ResetEnrol("control subclasses", ResetLayer::Screen, &SubclassReset);

LResult Previous(u16 kind, WinHandle w, u32 m, WParam wp, LParam lp) {
    return WsCallProc(gState.previous[kind], w, m, wp, lp);
}

u8 Modifiers() {
    return gState.keyState & (KEYSTATE_SHIFT | KEYSTATE_CTRL);
}

// A key that is not a modifier, outside capture mode: its class becomes _LASTKEY and every
// class but "other" is turned into its event instead of reaching the edit.
bool EditKey(WinHandle w, u16 vk) {
    u16 keyClass = KeyClassOf(vk);
    if (vk == KEY_TAB && Modifiers() == KEYSTATE_SHIFT) keyClass = KEYCLASS_SHIFTTAB;
    if (vk == KEY_END && Modifiers() == KEYSTATE_CTRL) keyClass = KEYCLASS_CTRLEND;
    WordSet(SV_LASTKEY, static_cast<i16>(keyClass));
    if (keyClass == KEYCLASS_OTHER) return true;
    EventCode event = KeyEvent(keyClass);
    if (event != 0) {
        gState.keyState &= static_cast<u8>(~KEYSTATE_CTRL);
        ScreenEvent(w, event);
    }
    return false;
}

// A character typed in capture mode; a control character ends the capture.
bool Captured(u8 ch) {
    if (ch >= ' ') {
        if (gState.captureLength + 1u < kCaptureCapacity)
            gState.capture[gState.captureLength++] = static_cast<char>(ch);
        return false;
    }
    gState.capture[gState.captureLength] = 0;
    AreaPush(AREA_RESULTS, StrValue{gState.capture, gState.captureLength});
    gState.captureLength = 0;
    return true;
}

LResult EditSubclass(WinHandle w, u32 m, WParam wp, LParam lp) {
    switch (m) {
        case MSG_SETFOCUS:
            if (ScreenEvent(w, EVENT_FOCUS) == BADUSERDATA) return 0;
            break;
        case MSG_KILLFOCUS:
            ScreenEvent(w, EVENT_FOCUS_LOST);
            break;
        case MSG_KEYDOWN: {
            u16 vk = static_cast<u16>(wp);
            if (vk == KEY_SHIFT || vk == KEY_CONTROL) {
                gState.keyState |= vk == KEY_SHIFT ? KEYSTATE_SHIFT : KEYSTATE_CTRL;
                break;
            }
            if (gState.keyState & KEYSTATE_CAPTURE) break;
            if (!EditKey(w, vk)) return 0;
            break;
        }
        case MSG_KEYUP:
            if (wp == KEY_SHIFT) gState.keyState &= static_cast<u8>(~KEYSTATE_SHIFT);
            if (wp == KEY_CONTROL) gState.keyState &= static_cast<u8>(~KEYSTATE_CTRL);
            break;
        case MSG_CHAR:
            if (wp == kCaptureStart) {
                gState.keyState |= KEYSTATE_CAPTURE;
            } else if ((gState.keyState & KEYSTATE_CAPTURE) && Captured(static_cast<u8>(wp))) {
                gState.keyState &= static_cast<u8>(~KEYSTATE_CAPTURE);
                ScreenEvent(w, EVENT_CAPTURED);
            }
            break;
        default:
            break;
    }
    return Previous(SUBCLASS_EDIT, w, m, wp, lp);
}

LResult CheckBoxSubclass(WinHandle w, u32 m, WParam wp, LParam lp) {
    if (m == MSG_KILLFOCUS) {
        ScreenEvent(w, EVENT_FOCUS_LOST);
    } else if (m == MSG_KEYDOWN) {
        u16 keyClass = KeyClassOf(static_cast<u16>(wp));
        if (keyClass == KEYCLASS_ENTER || keyClass == KEYCLASS_ESCAPE || keyClass == KEYCLASS_TAB)
            ScreenEvent(w, KeyEvent(keyClass));
        else if (wp == KEY_SPACE)
            ToggleCheck(w);
    } else if (m == MSG_LBUTTONDOWN || m == MSG_LBUTTONDBLCLK) {
        ToggleCheck(w);  // the second press of a quick pair is a press too
    }
    return Previous(SUBCLASS_CHECKBOX, w, m, wp, lp);
}

}  // namespace

void SubclassControl(WinHandle control, u16 kind) {
    if (WordTest(SV_COMPAT, COMPAT_NO_SUBCLASS)) return;
    WindowProc proc = kind == SUBCLASS_EDIT       ? EditSubclass
                      : kind == SUBCLASS_CHECKBOX ? CheckBoxSubclass
                                                  : nullptr;
    if (proc == nullptr || !WsIsWindow(control)) return;
    WindowProc old = WsSetProc(control, proc);
    if (old != proc) gState.previous[kind] = old;
}

void ToggleCheck(WinHandle control) {
    if (WsSendMessage(control, BUTTON_GETCHECK) == CHECK_ON) {
        WsSendMessage(control, BUTTON_SETCHECK, CHECK_OFF);
        WsSetText(control, "");
        return;
    }
    WsSendMessage(control, BUTTON_SETCHECK, CHECK_ON);
    TempScope scope;
    StrValue yes = DisplayForm('L', StrLit("1"), 1);
    WsSetText(control, yes.defined() ? std::string_view(yes.text, yes.length) : "");
}
