// window.h - the window manager: the WindowTable and its activation stack, opening and
// placing framework windows, the message loops and the base window procedure.
#pragma once
#include "core/types.h"
#include "platform/winsys/types.h"

// --- the WindowTable ---
constexpr u16 WIN_SLOTS = 32, WIN_NO_SCREEN = 0xFFFF;
constexpr u16 SHOWSTATE_NORMAL = 0, SHOWSTATE_MAXIMIZED = 4;
WinHandle WinRegister(WinHandle window, u16 screen);  // the handle, 0 when the table is full
bool WinUnregister(WinHandle window);                 // true when no window remains
WinHandle WinTop();                                   // the TopWindow, 0 when none
u16 WinCount();                                       // entries on the activation stack
WinHandle WinStackAt(u16 position);                   // 0 = first opened; 0 when out of range
u16 WinScreenOf(WinHandle window);                    // WIN_NO_SCREEN when none or unknown
u16 WinAttachToCurrentScreen(WinHandle window);       // 1 when attached just now
u16 WinShowState(WinHandle window);
void WinTableReset();                // back to "never used"
void WinSetTopShowState(u16 state);  // of the TopWindow's slot

// --- window kinds ---
enum : u16 {
    KIND_MAIN = 0,
    KIND_LNMANT = 1,
    KIND_MANT = 2,
    KIND_MANTDLG = 3,
    KIND_GRID = 4,
    KIND_DIALOGX = 5,
    KIND_DEVSEL = 6,
    KIND_PROGRESS = 7,
    KIND_MAXIMIZED = 11,
    KIND_COUNT = 12,
};
enum : u32 { STYLE_RUNTIME_MODAL = 0x80 };
enum : u16 { PLACE_DROPDOWN = 0x40 };
u32 WinKindStyle(u16 kind);
StrValue WinKindName(u16 kind);  // V
// The class name of a kind: its name, else the application code, else the title. T.
StrValue WinKindClass(u16 kind, StrValue title);

// --- creating and opening ---
// width or height WIN_DEFAULT_SIZE: the window system's default. No procedure: the default one.
constexpr u16 WIN_DEFAULT_SIZE = 0xFFFF;  // the window system's WS_DEFAULT_SIZE
WinHandle WinCreate(StrValue className, StrValue title, u32 style, i16 x, i16 y, u16 width,
                    u16 height, u16 id, WindowProc proc);
// A framework window sized from the grid; columns and rows -1 = the layout's.
WinHandle WinOpen(u16 kind, u16 placement, StrValue title, u16 id, i16 columns, i16 rows,
                  WindowProc proc);
constexpr u32 kClassRegistrationFailed = 0xFFFF;
u32 WinLastError();  // the window system's error, or kClassRegistrationFailed
// The window size of a kind for a client size (with a menu when `menu`).
WsSize WinWindowSize(u16 kind, WsSize client, bool menu);
void WinShow();
void WinPlace(u16 width, u16 height);

// Scroll bars: bit 1 horizontal needed, bit 2 vertical needed; with a handle they are shown.
enum : u16 { BARS_HORIZONTAL = 1, BARS_VERTICAL = 2 };
u16 WinSetScrollBars(WinHandle window, WsSize content, WsSize visible);
void WinScroll(WinHandle window, u32 message, WParam request);

// --- loops ---
u16 WinPump(WinHandle filter);       // 1 when a quit message was seen or no window is left
u16 WinModalLoop(WinHandle window);  // none: the main loop
void WinPostQuit(WinHandle window);
void WinEnableAndFocus(WinHandle window);

// --- text and pointer ---
void WinSetTitle(WinHandle window, StrValue text);
StrValue WinGetText(WinHandle window, i16 maximum);  // T; -1 = 383; no window: undefined 163
WsPoint WinCursorPos();

// The base window procedure of framework windows.
LResult FrameWindowProc(WinHandle window, u32 message, WParam wParam, LParam lParam);
// Paints a message centred in white on grey (the lock-wait window).
void WinPaintMessage(WinHandle window, StrValue text);
