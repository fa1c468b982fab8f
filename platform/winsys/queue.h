// queue.h - the message queue, sent messages, focus, timers, the clock and input delivery.
// One queue for the one thread; it is polled, never waited on.
#pragma once
#include <string_view>

#include "platform/winsys/constants.h"
#include "platform/winsys/types.h"

// --- messages ---
bool WsPostMessage(WinHandle window, uint32_t message, WParam w, LParam l);
LResult WsSendMessage(WinHandle window, uint32_t message, WParam w = 0, LParam l = 0);
void WsPostQuit(WinHandle window, int code);  // code in wParam

enum : uint32_t {
    PEEK_KEEP = 0,
    PEEK_REMOVE = 1,
    PEEK_NOINPUT = 2,  // do not ask the display for input when the queue is empty
};
// Takes the next message for the window and its descendants (all windows for 0); the quit
// message passes every filter. When the queue is empty, due timers are posted and (unless
// PEEK_NOINPUT) the display is asked once for input; input that has ended gives a quit message.
bool WsPeekMessage(Message& out, WinHandle filter, uint32_t flags);
void WsTranslateMessage(const Message& m);  // key downs that type a character post MSG_CHAR
LResult WsDispatchMessage(const Message& m);
size_t WsQueueLength();

// --- focus ---
WinHandle WsSetFocus(
    WinHandle window);  // the previous focus; refused (0) for windows without input
WinHandle WsFocus();
WinHandle WsActiveWindow();   // the top-level window holding the focus, else the top enabled one
bool WsKeyDown(uint16_t vk);  // the key's state as of the messages taken so far

// --- timers (ms) and the clock ---
// A timer procedure: its ticks are dispatched to it instead of to the window's procedure.
using WsTimerProc = void (*)(WinHandle window, uintptr_t id);
// At least 10 ms; setting a timer again (same window and id) replaces it.
bool WsSetTimer(WinHandle window, uintptr_t id, uint32_t milliseconds, WsTimerProc proc = nullptr);
bool WsKillTimer(WinHandle window, uintptr_t id);
uint64_t WsNow();
void WsUseVirtualClock(bool on);  // scripted runs: time moves only by WsAdvanceClock
void WsAdvanceClock(uint32_t milliseconds);
bool WsVirtualClock();

// --- input from the display ---
enum class WsMouseAction { Down, Up, DoubleClick, Move };
struct WsKeyInput {
    uint16_t vk = 0;
    bool shift = false;
    bool ctrl = false;
};
// A key pressed and released, with Shift and Ctrl around it; goes to the focused window.
bool WsDeliverKey(const WsKeyInput& key);
// A typed character (Windows-1252 byte); goes to the focused window.
bool WsDeliverChar(uint8_t ch);
// The left button at a screen position; goes to the window under the pointer.
bool WsDeliverMouse(WsMouseAction action, WsPoint screen);
WsPoint WsCursorPos();
// The deepest visible window at a screen position (0 for none).
WinHandle WsWindowAt(WsPoint screen);
