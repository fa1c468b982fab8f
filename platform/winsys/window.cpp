// window.cpp - window records and classes: creation, destruction, state, geometry and text.
// Records are found by handle every time, so a procedure may destroy its own window safely.
#include <algorithm>
#include <cctype>

#include "platform/winsys/navigate.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window_record.h"

namespace {

// Keeps the table of windows and their classes, and carries out creation, showing, moving,
// enabling, painting and destruction. Creation copies the procedure and describe function from a
// class into a new record, and messages then tell the procedure of changes, with WsDefaultProc
// storing text and font. Children hang from a parent and use its client coordinates; top-level
// windows stand in the z-order and may have an owner. Links between windows are handles, so a
// record must be looked up again after a message, whose procedure may have destroyed it. Hiding,
// disabling or destroying a window also takes the focus from its subtree.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Built-in classes are registered before the search, so a lookup finds them even when nothing else
// has run, and their names count as taken. Case is ignored.
WsClassRecord* FindClass(std::string_view name) {
    WsRegisterBuiltins();
    for (auto& c : WsGlobal().classes)
        if (SameName(c.info.name, name)) return &c;
    return nullptr;
}

bool IsChild(const WsWindowRecord& r) {
    return (r.style & STYLE_CHILD) != 0;
}

WsSize DefaultSize(bool child) {
    return child ? WsSize{100, 20} : WsSize{400, 300};
}

// Links a new record into its parent's children or the z-order of top-level windows.
void Link(WsWindowRecord& r) {
    if (IsChild(r)) {
        if (WsWindowRecord* p = WsFind(r.parent)) p->children.push_back(r.handle);
    } else {
        WsGlobal().zorder.push_back(r.handle);
    }
}

// Must run while the record is still in the table, since it reads the handle and parent from it.
// Dropping from both lists is harmless, as removing an absent handle changes nothing.
void Unlink(WsWindowRecord& r) {
    auto drop = [&](std::vector<WinHandle>& v) {
        v.erase(std::remove(v.begin(), v.end(), r.handle), v.end());
    };
    if (WsWindowRecord* p = WsFind(r.parent)) drop(p->children);
    drop(WsGlobal().zorder);
}

// Sends the destroy message to a window and then to its children, parents first.
void SendDestroy(WinHandle window) {
    WsSendMessage(window, MSG_DESTROY);
    // The procedure may have erased the window or changed its children during MSG_DESTROY, so the
    // record is fetched afresh and the child list is copied before the loop.
    WsWindowRecord* r = WsFind(window);
    if (!r) return;
    std::vector<WinHandle> kids = r->children;
    for (WinHandle k : kids) {
        // The mark makes a WsDestroyWindow call on this child, from within its own MSG_DESTROY,
        // return at once instead of starting a second destruction.
        if (WsWindowRecord* kr = WsFind(k)) kr->destroying = true;
        SendDestroy(k);
    }
}

// Removes the subtree from the bottom up, without messages: each child can still find its parent's
// record when it unlinks itself. The child list is copied because every nested call shortens the
// original.
void Erase(WinHandle window) {
    WsWindowRecord* r = WsFind(window);
    if (!r) return;
    std::vector<WinHandle> kids = r->children;
    for (WinHandle k : kids) Erase(k);
    WsForgetQueued(window);
    Unlink(*r);
    WsGlobal().windows.erase(window);
}

// Tab or an arrow on a top-level window that holds the focus itself: the focus goes to its
// first control (the last one for Shift+Tab, Up and Left), so the keyboard reaches its buttons.
void EnterControls(WinHandle window, uint16_t vk) {
    // Shift reverses Tab only; for the arrows the key alone gives the direction.
    bool backward = (vk == KEY_TAB && WsKeyDown(KEY_SHIFT)) || vk == KEY_UP || vk == KEY_LEFT;
    if (vk != KEY_TAB && vk != KEY_UP && vk != KEY_DOWN && vk != KEY_LEFT && vk != KEY_RIGHT)
        return;
    if (WinHandle to = WsNextTabStop(window, backward)) WsSetFocus(to);
}

}  // namespace

