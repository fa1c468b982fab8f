// window_record.h - the window system's own state: window records, classes, the queue and
// timers. Private to platform/winsys; other folders use the public headers.
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/winsys/controls.h"
#include "platform/winsys/display_port.h"
#include "platform/winsys/fonts.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/scroll.h"
#include "platform/winsys/window.h"

// Per-control state; each control file derives its own.
struct WsControlData {
    virtual ~WsControlData() = default;
};

using WsDescribeFn = WsControlView (*)(WinHandle window);

struct WsClassRecord {
    WsClassInfo info;
    WsDescribeFn describe = nullptr;
};

struct WsWindowRecord {
    WinHandle handle = 0;
    std::string className;
    WsDescribeFn describe = nullptr;
    WindowProc proc = nullptr;
    uint32_t style = 0, exStyle = 0;
    WinHandle parent = 0, owner = 0;
    std::vector<WinHandle> children;
    WsRect rect;  // top-level: screen pixels; child: the parent's client pixels
    WsRect restoreRect;
    bool maximized = false;
    std::string text;
    uint16_t id = 0;
    intptr_t userData = 0;
    FontHandle font = 0;
    WsScrollInfo bars[2];
    WsPoint scrolled;
    bool invalid = false;
    bool destroying = false;
    bool takingFocus = false;  // inside its handling of MSG_SETFOCUS
    WinHandle lastFocus = 0;   // top-level: the descendant that had the focus last
    WsPaintedText painted;
    uint32_t background = BRUSH_BUTTONFACE;
    std::unique_ptr<WsControlData> data;
};

struct WsTimer {
    WinHandle window = 0;
    uintptr_t id = 0;
    uint32_t interval = 0;
    uint64_t due = 0;
    WsTimerProc proc = nullptr;  // none: the tick goes to the window procedure
};

struct WsState {
    std::map<WinHandle, std::unique_ptr<WsWindowRecord>> windows;
    std::vector<WinHandle> zorder;  // top-level windows, bottom first
    std::vector<WsClassRecord> classes;
    bool builtinsRegistered = false;
    WinHandle nextHandle = 0x100;
    uint32_t lastError = 0;
    std::deque<Message> queue;
    WinHandle focus = 0;
    std::vector<WsTimer> timers;
    bool virtualClock = false;
    uint64_t clock = 0;
    bool inputEnded = false;
    uint8_t keys[256] = {};
    WsPoint cursor;
    WinHandle pressed = 0;  // the window the mouse button went down on, until it comes up
};
WsState& WsGlobal();
WsWindowRecord* WsFind(WinHandle window);
template <typename T>
T* WsDataOf(WinHandle window) {
    WsWindowRecord* r = WsFind(window);
    return r ? dynamic_cast<T*>(r->data.get()) : nullptr;
}
// A field of a window's record; the field type's empty value for a handle that names no window.
template <typename T>
T WsFieldOf(WinHandle window, T WsWindowRecord::*field) {
    WsWindowRecord* r = WsFind(window);
    return r ? r->*field : T{};
}
bool WsIsDescendant(WinHandle window, WinHandle ancestor);  // window itself counts
// True when the window or one of its parents is disabled (with `orHidden`, or hidden).
bool WsInsideDisabled(WinHandle window, bool orHidden = false);
WsRect WsNonClientInsets(const WsWindowRecord& r);  // left, top, right, bottom widths
void WsNotifyDisplay();
void WsNotifyParent(WinHandle control, uint16_t notification);
void WsForgetQueued(WinHandle window);  // drops its queued messages and timers
void WsFontsReset();
void WsImagesReset();
void WsAnswerCaptionsReset();  // the message boxes' buttons back to their English captions

// The built-in classes, registered by WsRegisterBuiltins on first use.
void WsRegisterBuiltins();
LResult WsButtonProc(WinHandle w, uint32_t m, WParam wp, LParam lp);
LResult WsEditProc(WinHandle w, uint32_t m, WParam wp, LParam lp);
LResult WsStaticProc(WinHandle w, uint32_t m, WParam wp, LParam lp);
LResult WsListBoxProc(WinHandle w, uint32_t m, WParam wp, LParam lp);
WsControlView WsButtonView(WinHandle w);
WsControlView WsEditView(WinHandle w);
WsControlView WsStaticView(WinHandle w);
WsControlView WsListBoxView(WinHandle w);
// Check boxes share the button class.
bool WsIsCheckBox(uint32_t style);
void WsCheckBoxClicked(WinHandle w);
WsControlView WsCheckBoxView(WinHandle w);
// Multi-line edits share the edit class.
LResult WsMultiEditProc(WinHandle w, uint32_t m, WParam wp, LParam lp);
WsControlView WsMultiEditView(WinHandle w);
int WsVisibleColumns(WinHandle w);
int WsVisibleRows(WinHandle w, int rowHeight);
