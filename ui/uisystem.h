// uisystem.h - start and reset of the window manager, the display choice, and the
// registrations through which the screens receive window events.
#pragma once
#include "core/types.h"
#include "platform/winsys/types.h"

// What the screens register (all may stay empty).
struct ScreenHooks {
    // ScreenEvent(window, event) -> status.
    StatusCode (*eventDispatcher)(WinHandle window, u16 event) = nullptr;
    // ScreenSelect(n) -> the current instance number afterwards.
    u16 (*select)(u16 screen) = nullptr;
    // The current ScreenInstance number (0xFFFF when none).
    u16 (*current)() = nullptr;
};
void WinSetScreenHooks(const ScreenHooks& hooks);
const ScreenHooks& WinScreenHooks();
StatusCode WinScreenEvent(WinHandle window, u16 event);  // 0 when no dispatcher is registered

// Registers the message box with core (SetMessageBoxHook) so that ReportStatus and Assert
// show their boxes through the window manager. Call once at start-up, after CoreReset.
void WinSystemInit();
// Forgets every window, the table, the layout, the fonts and the fixed size (tests).
void WinSystemReset();

// Chooses the display from the UI option and feeds it the script (both as given on the
// command line; empty = default display, no script). 0, or 163 with the reason as the
// status detail.
StatusCode WinSelectDisplay(StrValue uiOption, StrValue scriptPath);