WsState& WsGlobal() {
    static WsState state;
    return state;
}

// The pointer stays valid while other windows come and go, because the table holds each record
// through its own allocation, but it dies with the window itself.
WsWindowRecord* WsFind(WinHandle window) {
    if (window == 0) return nullptr;
    auto& w = WsGlobal().windows;
    auto it = w.find(window);
    return it == w.end() ? nullptr : it->second.get();
}

// A window counts as its own descendant, and the climb follows parents, not owners. For handle 0
// the result is false, so callers can pass WsFocus() without checking that there is a focus.
bool WsIsDescendant(WinHandle window, WinHandle ancestor) {
    for (WsWindowRecord* r = WsFind(window); r; r = WsFind(r->parent))
        if (r->handle == ancestor) return true;
    return false;
}

void WsNotifyDisplay() {
    if (WsDisplay* d = WsCurrentDisplay()) d->Invalidate();
}

void WsNotifyParent(WinHandle control, uint16_t notification) {
    WsWindowRecord* r = WsFind(control);
    if (!r || !r->parent) return;
    // The identifier takes the low word and the notification the high one: id 5 with notification
    // 2 is sent as wParam 0x20005. Windows without a parent are skipped above.
    CommandMessage c{r->id, notification, control};
    WsSendMessage(r->parent, MSG_COMMAND, c.wParam(), c.lParam());
}

// --- classes ---

bool WsRegisterClass(const WsClassInfo& info) {
    if (info.name.empty() || FindClass(info.name)) return false;
    // Classes registered here have no describe function, so WsDescribe shows their windows by
    // their text alone.
    WsGlobal().classes.push_back(WsClassRecord{info, nullptr});
    return true;
}

bool WsClassExists(std::string_view name, WsClassInfo* out) {
    WsClassRecord* c = FindClass(name);
    if (c && out) *out = c->info;
    return c != nullptr;
}

void WsRegisterBuiltins() {
    WsState& s = WsGlobal();
    if (s.builtinsRegistered) return;
    // The classes are pushed directly rather than through WsRegisterClass, whose name check would
    // come back here. The flag lives in the shared state, so WsReset clears it and the next lookup
    // registers them again.
    s.builtinsRegistered = true;
    s.classes.push_back({{kButtonClass, WsButtonProc, 0, BRUSH_BUTTONFACE}, WsButtonView});
    s.classes.push_back({{kEditClass, WsEditProc, 0, BRUSH_WHITE}, WsEditView});
    s.classes.push_back({{kStaticClass, WsStaticProc, 0, BRUSH_BUTTONFACE}, WsStaticView});
    s.classes.push_back({{kListBoxClass, WsListBoxProc, 0, BRUSH_WHITE}, WsListBoxView});
}

// --- creation and destruction ---

uint32_t WsLastError() {
    return WsGlobal().lastError;
}
void WsSetLastError(uint32_t code) {
    WsGlobal().lastError = code;
}

