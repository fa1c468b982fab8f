// winopen.cpp - creating framework windows: WinCreate, WinOpen with its sizing, fitting,
// snapping and placement steps, WinShow, WinPlace, and the scroll bars of oversized windows.
#include <cstdlib>
#include <string>

#include "core/registers.h"
#include "core/reset.h"
#include "core/strhost.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/scroll.h"
#include "platform/winsys/window.h"
#include "ui/events.h"
#include "ui/geometry.h"
#include "ui/window.h"

namespace {

u32 gLastError = 0;

void ForgetLastError() {
    gLastError = 0;
}
const bool kLastErrorReset = ResetEnrol("window errors", ResetLayer::Ui, &ForgetLastError);

static_assert(WIN_DEFAULT_SIZE == WS_DEFAULT_SIZE, "a default size passes through unchanged");

// The room a window gets for a scroll bar: the bar itself and 8 pixels more, so that content
// laid out for the whole screen width is not cut by the bar.
constexpr int kBarRoom = WS_SCROLLBAR_SIZE + 8;
constexpr int kCascadeX = 100, kCascadeY = 60;

}  // namespace

// The window size for a client size.
WsSize WinWindowSize(u16 kind, WsSize client, bool menu) {
    WsSize cell = CharCell();
    if (FixedScreenSize().height != 0)
        return WsSize{client.width + cell.width,
                      client.height + WsMetric(WsMetricId::DialogFrameWidth) + cell.height};
    u32 style = WinKindStyle(kind == KIND_DIALOGX ? KIND_MANTDLG : KIND_MAIN);
    WsRect r = WsAdjustRect(WsRect{0, 0, client.width, client.height}, style, menu, 0);
    return WsSize{r.width(), r.height()};
}

namespace {

// Without the snap: too tall takes the screen height and room for a vertical bar,
// then too wide takes the screen width and room for a horizontal bar; each once.
WsSize Fit(WsSize size, WsSize screen) {
    if (size.height > screen.height) {
        size.height = screen.height;
        size.width += kBarRoom;
    }
    if (size.width > screen.width) {
        size.width = screen.width;
        size.height += kBarRoom;
    }
    return size;
}

// Within one cell of the screen in both directions the window is the screen.
WsSize FitOrSnap(WsSize size, WsSize screen) {
    WsSize cell = CharCell();
    if (std::abs(size.width - screen.width) < cell.width &&
        std::abs(size.height - screen.height) < cell.height)
        return screen;
    return Fit(size, screen);
}

// Where the new window goes. The first window goes where a window of the whole
// layout would be centred, whatever its own size (`layout` is that window's fitted size).
WsPoint Origin(u16 placement, WsSize layout, WsSize screen) {
    if (WinCount() == 0) {
        WsPoint p{(screen.width > layout.width ? screen.width - layout.width : 0) / 2,
                  (screen.height > layout.height ? screen.height - layout.height : 0) / 2};
        if (WordTest(SV_SCRSTAT, kScrstatStartModule))
            p = WsPoint{p.x + kCascadeX, p.y + kCascadeY};
        return p;
    }
    WsRect top = WsWindowRect(WinTop());
    WinHandle focus = WsFocus();
    if ((placement & PLACE_DROPDOWN) && focus && WsParent(focus)) {
        WsRect f = WsWindowRect(focus);
        WsPoint p{f.left + WsClientRect(focus).width(), f.top};
        i32 maxRow = WordGet(SV_WMAXROW);
        i32 limit = top.top + maxRow * CharCell().height;
        if (maxRow != 0 && p.y > limit) p.y = limit;
        return p;
    }
    return WsPoint{top.left + kCascadeX, top.top + kCascadeY};
}

// Inside the screen.
WsPoint Clamp(WsPoint p, WsSize size, WsSize screen) {
    int maxX = screen.width > size.width ? screen.width - size.width : 0;
    int maxY = screen.height > size.height ? screen.height - size.height : 0;
    return WsPoint{p.x < maxX ? p.x : maxX, p.y < maxY ? p.y : maxY};
}

}  // namespace

u32 WinLastError() {
    return gLastError;
}

WinHandle WinCreate(StrValue className, StrValue title, u32 style, i16 x, i16 y, u16 width,
                    u16 height, u16 id, WindowProc proc) {
    std::string cls = HostString(className);
    if (!WsClassExists(cls)) {
        // The first registration's procedure serves every later window of the class.
        if (!WsRegisterClass(WsClassInfo{cls, proc ? proc : WsDefaultProc,
                                         CLASS_HREDRAW | CLASS_VREDRAW, BRUSH_BUTTONFACE})) {
            gLastError = kClassRegistrationFailed;
            return 0;
        }
    }
    WinHandle top = WinTop();
    if ((style & STYLE_RUNTIME_MODAL) && top) WsEnableWindow(top, false);
    WsCreateParams p{cls,    HostString(title),
                     style,  EXSTYLE_DLGMODALFRAME,
                     x,      y,
                     width,  // WIN_DEFAULT_SIZE passes through as WS_DEFAULT_SIZE
                     height, top,
                     id};
    WinHandle window = WsCreateWindow(p);
    if (!window) {
        gLastError = WsLastError();
        return 0;
    }
    WinRegister(window, WIN_NO_SCREEN);
    return window;
}

