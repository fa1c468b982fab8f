// scroll.cpp - window scroll bars (range, page, position, track position, shown state) and
// scrolling a window's client area with its children.
#include "platform/winsys/scroll.h"

#include <algorithm>

#include "platform/winsys/constants.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window_record.h"

namespace {

// Stores the scroll bar values of each window and moves client contents by a pixel offset. The
// accessors share one lookup that gives null for an unknown window or a bar that is neither
// horizontal nor vertical; setters then change no bar, and reading gives default values. The range
// should be set before the position, because a position is cut to the range in force at that
// moment. Showing a bar works through the window's style, from which the client size is computed.
WsScrollInfo* BarOf(WinHandle window, int bar) {
    WsWindowRecord* r = WsFind(window);
    if (!r || (bar != BAR_HORZ && bar != BAR_VERT)) return nullptr;
    return &r->bars[bar];
}

}  // namespace

WsScrollInfo WsScrollBar(WinHandle window, int bar) {
    WsScrollInfo* b = BarOf(window, bar);
    return b ? *b : WsScrollInfo{};
}

void WsSetScrollRange(WinHandle window, int bar, int min, int max) {
    if (WsScrollInfo* b = BarOf(window, bar)) {
        b->min = min;
        // std::clamp needs its low bound not above its high one, so a range of 5 to 2 becomes 5 to
        // 5.
        b->max = std::max(min, max);
        b->pos = std::clamp(b->pos, b->min, b->max);
    }
}

void WsSetScrollPos(WinHandle window, int bar, int pos) {
    if (WsScrollInfo* b = BarOf(window, bar)) b->pos = std::clamp(pos, b->min, b->max);
    WsNotifyDisplay();
}

void WsSetScrollTrack(WinHandle window, int bar, int trackPos) {
    // Kept apart from pos and not clamped, so dragging can be recorded without moving the bar.
    if (WsScrollInfo* b = BarOf(window, bar)) b->trackPos = trackPos;
}

void WsSetScrollPage(WinHandle window, int bar, int page) {
    if (WsScrollInfo* b = BarOf(window, bar)) b->page = std::max(0, page);
}

void WsShowScrollBar(WinHandle window, int bar, bool show) {
    if (bar == BAR_BOTH) {
        WsShowScrollBar(window, BAR_HORZ, show);
        WsShowScrollBar(window, BAR_VERT, show);
        return;
    }
    WsScrollInfo* b = BarOf(window, bar);
    if (!b) return;
    b->shown = show;
    // The style bit makes WsNonClientInsets reserve room for the bar, so the client area shrinks
    // while it is shown.
    uint32_t bit = bar == BAR_HORZ ? STYLE_HSCROLL : STYLE_VSCROLL;
    uint32_t style = WsStyle(window);
    WsSetStyle(window, show ? (style | bit) : (style & ~bit));
}

void WsScrollWindow(WinHandle window, int dx, int dy, uint32_t flags) {
    WsWindowRecord* r = WsFind(window);
    if (!r) return;
    r->scrolled.x += dx;
    r->scrolled.y += dy;
    if (flags & SCROLLWIN_CHILDREN) {
        for (WinHandle k : r->children) {
            WsWindowRecord* kr = WsFind(k);
            if (!kr) continue;
            // Both edges move together, so the child keeps its size; with dy = -16 a top of 40
            // becomes 24.
            kr->rect = WsRect{kr->rect.left + dx, kr->rect.top + dy, kr->rect.right + dx,
                              kr->rect.bottom + dy};
            WsSendMessage(k, MSG_MOVE, 0, MakePointParam(kr->rect.left, kr->rect.top));
        }
    }
    if (flags & SCROLLWIN_INVALIDATE) WsInvalidate(window);
    WsNotifyDisplay();
}

WsPoint WsScrollOffset(WinHandle window) {
    return WsFieldOf(window, &WsWindowRecord::scrolled);
}

bool WsScrollTarget(int current, int page, int minimum, int maximum, ScrollMessage s, int* target) {
    switch (s.request) {
        case SCROLL_LINEUP:
            *target = current - 1;
            return true;
        case SCROLL_LINEDOWN:
            *target = current + 1;
            return true;
        // With current 2 and page 10 this gives -8; WsSetScrollPos would cut it to the range.
        case SCROLL_PAGEUP:
            *target = current - page;
            return true;
        case SCROLL_PAGEDOWN:
            *target = current + page;
            return true;
        case SCROLL_THUMBTRACK:
        case SCROLL_THUMBPOSITION:
            *target = s.position;
            return true;
        case SCROLL_TOP:
            *target = minimum;
            return true;
        case SCROLL_BOTTOM:
            *target = maximum;
            return true;
        default:
            return false;
    }
}
