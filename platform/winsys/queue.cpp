// queue.cpp - the event loop's machinery in one place: the message queue, sending and
// dispatch, the focus rules, timers and the clock, and the routing of display input.
//
// There is one queue for the one thread. Input from the display enters it only when a caller
// looks into an empty queue (WsPeekMessage without PEEK_NOINPUT), so each look lets the user
// act once; when the input has ended every such look answers a quit message, which ends every
// loop in turn and so the run. A disabled window (or one inside a disabled window) gets no input.
#include "platform/winsys/queue.h"

#include <chrono>

#include "platform/winsys/window_record.h"

namespace {

WsDisplay* gDisplay = nullptr;
WsSize gScreenCell{9, 19};
WsSize gScreenArea{0, 0};
WinHandle gMainWindow = 0;

bool Matches(const Message& m, WinHandle filter) {
    return m.code == MSG_QUIT || filter == 0 || WsIsDescendant(m.window, filter);
}

uint64_t RealNow() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

void PostDueTimers() {
    WsState& s = WsGlobal();
    uint64_t now = WsNow();
    for (WsTimer& t : s.timers) {
        if (t.due > now) continue;
        t.due = now + t.interval;
        bool pending = false;
        for (const Message& m : s.queue)
            if (m.code == MSG_TIMER && m.window == t.window && m.wParam == t.id) pending = true;
        if (!pending) s.queue.push_back(Message{t.window, MSG_TIMER, t.id, 0});
    }
}

bool TakeMatching(Message& out, WinHandle filter, bool remove) {
    auto& q = WsGlobal().queue;
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (!Matches(*it, filter)) continue;
        out = *it;
        if (remove) q.erase(it);
        return true;
    }
    return false;
}

void TrackKeys(const Message& m) {
    if (m.code == MSG_KEYDOWN) WsGlobal().keys[m.wParam & 0xff] = 1;
    if (m.code == MSG_KEYUP) WsGlobal().keys[m.wParam & 0xff] = 0;
}

// The first matching message after the timers that are due have posted theirs; a key taken
// out of the queue updates the key state.
bool TakeNext(Message& out, WinHandle filter, bool remove) {
    PostDueTimers();
    if (!TakeMatching(out, filter, remove)) return false;
    if (remove) TrackKeys(out);
    return true;
}

// The window that receives keys: the focus, or the active window when nothing has the focus.
WinHandle KeyTarget() {
    WinHandle focus = WsFocus();
    WinHandle target = focus ? focus : WsActiveWindow();
    return WsAcceptsInput(target) ? target : 0;
}

void PostKey(WinHandle target, uint32_t code, uint16_t vk) {
    LParam l = code == MSG_KEYUP ? static_cast<LParam>(0xC0000001u) : 1;
    WsPostMessage(target, code, vk, l);
}

char TypedChar(uint16_t vk, bool shift, bool ctrl) {
    if (ctrl) return vk == KEY_RBRACKET ? 29 : (vk >= 'A' && vk <= 'Z' ? char(vk - 'A' + 1) : 0);
    switch (vk) {
        case KEY_RETURN:
            return 13;
        case KEY_TAB:
            return 9;
        case KEY_ESCAPE:
            return 27;
        case KEY_BACK:
            return 8;
        case KEY_SPACE:
            return ' ';
        case KEY_RBRACKET:
            return shift ? '}' : ']';
        default:
            break;
    }
    if (vk >= 'A' && vk <= 'Z') return shift ? char(vk) : char(vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9' && !shift) return char(vk);
    return 0;
}

WinHandle Deepest(WinHandle window, WsPoint screen) {
    for (WinHandle k : [&] {
             auto kids = WsChildren(window);
             return std::vector<WinHandle>(kids.rbegin(), kids.rend());
         }()) {
        if (!WsIsVisible(k)) continue;
        if (WsWindowRect(k).contains(screen)) return Deepest(k, screen);
    }
    return window;
}

// A window that gets the focus back while it is still handling its arrival is not told again:
// its handler may have shown a box, which gives the focus back when it closes, and telling the
// window again would show the box again, without end.
void TellFocusArrived(WinHandle window, WinHandle old) {
    WsWindowRecord* r = WsFind(window);
    if (!r || r->takingFocus) return;
    r->takingFocus = true;
    WsSendMessage(window, MSG_SETFOCUS, old, 0);
    if ((r = WsFind(window))) r->takingFocus = false;
}

}  // namespace

// --- the display ---