WinHandle WsCreateWindow(const WsCreateParams& p) {
    WsClassRecord* cls = FindClass(p.className);
    if (!cls) {
        WsSetLastError(WSERR_NOCLASS);
        return 0;
    }
    bool child = (p.style & STYLE_CHILD) != 0;
    // Only a child needs an existing parent; for a top-level window the same field names a
    // possible owner and may be 0.
    if (child && !WsFind(p.parent)) {
        WsSetLastError(WSERR_BADHANDLE);
        return 0;
    }
    WsState& s = WsGlobal();
    auto rec = std::make_unique<WsWindowRecord>();
    WsWindowRecord& r = *rec;
    r.handle = s.nextHandle++;
    r.className = cls->info.name;
    r.describe = cls->describe;
    r.proc = cls->info.proc ? cls->info.proc : WsDefaultProc;
    // The window stays hidden while MSG_CREATE is handled. Visibility is added at the end by
    // WsShowWindow, which also sends MSG_SHOWWINDOW and can give the focus.
    r.style = p.style & ~STYLE_VISIBLE;
    r.exStyle = p.exStyle;
    r.parent = child ? p.parent : 0;
    // A control may be passed as the owner; its top-level window is recorded instead, so that
    // modal disabling covers the whole window.
    r.owner = child ? 0 : WsTopLevelOf(p.parent);
    r.background = cls->info.background;
    WsSize def = DefaultSize(child);
    int width = p.width == WS_DEFAULT_SIZE ? def.width : p.width;
    int height = p.height == WS_DEFAULT_SIZE ? def.height : p.height;
    r.rect = WsRect{p.x, p.y, p.x + width, p.y + height};
    r.text = p.text;
    r.id = child ? p.id : 0;
    WinHandle handle = r.handle;
    // The modal flag of a top-level window disables its owner before the window exists.
    if (!child && (p.style & STYLE_MODAL) && r.owner) WsEnableWindow(r.owner, false);
    // The record enters the table before MSG_CREATE, because the procedure needs to find its own
    // window by handle.
    s.windows.emplace(handle, std::move(rec));
    Link(*WsFind(handle));
    // A result of -1 refuses creation. Going through WsDestroyWindow also enables a modal window's
    // owner again, and the error is set last so that code run during destruction cannot overwrite
    // it.
    if (WsSendMessage(handle, MSG_CREATE) == -1) {
        WsDestroyWindow(handle);
        WsSetLastError(WSERR_CREATEREFUSED);
        return 0;
    }
    if (p.style & STYLE_VISIBLE) WsShowWindow(handle, SHOW_SHOW);
    WsNotifyDisplay();
    return handle;
}

bool WsDestroyWindow(WinHandle window) {
    WsWindowRecord* r = WsFind(window);
    if (!r) return false;
    // Destruction already under way counts as success, which ends the recursion when a procedure
    // destroys its window from MSG_DESTROY.
    if (r->destroying) return true;
    r->destroying = true;
    // Owned windows go first, as their owner's end ends them too.
    std::vector<WinHandle> owned;
    // The handles are collected first because each destruction removes entries from the z-order
    // being walked.
    for (WinHandle t : WsGlobal().zorder)
        if (WsOwner(t) == window) owned.push_back(t);
    for (WinHandle t : owned) WsDestroyWindow(t);
    if (WsIsDescendant(WsFocus(), window)) WsSetFocus(0);
    // Destroying the owned windows ran their procedures, so the earlier pointer is no longer
    // relied on.
    r = WsFind(window);
    if (!r) return true;
    r->style &= ~STYLE_VISIBLE;
    // Owner and modal flag are read now, since Erase frees the record before they are used.
    WinHandle owner = r->owner;
    bool modal = !IsChild(*r) && (r->style & STYLE_MODAL);
    SendDestroy(window);
    Erase(window);
    if (modal && WsFind(owner)) WsEnableWindow(owner, true);
    WsNotifyDisplay();
    return true;
}

// --- procedures ---

WindowProc WsProc(WinHandle window) {
    return WsFieldOf(window, &WsWindowRecord::proc);
}

// Returns the former procedure so that a replacement can pass messages on to it with WsCallProc. A
// null argument restores the default procedure, so the record's procedure is not left null.
WindowProc WsSetProc(WinHandle window, WindowProc proc) {
    WsWindowRecord* r = WsFind(window);
    if (!r) return nullptr;
    WindowProc old = r->proc;
    r->proc = proc ? proc : WsDefaultProc;
    return old;
}

LResult WsCallProc(WindowProc proc, WinHandle window, uint32_t message, WParam w, LParam l) {
    if (!proc) return WsDefaultProc(window, message, w, l);
    return proc(window, message, w, l);
}

