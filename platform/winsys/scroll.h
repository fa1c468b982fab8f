// scroll.h - the scroll bars of a window and scrolling its client area.
// A bar's range, page and position are kept per window; showing a bar sets its style bit.
#pragma once
#include "platform/winsys/types.h"

struct WsScrollInfo {
    int min = 0, max = 0, page = 0, pos = 0, trackPos = 0;
    bool shown = false;
};
WsScrollInfo WsScrollBar(WinHandle window, int bar);
void WsSetScrollRange(WinHandle window, int bar, int min, int max);
void WsSetScrollPos(WinHandle window, int bar, int pos);
void WsSetScrollTrack(WinHandle window, int bar, int trackPos);
void WsSetScrollPage(WinHandle window, int bar, int page);
void WsShowScrollBar(WinHandle window, int bar, bool show);  // bar may be BAR_BOTH
// Moves the client contents by dx, dy (with SCROLLWIN_CHILDREN the child windows too).
void WsScrollWindow(WinHandle window, int dx, int dy, uint32_t flags);
WsPoint WsScrollOffset(WinHandle window);  // total scrolled so far
// Where a scroll request moves a position that scrolls by `page` between minimum and maximum
// (not clamped): a line, a page, the thumb's place, either end. False, and `target` left as
// it is, for a request that moves nothing.
bool WsScrollTarget(int current, int page, int minimum, int maximum, ScrollMessage s, int* target);