void WsSetDisplay(WsDisplay* display) {
    gDisplay = display;
    WsGlobal().inputEnded = false;
}
WsDisplay* WsCurrentDisplay() {
    return gDisplay;
}
void WsSetScreenCell(int width, int height) {
    if (width > 0 && height > 0) gScreenCell = WsSize{width, height};
}
WsSize WsScreenCell() {
    return gScreenCell;
}
void WsSetScreenArea(int width, int height) {
    gScreenArea = width > 0 && height > 0 ? WsSize{width, height} : WsSize{0, 0};
}
WsSize WsScreenArea() {
    return gScreenArea;
}
void WsSetMainWindow(WinHandle window) {
    gMainWindow = window;
}
WinHandle WsMainWindow() {
    return WsFind(gMainWindow) ? gMainWindow : 0;
}

// --- messages ---

bool WsPostMessage(WinHandle window, uint32_t message, WParam w, LParam l) {
    if (window != 0 && !WsFind(window)) return false;
    WsGlobal().queue.push_back(Message{window, message, w, l});
    return true;
}

LResult WsSendMessage(WinHandle window, uint32_t message, WParam w, LParam l) {
    WsWindowRecord* r = WsFind(window);
    if (!r) return 0;
    return WsCallProc(r->proc, window, message, w, l);
}

void WsPostQuit(WinHandle window, int code) {
    WsGlobal().queue.push_back(Message{WsFind(window) ? window : 0, MSG_QUIT, WParam(code), 0});
}

bool WsPeekMessage(Message& out, WinHandle filter, uint32_t flags) {
    bool remove = (flags & PEEK_REMOVE) != 0;
    if (TakeNext(out, filter, remove)) return true;
    if (flags & PEEK_NOINPUT) return false;
    WsState& s = WsGlobal();
    if (!s.inputEnded) s.inputEnded = !(gDisplay && gDisplay->PollInput());
    if (TakeNext(out, filter, remove)) return true;
    if (!s.inputEnded) return false;
    out = Message{0, MSG_QUIT, 0, 0};
    return true;
}

void WsTranslateMessage(const Message& m) {
    if (m.code != MSG_KEYDOWN) return;
    char ch =
        TypedChar(static_cast<uint16_t>(m.wParam), WsKeyDown(KEY_SHIFT), WsKeyDown(KEY_CONTROL));
    if (ch == 0 || !WsFind(m.window)) return;
    // The character is the next message, ahead of anything queued after the key.
    WsGlobal().queue.push_front(Message{m.window, MSG_CHAR, static_cast<uint8_t>(ch), 1});
}

namespace {

// Input queued before its window was disabled (a modal window opened meanwhile) is dropped.
bool IsInput(uint32_t code) {
    return (code >= MSG_KEYDOWN && code <= MSG_CHAR) ||
           (code >= MSG_MOUSEMOVE && code <= MSG_LBUTTONDBLCLK);
}

// A tick of a timer that has its own procedure goes to that procedure.
bool DispatchToTimerProc(const Message& m) {
    for (const WsTimer& t : WsGlobal().timers)
        if (t.window == m.window && t.id == m.wParam && t.proc) {
            WsTimerProc proc = t.proc;  // the procedure may kill or set timers
            proc(m.window, m.wParam);
            return true;
        }
    return false;
}

}  // namespace

LResult WsDispatchMessage(const Message& m) {
    if (m.code == MSG_QUIT) return 0;
    if (IsInput(m.code) && WsInsideDisabled(m.window)) return 0;
    if (m.code == MSG_TIMER && DispatchToTimerProc(m)) return 0;
    return WsSendMessage(m.window, m.code, m.wParam, m.lParam);
}

size_t WsQueueLength() {
    return WsGlobal().queue.size();
}

void WsForgetQueued(WinHandle window) {
    WsState& s = WsGlobal();
    std::deque<Message> kept;
    for (const Message& m : s.queue)
        if (m.window != window || m.code == MSG_QUIT) kept.push_back(m);
    s.queue.swap(kept);
    std::erase_if(s.timers, [&](const WsTimer& t) { return t.window == window; });
    if (s.focus == window) s.focus = 0;
}

// --- focus ---

WinHandle WsSetFocus(WinHandle window) {
    WsState& s = WsGlobal();
    WinHandle old = s.focus;
    if (window != 0) {
        if (!WsFind(window) || WsInsideDisabled(window)) return 0;
    }
    if (old == window) return old;
    s.focus = window;
    if (old) WsSendMessage(old, MSG_KILLFOCUS, window, 0);
    if (window && s.focus == window) {
        // The focus activates its top-level window: it comes to the top of the z-order.
        WinHandle top = WsTopLevelOf(window);
        auto& z = s.zorder;
        std::erase(z, top);
        z.push_back(top);
        if (WsWindowRecord* t = WsFind(top); t && top != window) t->lastFocus = window;
        TellFocusArrived(window, old);
    }
    WsNotifyDisplay();
    return old;
}

