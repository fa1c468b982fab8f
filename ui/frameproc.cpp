// frameproc.cpp - FrameWindowProc, the base procedure of framework windows: it keeps the
// WindowTable in step with destruction and activation, closes on Escape and turns the serial
// poller's private message into a screen event. The default procedure always runs after it.
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "ui/events.h"
#include "ui/uisystem.h"
#include "ui/window.h"

namespace {

enum : u16 { EVENT_FOCUS = 91, EVENT_FIRST_FOCUS = 95, EVENT_SERIAL = 23 };

void Activated(WinHandle window) {
    u16 screen = WinScreenOf(window);
    const ScreenHooks& hooks = WinScreenHooks;
    if (screen != WIN_NO_SCREEN && hooks.select && hooks.select(screen) == screen)
        WinRegister(window, screen);
    u16 event = WinAttachToCurrentScreen(window) ? EVENT_FIRST_FOCUS : EVENT_FOCUS;
    WinScreenEvent(window, event);
}

}  // namespace

LResult FrameWindowProc(WinHandle window, u32 message, WParam wParam, LParam lParam) {
    switch (message) {
        case MSG_DESTROY:
            if (WinUnregister(window)) WinPostQuit(window);
            break;
        case MSG_SETFOCUS:
            Activated(window);
            break;
        case MSG_KEYDOWN:
            if (wParam == KEY_ESCAPE) WsSendMessage(window, MSG_CLOSE);
            break;
        case MSG_SERIAL_POLL:
            WinScreenEvent(window, static_cast<u16>((wParam << 8) | EVENT_SERIAL));
            break;
        default:
            break;
    }
    return WsDefaultProc(window, message, wParam, lParam);
}