LResult WsDefaultProc(WinHandle window, uint32_t message, WParam w, LParam l) {
    WsWindowRecord* r = WsFind(window);
    if (!r) return 0;
    switch (message) {
        // lParam points to a std::string_view, as WsSetText passes it; null clears the text.
        case MSG_SETTEXT:
            r->text =
                l ? std::string(*reinterpret_cast<const std::string_view*>(l)) : std::string();
            WsNotifyDisplay();
            return 1;
        case MSG_GETTEXT: {
            auto* out = reinterpret_cast<std::string*>(l);
            if (!out) return 0;
            *out = (w == 0 || r->text.size() <= w) ? r->text : r->text.substr(0, w);
            return static_cast<LResult>(out->size());
        }
        case MSG_GETTEXTLENGTH:
            return static_cast<LResult>(r->text.size());
        case MSG_CLOSE:
            // The record may be gone after this call, so nothing below may touch r.
            WsDestroyWindow(window);
            return 0;
        case MSG_SETFONT:
            r->font = static_cast<FontHandle>(w);
            return 0;
        case MSG_GETFONT:
            return static_cast<LResult>(r->font);
        case MSG_PAINT:
            r->invalid = false;
            return 0;
        case MSG_KEYDOWN:
            // Only a top-level window holding the focus itself moves it on to its controls.
            if (!r->parent && WsFocus() == window) EnterControls(window, static_cast<uint16_t>(w));
            return 0;
        default:
            return 0;
    }
}

// --- state ---

bool WsIsWindow(WinHandle window) {
    return WsFind(window) != nullptr;
}

std::string WsClassName(WinHandle window) {
    return WsFieldOf(window, &WsWindowRecord::className);
}

uint32_t WsStyle(WinHandle window) {
    return WsFieldOf(window, &WsWindowRecord::style);
}

// Replaces the whole style word and sends no message, so a caller changing one bit must start from
// WsStyle, as WsShowScrollBar does.
void WsSetStyle(WinHandle window, uint32_t style) {
    if (WsWindowRecord* r = WsFind(window)) {
        r->style = style;
        WsNotifyDisplay();
    }
}

uint32_t WsExStyle(WinHandle window) {
    return WsFieldOf(window, &WsWindowRecord::exStyle);
}

uint16_t WsId(WinHandle window) {
    return WsFieldOf(window, &WsWindowRecord::id);
}

void WsSetId(WinHandle window, uint16_t id) {
    if (WsWindowRecord* r = WsFind(window)) r->id = id;
}

intptr_t WsUserData(WinHandle window) {
    return WsFieldOf(window, &WsWindowRecord::userData);
}

void WsSetUserData(WinHandle window, intptr_t value) {
    if (WsWindowRecord* r = WsFind(window)) r->userData = value;
}

WinHandle WsParent(WinHandle window) {
    return WsFieldOf(window, &WsWindowRecord::parent);
}

WinHandle WsOwner(WinHandle window) {
    return WsFieldOf(window, &WsWindowRecord::owner);
}

WinHandle WsTopLevelOf(WinHandle window) {
    WsWindowRecord* r = WsFind(window);
    while (r && r->parent) r = WsFind(r->parent);
    return r ? r->handle : 0;
}

std::vector<WinHandle> WsChildren(WinHandle window) {
    return WsFieldOf(window, &WsWindowRecord::children);
}

std::vector<WinHandle> WsTopLevelWindows() {
    return WsGlobal().zorder;
}

WinHandle WsChildById(WinHandle parent, uint16_t id) {
    WsWindowRecord* r = WsFind(parent);
    if (!r) return 0;
    // Direct children are all checked before any deeper level, so a child with id 7 wins over a
    // grandchild with the same id.
    for (WinHandle k : r->children)
        if (WsId(k) == id) return k;
    for (WinHandle k : r->children)
        if (WinHandle found = WsChildById(k, id)) return found;
    return 0;
}

