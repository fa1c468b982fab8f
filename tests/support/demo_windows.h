// demo_windows.h - windows made of the window system's own controls, for the display tests,
// the display demo program and the key-to-frame benchmark: a gallery of every control kind
// and a form of N edit fields, with a small dialog manager (Tab, Shift+Tab, Enter, Down and
// Up move between the controls; Enter presses a button; closing the window ends the loop).
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "platform/winsys/controls.h"
#include "platform/winsys/msgbox.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/scroll.h"
#include "platform/winsys/window.h"

namespace demo {

inline constexpr const char* kFrameClass = "DemoFrame";
inline constexpr int kCellWidth = 10, kCellHeight = 20;  // the demo's screen cell
inline constexpr int kAreaColumns = 52, kAreaRows = 14;  // its screen area, in cells
inline constexpr uint32_t kTab = STYLE_TABSTOP;
inline constexpr uint16_t kBoxButton = 3100, kCloseButton = 3101;

inline std::vector<WinHandle> TabStops(WinHandle top) {
    std::vector<WinHandle> out;
    for (WinHandle k : WsChildren(top))
        if (WsAcceptsInput(k) && (WsStyle(k) & STYLE_TABSTOP)) out.push_back(k);
    return out;
}

// Moves the focus to the next (or previous) control of its window that takes it.
inline void MoveFocus(int step) {
    WinHandle focus = WsFocus();
    WinHandle top = WsTopLevelOf(focus);
    std::vector<WinHandle> stops = TabStops(top);
    if (stops.empty()) return;
    int n = static_cast<int>(stops.size()), at = 0;
    for (int i = 0; i < n; ++i)
        if (stops[i] == focus) at = i;
    WsSetFocus(stops[(at + step + n) % n]);
}

inline LResult FrameProc(WinHandle w, uint32_t m, WParam wp, LParam lp) {
    if (m == MSG_COMMAND) {
        CommandMessage c = CommandMessage::From(wp, lp);
        if (c.notification == BUTTON_CLICKED && c.id == kBoxButton)
            WsMessageBox(w, "Delete the order?", "Confirm", MBOX_YESNO | MBOX_ICONQUESTION);
        if (c.notification == BUTTON_CLICKED && c.id == kCloseButton) WsDestroyWindow(w);
        return 0;
    }
    if (m == MSG_DESTROY) WsPostQuit(w, 0);
    return WsDefaultProc(w, m, wp, lp);
}

// The window position that puts a client area `inset` pixels inside on a cell boundary.
inline int CellAfter(int inset, int cell) {
    return (inset / cell + 1) * cell - inset;
}

inline WinHandle Frame(const char* title, int columns, int rows) {
    WsRegisterClass(WsClassInfo{kFrameClass, FrameProc});
    uint32_t style = STYLE_CAPTION | STYLE_SYSMENU | STYLE_VISIBLE;
    WsRect outer = WsAdjustRect(WsRect{0, 0, columns * kCellWidth, rows * kCellHeight}, style,
                                false, EXSTYLE_DLGMODALFRAME);
    // The client area on the cell grid, one cell in from the corner.
    int x = CellAfter(-outer.left, kCellWidth), y = CellAfter(-outer.top, kCellHeight);
    return WsCreateWindow(WsCreateParams{kFrameClass, title, style, EXSTYLE_DLGMODALFRAME, x, y,
                                         outer.width(), outer.height(), 0, 0});
}

inline WinHandle Control(WinHandle parent, const char* cls, uint32_t style, std::string text,
                         int col, int row, int cols, uint16_t id, int rows = 1) {
    return WsCreateWindow(WsCreateParams{cls, std::move(text), STYLE_CHILD | STYLE_VISIBLE | style,
                                         0, col * kCellWidth, row * kCellHeight, cols * kCellWidth,
                                         rows * kCellHeight, parent, id});
}

// Every kind of control and state: labels, edits (plain, password, right-aligned, disabled),
// check boxes, a list box with a selection, a multi-line edit with a scroll bar, buttons (one
// disabled). Texts hold Windows-1252 accents and the euro sign.
inline WinHandle Gallery() {
    WinHandle w = Frame("Order 12 - Caf\xe9 Nord", 36, 11);
    Control(w, kStaticClass, 0, "Customer", 1, 0, 9, 4000);
    WinHandle name =
        Control(w, kEditClass, kTab | EDIT_AUTOHSCROLL, "Jos\xe9 Mu\xf1oz", 11, 0, 12, 2000);
    Control(w, kStaticClass, 0, "PIN", 1, 1, 9, 4001);
    Control(w, kEditClass, kTab | EDIT_PASSWORD | EDIT_AUTOHSCROLL, "1234", 11, 1, 6, 2001);
    Control(w, kStaticClass, 0, "Total \x80", 1, 2, 9, 4002);
    Control(w, kEditClass, kTab | EDIT_RIGHT | EDIT_AUTOHSCROLL, "12,50", 11, 2, 8, 2002);
    WinHandle locked = Control(w, kEditClass, EDIT_AUTOHSCROLL, "locked", 20, 2, 8, 2003);
    WsEnableWindow(locked, false);
    Control(w, kButtonClass, kTab | BUTTON_AUTOCHECKBOX, "Paid", 1, 3, 9, 2004);
    WsCheckButton(w, 2004, CHECK_ON);
    WinHandle off = Control(w, kButtonClass, BUTTON_AUTOCHECKBOX, "Invoice", 11, 3, 11, 2005);
    WsEnableWindow(off, false);
    WinHandle list = Control(w, kListBoxClass, STYLE_TABSTOP, "", 1, 4, 12, 3350, 3);
    for (const char* item : {"Caf\xe9", "T\xe9 verde", "Cr\xeape", "Zumo"}) WsListAdd(list, item);
    WsListSelect(list, 1);
    std::string notes;
    for (int i = 1; i <= 8; ++i) notes += "Note line " + std::to_string(i) + "\r\n";
    WinHandle multi =
        Control(w, kEditClass, EDIT_MULTILINE | EDIT_READONLY | STYLE_VSCROLL | STYLE_TABSTOP,
                notes, 15, 4, 20, 3360, 3);
    WsShowScrollBar(multi, BAR_VERT, true);
    Control(w, kButtonClass, kTab | BUTTON_DEFPUSH, "Box", 1, 8, 8, kBoxButton);
    Control(w, kButtonClass, STYLE_TABSTOP, "Close", 11, 8, 8, kCloseButton);
    WinHandle del = Control(w, kButtonClass, STYLE_TABSTOP, "Delete", 21, 8, 9, 3102);
    WsEnableWindow(del, false);
    WsSetFocus(name);
    WsEditSelect(name, 0, 4);
    return w;
}

// A form of `fields` labelled edit fields in two columns of rows.
inline WinHandle Form(int fields) {
    int rows = (fields + 1) / 2;
    WinHandle w = Frame("Form", 50, rows + 2);
    WinHandle first = 0;
    for (int i = 0; i < fields; ++i) {
        int col = (i % 2) * 25, row = i / 2;
        Control(w, kStaticClass, 0, "Field " + std::to_string(i + 1), col + 1, row, 9,
                uint16_t(4100 + i));
        WinHandle e = Control(w, kEditClass, kTab | EDIT_AUTOHSCROLL, "", col + 11, row, 12,
                              uint16_t(2100 + i));
        if (!first) first = e;
    }
    Control(w, kButtonClass, STYLE_TABSTOP, "Close", 1, rows + 1, 8, kCloseButton);
    WsSetFocus(first);
    return w;
}

// One pass of the dialog manager over a message: true when it took the message.
inline bool DialogKey(const Message& m) {
    if (m.code != MSG_KEYDOWN) return false;
    bool shift = WsKeyDown(KEY_SHIFT);
    switch (m.wParam) {
        case KEY_TAB:
            MoveFocus(shift ? -1 : 1);
            return true;
        case KEY_RETURN:
            if (WsDescribe(m.window).kind == WsViewKind::PushButton) {
                WsSendMessage(m.window, BUTTON_CLICK);
                return true;
            }
            [[fallthrough]];
        case KEY_DOWN:
            if (WsDescribe(m.window).kind != WsViewKind::Edit) return false;
            MoveFocus(1);
            return true;
        case KEY_UP:
            if (WsDescribe(m.window).kind != WsViewKind::Edit) return false;
            MoveFocus(-1);
            return true;
        default:
            return false;
    }
}

// Runs the message loop until the windows are gone or the input ends.
inline void Loop() {
    for (;;) {
        Message m;
        if (!WsPeekMessage(m, 0, PEEK_REMOVE)) continue;
        if (m.code == MSG_QUIT) return;
        if (DialogKey(m)) continue;
        WsTranslateMessage(m);
        WsDispatchMessage(m);
    }
}

}  // namespace demo
