// navigate.cpp - keyboard navigation between controls: the tab order of a top-level window,
// the push button in an arrow's direction, and the control a window had the focus in last.
#include "platform/winsys/navigate.h"

#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/winsys/queue.h"
#include "platform/winsys/window_record.h"

namespace {

bool IsPushButton(WinHandle w) {
    return WsClassName(w) == kButtonClass && !WsIsCheckBox(WsStyle(w));
}

bool TakesFocus(WinHandle w) {
    return (WsStyle(w) & STYLE_CHILD) && (WsStyle(w) & STYLE_TABSTOP) && WsAcceptsInput(w);
}

// Every descendant of `window`, parents before their children, in creation order.
void CollectTabStops(WinHandle window, std::vector<WinHandle>* out) {
    for (WinHandle k : WsChildren(window)) {
        if (TakesFocus(k)) out->push_back(k);
        CollectTabStops(k, out);
    }
}

struct Centre {
    int x = 0, y = 0;
};
Centre CentreOf(const WsRect& r) {
    return Centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// How far `to` lies from `from` along the arrow (negative or 0: not that way) and across it.
struct Offset {
    int along = 0, across = 0;
    bool overlaps = false;  // the two share a column (Up, Down) or a row (Left, Right)
};
Offset OffsetOf(const WsRect& from, const WsRect& to, uint16_t arrow) {
    Centre a = CentreOf(from), b = CentreOf(to);
    bool vertical = arrow == KEY_UP || arrow == KEY_DOWN;
    int sign = arrow == KEY_UP || arrow == KEY_LEFT ? -1 : 1;
    Offset o;
    o.along = sign * (vertical ? b.y - a.y : b.x - a.x);
    o.across = std::abs(vertical ? b.x - a.x : b.y - a.y);
    o.overlaps = vertical ? to.left < from.right && from.left < to.right
                          : to.top < from.bottom && from.top < to.bottom;
    return o;
}

}  // namespace

WinHandle WsNextTabStop(WinHandle from, bool backward) {
    std::vector<WinHandle> stops;
    CollectTabStops(WsTopLevelOf(from), &stops);
    if (stops.empty()) return 0;
    size_t n = stops.size(), at = n;
    for (size_t i = 0; i < n; ++i)
        if (stops[i] == from) at = i;
    if (at == n) return backward ? stops.back() : stops.front();
    return stops[backward ? (at + n - 1) % n : (at + 1) % n];
}

WinHandle WsButtonToward(WinHandle from, uint16_t arrow) {
    if (arrow != KEY_UP && arrow != KEY_DOWN && arrow != KEY_LEFT && arrow != KEY_RIGHT) return 0;
    WsRect here = WsWindowRect(from);
    // The nearest button that way; crossing over to another column weighs double.
    WinHandle best = 0;
    long bestScore = std::numeric_limits<long>::max();
    // Past the end: the farthest button the other way that shares the column (or row).
    WinHandle wrap = from;
    int wrapAlong = 0;
    for (WinHandle k : WsChildren(WsParent(from))) {
        if (k == from || !IsPushButton(k) || !TakesFocus(k)) continue;
        Offset o = OffsetOf(here, WsWindowRect(k), arrow);
        if (o.along > 0) {
            long score = long(o.along) + 2L * o.across;
            if (score < bestScore) best = k, bestScore = score;
        } else if (o.overlaps && o.along < wrapAlong) {
            wrap = k, wrapAlong = o.along;
        }
    }
    return best ? best : wrap;
}

bool WsNavigateFrom(WinHandle button, uint16_t vk, bool shift) {
    WinHandle to = 0;
    if (vk == KEY_TAB)
        to = WsNextTabStop(button, shift);
    else if (WinHandle toward = WsButtonToward(button, vk))
        to = toward;
    else
        return false;
    if (to && to != button) WsSetFocus(to);
    return true;
}

WinHandle WsLastFocusIn(WinHandle window) {
    WsWindowRecord* r = WsFind(window);
    if (!r || r->parent) return 0;
    WinHandle last = r->lastFocus;
    return last && WsIsDescendant(last, window) && last != window && WsAcceptsInput(last) ? last
                                                                                          : 0;
}