// The result tells whether the window's own visible bit was set before the call, not whether the
// call succeeded.
bool WsShowWindow(WinHandle window, int command) {
    WsWindowRecord* r = WsFind(window);
    if (!r) return false;
    bool was = (r->style & STYLE_VISIBLE) != 0;
    if (command == SHOW_HIDE) {
        r->style &= ~STYLE_VISIBLE;
        if (WsIsDescendant(WsFocus(), window)) WsSetFocus(0);
    } else {
        r->style |= STYLE_VISIBLE;
        // The rectangle is saved only on the change to maximized; a second maximize would
        // otherwise overwrite it with the work area and lose the size to restore.
        if (command == SHOW_MAXIMIZED && !IsChild(*r) && !r->maximized) {
            r->restoreRect = r->rect;
            r->rect = WsWorkArea();
            r->maximized = true;
        } else if (command == SHOW_NORMAL && r->maximized) {
            r->rect = r->restoreRect;
            r->maximized = false;
        }
    }
    WsSendMessage(window, MSG_SHOWWINDOW, command != SHOW_HIDE, 0);
    // Showing a top-level window activates it: it takes the focus unless it holds it already.
    r = WsFind(window);
    // MSG_SHOWWINDOW may have destroyed the window, hence the fresh lookup. A disabled window is
    // shown without taking the focus.
    if (r && command != SHOW_HIDE && !IsChild(*r) && !WsIsDescendant(WsFocus(), window) &&
        WsAcceptsInput(window))
        WsSetFocus(window);
    WsNotifyDisplay();
    return was;
}

// A window is visible only if its whole chain of parents is; the owner's state does not matter.
bool WsIsVisible(WinHandle window) {
    WsWindowRecord* r = WsFind(window);
    if (!r) return false;
    for (; r; r = WsFind(r->parent))
        if (!(r->style & STYLE_VISIBLE)) return false;
    return true;
}

bool WsEnableWindow(WinHandle window, bool enable) {
    WsWindowRecord* r = WsFind(window);
    if (!r) return false;
    bool wasDisabled = (r->style & STYLE_DISABLED) != 0;
    // Nothing changes and no MSG_ENABLE is sent when the state is already the wanted one. Enabling
    // an enabled window thus just returns false, as it was not disabled.
    if (enable == !wasDisabled) return wasDisabled;
    if (enable) {
        r->style &= ~STYLE_DISABLED;
    } else {
        r->style |= STYLE_DISABLED;
        if (WsIsDescendant(WsFocus(), window)) WsSetFocus(0);
    }
    WsSendMessage(window, MSG_ENABLE, enable, 0);
    WsNotifyDisplay();
    return wasDisabled;
}

// Looks at the window's own flag only; WsInsideDisabled also takes the parents into account.
bool WsIsEnabled(WinHandle window) {
    WsWindowRecord* r = WsFind(window);
    return r && !(r->style & STYLE_DISABLED);
}

bool WsInsideDisabled(WinHandle window, bool orHidden) {
    for (WsWindowRecord* r = WsFind(window); r; r = WsFind(r->parent))
        if ((r->style & STYLE_DISABLED) || (orHidden && !(r->style & STYLE_VISIBLE))) return true;
    return false;
}

bool WsAcceptsInput(WinHandle window) {
    // The existence check is needed because WsInsideDisabled answers false for an unknown handle,
    // which would read as accepting input.
    return WsFind(window) != nullptr && !WsInsideDisabled(window, true);
}

bool WsIsMaximized(WinHandle window) {
    return WsFieldOf(window, &WsWindowRecord::maximized);
}

// --- geometry ---

WsRect WsNonClientInsets(const WsWindowRecord& r) {
    int frame = 0, caption = 0;
    bool child = IsChild(r);
    // The caption style is compared as a whole mask, so a window having just part of its bits does
    // not count as captioned. A captioned child gets the frame but no caption height.
    if ((r.style & STYLE_CAPTION) == STYLE_CAPTION || (r.style & STYLE_DLGFRAME) ||
        (r.exStyle & EXSTYLE_DLGMODALFRAME))
        frame = WsMetric(WsMetricId::DialogFrameWidth);
    else if (r.style & STYLE_BORDER)
        frame = 1;
    if (!child && (r.style & STYLE_CAPTION) == STYLE_CAPTION)
        caption = WsMetric(WsMetricId::CaptionHeight);
    if (r.exStyle & EXSTYLE_CLIENTEDGE) frame += 2;
    int vbar = (r.style & STYLE_VSCROLL) ? WsMetric(WsMetricId::VScrollWidth) : 0;
    int hbar = (r.style & STYLE_HSCROLL) ? WsMetric(WsMetricId::HScrollHeight) : 0;
    return WsRect{frame, frame + caption, frame + vbar, frame + hbar};
}