WinHandle WinOpen(u16 kind, u16 placement, StrValue title, u16 id, i16 columns, i16 rows,
                  WindowProc proc) {
    TempScope scope;
    WsSize screen = ScreenSize();
    u32 style = WinKindStyle(kind);
    std::string cls = HostString(WinKindClass(kind, title));
    if (cls.empty()) return 0;  // no class name: no window
    WsSize content = WinWindowSize(kind, GridClientSize(columns, rows), id != 0);
    WsSize size = FitOrSnap(content, screen);
    // A window snapped to the screen is the screen: what it lacks of its content is less than
    // a cell, which the displays' character grid shows whole, so it takes no scroll bars.
    if (size.width == screen.width && size.height == screen.height &&
        (content.width != size.width || content.height != size.height))
        content = size;
    WsSize layout = FitOrSnap(WinWindowSize(kind, GridClientSize(-1, -1), id != 0), screen);
    WsPoint at = Clamp(Origin(placement, layout, screen), size, screen);
    u16 bars = WinSetScrollBars(0, content, size);
    if (bars & BARS_HORIZONTAL) style |= STYLE_HSCROLL;
    if (bars & BARS_VERTICAL) style |= STYLE_VSCROLL;
    StrValue clsValue = HostView(cls);
    WinHandle window =
        WinCreate(clsValue, title, style, static_cast<i16>(at.x), static_cast<i16>(at.y),
                  static_cast<u16>(size.width), static_cast<u16>(size.height), id, proc);
    if (!window) return 0;
    if (WinTop() == window)
        WinSetTopShowState(kind == KIND_MAXIMIZED ? SHOWSTATE_MAXIMIZED : SHOWSTATE_NORMAL);
    WinSetScrollBars(window, content, size);
    return window;
}

void WinShow() {
    WinHandle top = WinTop();
    if (!top) return;
    bool maximize = WinShowState(top) == SHOWSTATE_MAXIMIZED && FixedScreenSize().height == 0;
    WsShowWindow(top, maximize ? SHOW_MAXIMIZED : SHOW_NORMAL);
    WsUpdateWindow(top);
}

void WinPlace(u16 width, u16 height) {
    WinHandle top = WinTop();
    if (!top) return;
    WsSize screen = ScreenSize();
    WsRect r = WsWindowRect(top);
    int x = r.left, y = r.top;
    if (x + width > screen.width) x = screen.width > width ? screen.width - width : 0;
    if (y + height > screen.height) y = screen.height > height ? screen.height - height : 0;
    WsSize content{width, height};
    WsSize size = Fit(content, screen);
    WinSetScrollBars(top, content, size);
    WsSetWindowPos(top, x, y, size.width, size.height, POS_NOZORDER | POS_FRAMECHANGED);
}

u16 WinSetScrollBars(WinHandle window, WsSize content, WsSize visible) {
    WsSize cell = CharCell();
    WsSize c = content;
    // The bars take room themselves: two passes, the first with half a cell of tolerance.
    for (int threshold : {cell.width / 2, cell.width}) {
        if (c.width > visible.width + threshold) c.height = content.height + kBarRoom;
        if (c.height > visible.height + cell.height) c.width = content.width + kBarRoom;
    }
    u16 bars = 0;
    if (c.width > visible.width + cell.width) bars |= BARS_HORIZONTAL;
    if (c.height > visible.height + cell.height / 2) bars |= BARS_VERTICAL;
    if (window && (bars & BARS_HORIZONTAL)) {
        WsShowScrollBar(window, BAR_HORZ, true);
        WsSetScrollRange(window, BAR_HORZ, 0, c.width - visible.width);
    }
    if (window && (bars & BARS_VERTICAL)) {
        WsShowScrollBar(window, BAR_VERT, true);
        WsSetScrollRange(window, BAR_VERT, 0, c.height - visible.height);
    }
    return bars;
}

void WinScroll(WinHandle window, u32 message, WParam request) {
    int bar = message == MSG_VSCROLL ? BAR_VERT : BAR_HORZ;
    WsScrollInfo info = WsScrollBar(window, bar);
    WsSize cell = CharCell();
    int page = bar == BAR_VERT ? cell.height : cell.width;
    ScrollMessage s = ScrollMessage::From(request);
    int pos = info.pos;
    switch (s.request) {
        case SCROLL_LINEUP:
            pos -= 2;
            break;
        case SCROLL_LINEDOWN:
            pos += 2;
            break;
        case SCROLL_PAGEUP:
            pos -= page;
            break;
        case SCROLL_PAGEDOWN:
            pos += page;
            break;
        case SCROLL_THUMBTRACK:
            pos = info.trackPos;
            break;  // the bar's own, not cut to 16 bits
        case SCROLL_TOP:
            pos = info.min;
            break;
        case SCROLL_BOTTOM:
            pos = info.max;
            break;
        default:
            return;
    }
    pos = pos < info.min ? info.min : pos > info.max ? info.max : pos;
    int delta = info.pos - pos;
    WsScrollWindow(window, bar == BAR_HORZ ? delta : 0, bar == BAR_VERT ? delta : 0,
                   SCROLLWIN_CHILDREN | SCROLLWIN_INVALIDATE | SCROLLWIN_ERASE);
    WsSetScrollPos(window, bar, pos);
}
