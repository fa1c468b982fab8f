// window.h - windows: classes and procedures, creation and destruction, state, geometry, text.
// A window is named by its handle; every function accepts a stale handle and does nothing.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/winsys/constants.h"
#include "platform/winsys/types.h"

// --- classes ---
struct WsClassInfo {
    std::string name;           // compared without regard to case
    WindowProc proc = nullptr;  // none: WsDefaultProc
    uint32_t style = 0;
    uint32_t background = BRUSH_BUTTONFACE;
};
// False when a class of that name exists already or the name is empty.
bool WsRegisterClass(const WsClassInfo& info);
bool WsClassExists(std::string_view name, WsClassInfo* out = nullptr);
// The built-in control classes.
inline constexpr const char* kButtonClass = "BUTTON";
inline constexpr const char* kEditClass = "EDIT";
inline constexpr const char* kStaticClass = "STATIC";
inline constexpr const char* kListBoxClass = "LISTBOX";

// --- creation ---
struct WsCreateParams {
    std::string className;
    std::string text;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int x = 0, y = 0, width = 0,
        height = 0;        // pixels; a child's position is in its parent's client
    WinHandle parent = 0;  // the parent of a child window, the owner of a top-level one
    uint16_t id = 0;       // control identifier of a child
};
constexpr int WS_DEFAULT_SIZE = 0xFFFF;
// 0 when the class is unknown or the procedure refuses creation (WsLastError tells which).
WinHandle WsCreateWindow(const WsCreateParams& params);
bool WsDestroyWindow(WinHandle window);
enum : uint32_t {
    WSERR_NONE = 0,
    WSERR_BADHANDLE = 1400,      // the parent of a child window does not exist
    WSERR_CREATEREFUSED = 1401,  // the window procedure refused the creation message
    WSERR_NOCLASS = 1411,
};
uint32_t WsLastError();
void WsSetLastError(uint32_t code);

// --- procedures (replace and chain: WsSetProc returns the procedure it replaced) ---
WindowProc WsProc(WinHandle window);
WindowProc WsSetProc(WinHandle window, WindowProc proc);
LResult WsCallProc(WindowProc proc, WinHandle window, uint32_t message, WParam w, LParam l);
LResult WsDefaultProc(WinHandle window, uint32_t message, WParam w, LParam l);

// --- state ---
bool WsIsWindow(WinHandle window);
std::string WsClassName(WinHandle window);
uint32_t WsStyle(WinHandle window);
void WsSetStyle(WinHandle window, uint32_t style);
uint32_t WsExStyle(WinHandle window);
uint16_t WsId(WinHandle window);
void WsSetId(WinHandle window, uint16_t id);
intptr_t WsUserData(WinHandle window);
void WsSetUserData(WinHandle window, intptr_t value);
WinHandle WsParent(WinHandle window);  // 0 for a top-level window
WinHandle WsOwner(WinHandle window);   // 0 for a child or an unowned window
WinHandle WsTopLevelOf(WinHandle window);
std::vector<WinHandle> WsChildren(WinHandle window);   // in creation order
std::vector<WinHandle> WsTopLevelWindows();            // bottom of the z-order first
WinHandle WsChildById(WinHandle parent, uint16_t id);  // searched through all descendants

bool WsShowWindow(WinHandle window, int command);    // true when it was visible before
bool WsIsVisible(WinHandle window);                  // it and all its parents
bool WsEnableWindow(WinHandle window, bool enable);  // true when it was disabled before
bool WsIsEnabled(WinHandle window);                  // the window itself
bool WsAcceptsInput(WinHandle window);               // it and every parent enabled and visible
bool WsIsMaximized(WinHandle window);

// --- geometry: a top-level window's rectangle is in screen pixels, a child's in its parent's
// client ---
WsRect WsWindowRect(WinHandle window);  // in screen coordinates
WsRect WsClientRect(WinHandle window);  // origin 0,0
WsPoint WsClientToScreen(WinHandle window, WsPoint p);
bool WsMoveWindow(WinHandle window, int x, int y, int width, int height);
bool WsSetWindowPos(WinHandle window, int x, int y, int width, int height, uint32_t flags);
// The window rectangle that gives a client rectangle with the style.
WsRect WsAdjustRect(WsRect client, uint32_t style, bool menu, uint32_t exStyle);
int WsMetric(WsMetricId id);
WsRect WsWorkArea();  // the display's desktop work area

// --- text ---
bool WsSetText(WinHandle window, std::string_view text);
std::string WsText(WinHandle window);

// --- painting: what was painted last stays with the window so that displays can show it ---
struct WsPaintedText {
    std::string text;
    WsRect rect;
    uint32_t format = 0;
    uint32_t background = 0;
};
void WsInvalidate(WinHandle window);
void WsUpdateWindow(WinHandle window);  // sends MSG_PAINT when invalid
void WsBeginPaint(WinHandle window);
void WsFillRect(WinHandle window, WsRect rect, uint32_t brush);
void WsDrawText(WinHandle window, std::string_view text, WsRect rect, uint32_t format);
void WsEndPaint(WinHandle window);
WsPaintedText WsPainted(WinHandle window);

// Forgets every window, class, timer and queued message (tests and start-up).
void WsReset();