WsRect WsWindowRect(WinHandle window) {
    WsWindowRecord* r = WsFind(window);
    if (!r) return WsRect{};
    if (!r->parent) return r->rect;
    // This and WsClientToScreen call each other, climbing one parent at a time until a top-level
    // window, whose rectangle is already in screen coordinates. A child at 10,40 in a parent at
    // 100,100 with insets 3 and 21 lands at 113,161.
    WsPoint o = WsClientToScreen(r->parent, WsPoint{r->rect.left, r->rect.top});
    return WsRect{o.x, o.y, o.x + r->rect.width(), o.y + r->rect.height()};
}

WsRect WsClientRect(WinHandle window) {
    WsWindowRecord* r = WsFind(window);
    if (!r) return WsRect{};
    WsRect in = WsNonClientInsets(*r);
    // A window smaller than its frame and bars gets an empty client area rather than a negative
    // size.
    int w = std::max(0, r->rect.width() - in.left - in.right);
    int h = std::max(0, r->rect.height() - in.top - in.bottom);
    return WsRect{0, 0, w, h};
}

WsPoint WsClientToScreen(WinHandle window, WsPoint p) {
    WsWindowRecord* r = WsFind(window);
    if (!r) return p;
    WsRect outer = WsWindowRect(window);
    WsRect in = WsNonClientInsets(*r);
    return WsPoint{outer.left + in.left + p.x, outer.top + in.top + p.y};
}

bool WsSetWindowPos(WinHandle window, int x, int y, int width, int height, uint32_t flags) {
    WsWindowRecord* r = WsFind(window);
    if (!r) return false;
    WsRect old = r->rect;
    if (flags & POS_NOMOVE) x = old.left, y = old.top;
    if (flags & POS_NOSIZE) width = old.width(), height = old.height();
    r->rect = WsRect{x, y, x + width, y + height};
    // Explicit placement ends the maximized state, so a later SHOW_NORMAL leaves this rectangle
    // alone.
    r->maximized = false;
    if (old.left != x || old.top != y) WsSendMessage(window, MSG_MOVE, 0, MakePointParam(x, y));
    // The comparison uses the saved values because MSG_MOVE may have destroyed the window.
    // POS_FRAMECHANGED forces the message even at the same outer size, as new insets can change
    // the client size it carries.
    if (old.width() != width || old.height() != height || (flags & POS_FRAMECHANGED)) {
        WsRect c = WsClientRect(window);
        WsSendMessage(window, MSG_SIZE, 0, MakePointParam(c.width(), c.height()));
    }
    if (flags & POS_SHOWWINDOW) WsShowWindow(window, SHOW_SHOW);
    WsNotifyDisplay();
    return true;
}

bool WsMoveWindow(WinHandle window, int x, int y, int width, int height) {
    return WsSetWindowPos(window, x, y, width, height, POS_NOZORDER);
}

WsRect WsAdjustRect(WsRect client, uint32_t style, bool menu, uint32_t exStyle) {
    WsWindowRecord probe;
    // Scroll bar bits are masked out, so bars take their room from the requested client area. For
    // a client of 0,0,200,100 with caption and menu the result is -3,-40,203,103: the top is 3 +
    // 18 + 19 above.
    probe.style = style & ~(STYLE_HSCROLL | STYLE_VSCROLL);
    probe.exStyle = exStyle;
    WsRect in = WsNonClientInsets(probe);
    int menuHeight = menu ? WsMetric(WsMetricId::MenuHeight) : 0;
    return WsRect{client.left - in.left, client.top - in.top - menuHeight, client.right + in.right,
                  client.bottom + in.bottom};
}

