// winprocs.cpp - the window procedures of screen and maintenance windows, of Dialogx windows
// and of the main menu window: close requests, clicks and scrolling become screen events; a
// menu window keeps the keyboard's focus on its buttons.
#include <string>
#include <vector>

#include "platform/winsys/constants.h"
#include "platform/winsys/navigate.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "screen/controls.h"
#include "screen/screen_internal.h"
#include "ui/window.h"

namespace {

constexpr u16 kMenuCommandOffset = 36;  // (id + 36) mod 256 is id - 1500 for the menu buttons
constexpr u16 kMenuButtonIds = 200;     // 1500..1699

// A menu window that has the focus itself (it has just opened, or a window above it has
// closed) gives it to the control that had it last, else to its first menu button, so that the
// keys move between its buttons at once. A window borrowed by another procedure (a selection
// pop-up showing its items in it) keeps it.
void FocusAButton(WinHandle window) {
    if (WsFocus() != window || WsProc(window) != MainWindowProc) return;
    WinHandle button = WsLastFocusIn(window);
    if (button == 0) button = WsChildById(window, ID_MENU_BUTTONS);
    if (button != 0 && WsAcceptsInput(button)) WsSetFocus(button);
}

bool IsMenuButton(WinHandle control) {
    return WsClassName(control) == kButtonClass && WsId(control) >= ID_MENU_BUTTONS &&
           WsId(control) < ID_MENU_BUTTONS + kMenuButtonIds && WsAcceptsInput(control);
}

char FirstLetter(WinHandle button) {
    std::string caption = WsText(button);
    size_t at = caption.find_first_not_of(' ');
    if (at == std::string::npos) return 0;
    char c = caption[at];
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A letter or a digit pressed on a menu moves the focus to the next button whose caption
// begins with it (round to the first), so a long menu is crossed in a key or two.
void JumpToCaption(WinHandle window, WParam key) {
    bool letter = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
    if (!letter || WsKeyDown(KEY_CONTROL) || WsProc(window) != MainWindowProc) return;
    std::vector<WinHandle> buttons;
    for (WinHandle k : WsChildren(window))
        if (IsMenuButton(k)) buttons.push_back(k);
    size_t n = buttons.size(), at = n;
    for (size_t i = 0; i < n; ++i)
        if (buttons[i] == WsFocus()) at = i;
    for (size_t step = 1; step <= n; ++step) {
        WinHandle b = buttons[(at == n ? step - 1 : at + step) % n];
        if (FirstLetter(b) == static_cast<char>(key)) {
            WsSetFocus(b);
            return;
        }
    }
}

}  // namespace

LResult ScreenWindowProc(WinHandle window, u32 message, WParam wParam, LParam lParam) {
    switch (message) {
        case MSG_CLOSE:
            if (ScreenEvent(window, EVENT_CLOSE_REQUEST) == 0) return 0;  // refused
            break;
        case MSG_COMMAND: {
            CommandMessage c = CommandMessage::From(wParam, lParam);
            if (c.notification != 0) break;
            EventCode event = CommandEvent(c.id);
            if (event != 0) ScreenEvent(window, event);
            return 0;
        }
        case MSG_HSCROLL:
        case MSG_VSCROLL:
            WinScroll(window, message, wParam);
            return 0;
        case MSG_DESTROY:  // its screens go first, so the window below finds its own current
            ScreenCloseWithWindow(window);
            break;
        default:
            break;
    }
    return FrameWindowProc(window, message, wParam, lParam);
}

LResult DialogWindowProc(WinHandle window, u32 message, WParam wParam, LParam lParam) {
    if (message == MSG_COMMAND) {
        CommandMessage c = CommandMessage::From(wParam, lParam);
        if (c.notification == LIST_NOTIFY_DBLCLK) {
            WsSendMessage(window, MSG_COMMAND, MakeWParam(ID_OK_BUTTON, 0), 0);
        } else if (c.notification == COMBO_NOTIFY_SELENDOK) {
            WordSet(SV_LASTKEY, KEYCLASS_OTHER);
            ScreenEvent(window, EVENT_COMBO_SELECTED);
        }
    }
    return ScreenWindowProc(window, message, wParam, lParam);
}

LResult MainWindowProc(WinHandle window, u32 message, WParam wParam, LParam lParam) {
    if (message == MSG_CLOSE && ScreenEvent(window, EVENT_MENU_CLOSE) == 0) return 0;
    if (message == MSG_DESTROY) ScreenCloseWithWindow(window);
    if (message == MSG_COMMAND) {
        CommandMessage c = CommandMessage::From(wParam, lParam);
        if (c.notification == 0) {
            u16 argument = static_cast<u16>((c.id + kMenuCommandOffset) % 256);
            ScreenEvent(window, static_cast<EventCode>((argument << 8) | 16));
        }
    }
    if (message == MSG_KEYDOWN) JumpToCaption(window, wParam);
    if (message == MSG_KEYDOWN && (wParam == KEY_PRIOR || wParam == KEY_NEXT)) {
        u16 id = wParam == KEY_NEXT ? ID_MENU_PAGE_NEXT : ID_MENU_PAGE_PREVIOUS;
        if (WinHandle page = WsChildById(window, id); page != 0 && WsAcceptsInput(page))
            WsSendMessage(page, BUTTON_CLICK, 0, 0);
    }
    LResult result = FrameWindowProc(window, message, wParam, lParam);
    if (message == MSG_SETFOCUS) FocusAButton(window);
    return result;
}
