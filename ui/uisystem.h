// uisystem.h - start and reset of the window manager, the display choice, and the hooks
// through which the screens receive window events.
#pragma once
#include "core/hooks.h"
#include "core/types.h"
#include "platform/winsys/types.h"

// What the screens set (all may stay empty).
struct ScreenHooks {
    // ScreenEvent(window, event) -> status.
    Hook<StatusCode(WinHandle window, u16 event)> eventDispatcher{"screens: window event"};
    // ScreenSelect(n) -> the current instance number afterwards.
    Hook<u16(u16 screen)> select{"screens: select"};
    // The current ScreenInstance number (WIN_NO_SCREEN when none).
    Hook<u16()> current{"screens: current"};
};
inline ScreenHooks WinScreenHooks;
StatusCode WinScreenEvent(WinHandle window, u16 event);  // 0 when no dispatcher is set

// Sets the message-box hook of core so that ReportStatus and Assert show their boxes
// through the window manager. Call once at start-up, after RuntimeReset.
void WinSystemInit();
// Forgets every window, the table, the layout, the fonts and the fixed size (part of
// RuntimeReset).
void WinSystemReset();

// Chooses the display from the UI option and feeds it the script (both as given on the
// command line; empty = default display, no script). 0, or 163 with the reason as the
// status detail.
StatusCode WinSelectDisplay(StrValue uiOption, StrValue scriptPath);
