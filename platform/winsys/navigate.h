// navigate.h - moving the focus with the keyboard between the controls of a window: the tab
// order, the push button an arrow points at, and the control a window had the focus in last.
#pragma once
#include <cstdint>

#include "platform/winsys/types.h"

// The next (or, backward, the previous) control of the tab order of `from`'s top-level window,
// wrapping round: its visible, enabled controls with the tab-stop style, in creation order.
// 0 when the window has none; `from` itself when it is the only one.
WinHandle WsNextTabStop(WinHandle from, bool backward);

// The push button beside `from` (one of its siblings that takes the focus by Tab) in the direction
// of an arrow key (KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT): the nearest one that way, preferring the
// same column (or row); past the last one it wraps to the far end of the column (or row). 0 for a
// key that is no arrow.
WinHandle WsButtonToward(WinHandle from, uint16_t arrow);

// Tab, Shift+Tab and the arrows on a push button: the focus moves to the next control. True
// when the key was one of them (even when the focus had nowhere else to go).
bool WsNavigateFrom(WinHandle button, uint16_t vk, bool shift);

// The control inside top-level `window` that had the focus last, when it can take it again
// (0 otherwise), so that a window coming back to the top gives it back.
WinHandle WsLastFocusIn(WinHandle window);