WinHandle WsFocus() {
    WsState& s = WsGlobal();
    if (s.focus && !WsFind(s.focus)) s.focus = 0;
    return s.focus;
}

WinHandle WsActiveWindow() {
    if (WinHandle f = WsFocus()) return WsTopLevelOf(f);
    auto& z = WsGlobal().zorder;
    for (auto it = z.rbegin(); it != z.rend(); ++it)
        if (WsAcceptsInput(*it)) return *it;
    return 0;
}

bool WsKeyDown(uint16_t vk) {
    return WsGlobal().keys[vk & 0xff] != 0;
}

// --- timers and the clock ---

bool WsSetTimer(WinHandle window, uintptr_t id, uint32_t milliseconds, WsTimerProc proc) {
    if (!WsFind(window)) return false;
    // A shorter interval would tick on every look into the queue, which would never empty.
    constexpr uint32_t kShortest = 10;
    if (milliseconds < kShortest) milliseconds = kShortest;
    WsState& s = WsGlobal();
    for (WsTimer& t : s.timers)
        if (t.window == window && t.id == id) {
            t.interval = milliseconds;
            t.due = WsNow() + milliseconds;
            t.proc = proc;
            return true;
        }
    s.timers.push_back(WsTimer{window, id, milliseconds, WsNow() + milliseconds, proc});
    return true;
}

bool WsKillTimer(WinHandle window, uintptr_t id) {
    WsState& s = WsGlobal();
    size_t before = s.timers.size();
    std::erase_if(s.timers, [&](const WsTimer& t) { return t.window == window && t.id == id; });
    std::erase_if(s.queue, [&](const Message& m) {
        return m.code == MSG_TIMER && m.window == window && m.wParam == id;
    });
    return s.timers.size() != before;
}

uint64_t WsNow() {
    WsState& s = WsGlobal();
    return s.virtualClock ? s.clock : RealNow();
}

void WsUseVirtualClock(bool on) {
    WsState& s = WsGlobal();
    s.virtualClock = on;
    s.clock = 0;
}

void WsAdvanceClock(uint32_t milliseconds) {
    WsGlobal().clock += milliseconds;
}
bool WsVirtualClock() {
    return WsGlobal().virtualClock;
}

// --- input ---

bool WsDeliverKey(const WsKeyInput& key) {
    WinHandle target = KeyTarget();
    if (!target) return false;
    if (key.shift) PostKey(target, MSG_KEYDOWN, KEY_SHIFT);
    if (key.ctrl) PostKey(target, MSG_KEYDOWN, KEY_CONTROL);
    PostKey(target, MSG_KEYDOWN, key.vk);
    PostKey(target, MSG_KEYUP, key.vk);
    if (key.ctrl) PostKey(target, MSG_KEYUP, KEY_CONTROL);
    if (key.shift) PostKey(target, MSG_KEYUP, KEY_SHIFT);
    return true;
}

bool WsDeliverChar(uint8_t ch) {
    WinHandle target = KeyTarget();
    if (!target) return false;
    return WsPostMessage(target, MSG_CHAR, ch, 1);
}

WinHandle WsWindowAt(WsPoint screen) {
    auto& z = WsGlobal().zorder;
    for (auto it = z.rbegin(); it != z.rend(); ++it)
        if (WsIsVisible(*it) && WsWindowRect(*it).contains(screen)) return Deepest(*it, screen);
    return 0;
}

bool WsDeliverMouse(WsMouseAction action, WsPoint screen) {
    WsGlobal().cursor = screen;
    WinHandle target = WsWindowAt(screen);
    // The button comes up on the window it went down on, wherever it is released: a push
    // button pressed and left before the release is not clicked and no longer shows pressed.
    WinHandle& pressed = WsGlobal().pressed;
    if (action == WsMouseAction::Up) {
        if (pressed != 0 && WsFind(pressed) != nullptr) target = pressed;
        pressed = 0;
    }
    if (!target || !WsAcceptsInput(target)) return false;
    if (action == WsMouseAction::Down || action == WsMouseAction::DoubleClick) pressed = target;
    WsPoint origin = WsClientToScreen(target, WsPoint{0, 0});
    LParam at = MakePointParam(screen.x - origin.x, screen.y - origin.y);
    uint32_t code = MSG_MOUSEMOVE;
    if (action == WsMouseAction::Down) code = MSG_LBUTTONDOWN;
    if (action == WsMouseAction::Up) code = MSG_LBUTTONUP;
    if (action == WsMouseAction::DoubleClick) code = MSG_LBUTTONDBLCLK;
    return WsPostMessage(target, code, 0, at);
}

WsPoint WsCursorPos() {
    return WsGlobal().cursor;
}
