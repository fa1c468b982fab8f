// input.cpp - typed characters as keys or characters, clicks, presses on scroll bars and the
// wheel, and Escape on the main window, for the terminal and SDL displays.
#include "platform/display/input.h"

#include <vector>

#include "platform/winsys/constants.h"
#include "platform/winsys/display_port.h"
#include "platform/winsys/scroll.h"
#include "platform/winsys/window.h"

namespace {

// Turns typing, clicks, scroll-bar presses, wheel turns and Escape into events of the window
// system. Keys, characters and mouse actions go through the WsDeliver calls, while scrolling and
// closing are posted as messages once the target window is known to accept input.
std::vector<WinHandle> VisibleTopLevel() {
    std::vector<WinHandle> out;
    for (WinHandle w : WsTopLevelWindows())
        if (WsIsVisible(w)) out.push_back(w);
    return out;
}

}  // namespace

bool InputTyped(uint8_t ansi) {
    // Both cases of a letter share the capital's code as their key, and Shift tells them apart.
    if (ansi >= 'a' && ansi <= 'z')
        return WsDeliverKey(WsKeyInput{static_cast<uint16_t>(ansi - 'a' + 'A'), false, false});
    if (ansi >= 'A' && ansi <= 'Z') return WsDeliverKey(WsKeyInput{ansi, true, false});
    if ((ansi >= '0' && ansi <= '9') || ansi == ' ')
        return WsDeliverKey(
            WsKeyInput{ansi == ' ' ? uint16_t(KEY_SPACE) : uint16_t(ansi), false, false});
    return WsDeliverChar(ansi);
}

void InputClick(WsPoint at, ClickKind kind) {
    // A refused press ends the click, so no release or double click follows it.
    if (!WsDeliverMouse(WsMouseAction::Down, at)) return;
    WsDeliverMouse(WsMouseAction::Up, at);
    if (kind != ClickKind::Double) return;
    WsDeliverMouse(WsMouseAction::DoubleClick, at);
    WsDeliverMouse(WsMouseAction::Up, at);
}

bool InputBarPress(const CellGrid& grid, int row, int column) {
    BarPress press = BarPressAt(grid, row, column);
    if (press.window == 0) return false;
    // The press counts as taken even when nothing is posted, so that the caller does not make a
    // click of it.
    if (press.request != SCROLL_ENDSCROLL && WsAcceptsInput(press.window))
        WsPostMessage(press.window, press.message, MakeWParam(press.request, 0), 0);
    return true;
}

void InputWheel(WsPoint at, int lines) {
    WinHandle w = WsWindowAt(at);
    while (w != 0) {
        bool bar = (WsStyle(w) & STYLE_VSCROLL) && WsScrollBar(w, BAR_VERT).shown;
        if (bar || WsClassName(w) == kListBoxClass) break;
        w = WsParent(w);
    }
    if (w == 0 || !WsAcceptsInput(w)) return;
    uint16_t request = lines < 0 ? SCROLL_LINEUP : SCROLL_LINEDOWN;
    // One message a line: -3 posts three times SCROLL_LINEUP, 0 posts nothing.
    for (int i = 0; i < (lines < 0 ? -lines : lines); ++i)
        WsPostMessage(w, MSG_VSCROLL, MakeWParam(request, 0), 0);
}

void InputEscape() {
    WinHandle main = WsMainWindow();
    std::vector<WinHandle> open = VisibleTopLevel();
    // When the main window does not accept input, Escape goes on as an ordinary key.
    if (main && open.size() == 1 && open.front() == main && WsAcceptsInput(main)) {
        WsPostMessage(main, MSG_CLOSE, 0, 0);
        return;
    }
    WsDeliverKey(WsKeyInput{KEY_ESCAPE, false, false});
}