int WsMetric(WsMetricId id) {
    switch (id) {
        case WsMetricId::ScreenWidth:
            return WsWorkArea().width();
        case WsMetricId::ScreenHeight:
            return WsWorkArea().height();
        case WsMetricId::VScrollWidth:
        case WsMetricId::HScrollHeight:
            return WS_SCROLLBAR_SIZE;
        case WsMetricId::CaptionHeight:
            return 18;
        case WsMetricId::DialogFrameWidth:
            return 3;
        case WsMetricId::DialogFrameHeight:
            return 3;
        case WsMetricId::MenuHeight:
            return 19;
    }
    return 0;
}

WsRect WsWorkArea() {
    if (WsDisplay* d = WsCurrentDisplay()) return d->WorkArea();
    // Without a display, sizes and maximizing still work against this fixed area.
    return WsRect{0, 0, 800, 600};
}

// --- text ---

bool WsSetText(WinHandle window, std::string_view text) {
    if (!WsFind(window)) return false;
    // Only the address of the view travels in lParam, which works because the message is sent and
    // not posted: the text has to outlive the call alone.
    WsSendMessage(window, MSG_SETTEXT, 0, reinterpret_cast<LParam>(&text));
    return true;
}

std::string WsText(WinHandle window) {
    std::string out;
    WsSendMessage(window, MSG_GETTEXT, 0, reinterpret_cast<LParam>(&out));
    return out;
}

// --- painting ---

void WsInvalidate(WinHandle window) {
    if (WsWindowRecord* r = WsFind(window)) r->invalid = true;
    WsNotifyDisplay();
}

void WsUpdateWindow(WinHandle window) {
    WsWindowRecord* r = WsFind(window);
    // Painting is sent only for a window marked invalid. The mark is cleared by WsEndPaint or by
    // the default MSG_PAINT handling, so a procedure that uses neither is sent the message again
    // at the next update.
    if (r && r->invalid) WsSendMessage(window, MSG_PAINT);
}

void WsBeginPaint(WinHandle window) {
    if (WsWindowRecord* r = WsFind(window)) r->painted = WsPaintedText{};
}

// The rectangle is ignored: one background brush is kept for the window, and the last fill wins.
void WsFillRect(WinHandle window, WsRect, uint32_t brush) {
    if (WsWindowRecord* r = WsFind(window)) r->painted.background = brush;
}

void WsDrawText(WinHandle window, std::string_view text, WsRect rect, uint32_t format) {
    if (WsWindowRecord* r = WsFind(window)) {
        // Each call replaces the text of the one before, so only the last text drawn since
        // WsBeginPaint is kept. WsStaticView shows it in place of the label's own text.
        r->painted.text = std::string(text);
        r->painted.rect = rect;
        r->painted.format = format;
    }
}

void WsEndPaint(WinHandle window) {
    if (WsWindowRecord* r = WsFind(window)) r->invalid = false;
    WsNotifyDisplay();
}

WsPaintedText WsPainted(WinHandle window) {
    return WsFieldOf(window, &WsWindowRecord::painted);
}

WsControlView WsDescribe(WinHandle window) {
    WsWindowRecord* r = WsFind(window);
    if (!r) return WsControlView{};
    // The function was copied from the class at creation, so replacing the procedure with
    // WsSetProc does not change how the window is described.
    if (r->describe) return r->describe(window);
    WsControlView v;
    v.text = r->text;
    return v;
}

// Everything starts again except the handle counter: handles are never reused, so a handle
// kept from before the reset names no window made after it.
void WsReset() {
    WsState& s = WsGlobal();
    WsSetMainWindow(0);
    WinHandle next = s.nextHandle;
    // All records are dropped at once without MSG_DESTROY, so procedures get no chance to release
    // what they keep in user data. Registered classes go too.
    s = WsState{};
    s.nextHandle = next;
    WsFontsReset();
    WsImagesReset();
    WsAnswerCaptionsReset();
}
