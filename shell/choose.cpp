// choose.cpp - ChooseFromList: the selection pop-up, its sizing, its controls (a list box or a
// grid of buttons), its window procedure and the modal loop that waits for the choice.
#include "shell/choose.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/registers.h"
#include "core/reset.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/sysvars.h"
#include "core/tempstack.h"
#include "platform/winsys/controls.h"
#include "platform/winsys/navigate.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "screen/controls.h"
#include "shell/menu.h"
#include "ui/events.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/window.h"

namespace {

constexpr u16 kItemPadding = 5;      // characters added to the longest item
constexpr i16 kListMinColumns = 15;  // the narrowest list-box pop-up
constexpr i16 kTitleMargin = 2;      // the frame's cells beside the title in the title bar
constexpr i16 kItemHeightLess = 3;   // list items are this much lower than a cell
constexpr u16 kMaxButtons = kMenuMaxEntries;
constexpr u16 kCurrentFont = 2;
constexpr u16 kNoChoice = 0xffff;

// The choice being made. Choices do not nest in practice; one inside another saves and
// restores the outer one.
struct Choice {
    WinHandle window = 0;  // the pop-up, or the top window it borrows
    bool own = false;
    bool listBox = false;
    u16 count = 0;
    i16 pressed = -1;  // the button shown pressed, -1 none
    u16 answer = 0;
    WindowProc borrowedProc = nullptr;  // the borrowed window's own procedure
    std::vector<WinHandle> hidden;      // its controls, hidden while it shows the items
    std::vector<WinHandle> controls;
};
Choice gChoice;
WindowProc gListProc = nullptr;  // the list box's own procedure

void ChoiceReset() {
    gChoice = Choice{};
    gListProc = nullptr;
}
const bool kChoiceReset = ResetEnrol("selection pop-up", ResetLayer::Shell, &ChoiceReset);

// The loop ends: a pop-up of its own is destroyed (its owner is enabled and focused again),
// a borrowed window's loop is told to end.
void Finish(u16 answer) {
    gChoice.answer = answer;
    WordSet(SV_STAT, static_cast<i16>(answer));
    if (gChoice.own)
        WsDestroyWindow(gChoice.window);
    else
        WinPostQuit(gChoice.window);
}

WinHandle ButtonAt(i16 index) {
    return index >= 0 && index < gChoice.count ? gChoice.controls[static_cast<size_t>(index)] : 0;
}

void Press(i16 index) {
    if (WinHandle old = ButtonAt(gChoice.pressed)) WsSendMessage(old, BUTTON_SETSTATE, 0, 0);
    gChoice.pressed = index;
    if (WinHandle now = ButtonAt(index)) WsSendMessage(now, BUTTON_SETSTATE, 1, 0);
}

// Up from the first goes to the last, Down from the last to the first; with none pressed Up
// presses the first and Down the last.
void Move(bool up) {
    i16 last = static_cast<i16>(gChoice.count - 1);
    i16 at = gChoice.pressed;
    if (at < 0)
        at = up ? 0 : last;
    else if (up)
        at = at == 0 ? last : static_cast<i16>(at - 1);
    else
        at = at == last ? 0 : static_cast<i16>(at + 1);
    Press(at);
}

u16 ListSelection() {
    if (gChoice.controls.empty()) return 0;
    int selected = WsListSelection(gChoice.controls[0]);
    return selected >= 0 ? static_cast<u16>(selected + 1) : 0;
}

void Enter() {
    u16 answer = gChoice.listBox ? ListSelection() : static_cast<u16>(gChoice.pressed + 1);
    if (answer != 0) Finish(answer);
}

// Tab and Right press the next button, Shift+Tab and Left the previous one, wrapping round;
// with none pressed they start at the first (the last going back).
void Step(bool back) {
    i16 last = static_cast<i16>(gChoice.count - 1);
    i16 at = gChoice.pressed;
    if (at < 0)
        at = back ? last : 0;
    else if (back)
        at = at == 0 ? last : static_cast<i16>(at - 1);
    else
        at = at == last ? 0 : static_cast<i16>(at + 1);
    Press(at);
}

bool HandleKey(WParam key) {
    u16 keyClass = KeyClassOf(static_cast<u16>(key));
    if (keyClass == KEYCLASS_ENTER || (!gChoice.listBox && key == KEY_SPACE)) {
        Enter();
        return true;
    }
    if (keyClass == KEYCLASS_ESCAPE) {
        Finish(0);
        return true;
    }
    if (gChoice.listBox || gChoice.count == 0) return false;
    if (keyClass == KEYCLASS_UP || keyClass == KEYCLASS_DOWN) {
        Move(keyClass == KEYCLASS_UP);
        return true;
    }
    if (key == KEY_TAB || key == KEY_LEFT || key == KEY_RIGHT) {
        Step(key == KEY_LEFT || (key == KEY_TAB && WsKeyDown(KEY_SHIFT)));
        return true;
    }
    return false;
}

bool HandleCommand(WParam wParam, LParam lParam) {
    CommandMessage c = CommandMessage::From(wParam, lParam);
    if (!gChoice.listBox && c.notification == BUTTON_CLICKED && c.id >= kChooseFirstButton &&
        c.id < kChooseFirstButton + gChoice.count) {
        Finish(static_cast<u16>(c.id - kChooseFirstButton + 1));
        return true;
    }
    if (gChoice.listBox && c.id == kChooseListId && c.notification == LIST_NOTIFY_DBLCLK) {
        if (u16 answer = ListSelection()) Finish(answer);
        return true;
    }
    return false;
}

LResult PassOn(WinHandle window, u32 message, WParam wParam, LParam lParam) {
    if (!gChoice.own && gChoice.borrowedProc != nullptr)
        return WsCallProc(gChoice.borrowedProc, window, message, wParam, lParam);
    return FrameWindowProc(window, message, wParam, lParam);
}

// The pop-up window procedure (also put over a borrowed window while it shows the items).
LResult ChooseWindowProc(WinHandle window, u32 message, WParam wParam, LParam lParam) {
    if (window == gChoice.window) {
        switch (message) {
            case MSG_KEYDOWN:
                if (HandleKey(wParam)) return 0;
                break;
            case MSG_COMMAND:
                if (HandleCommand(wParam, lParam)) return 0;
                break;
            case MSG_CLOSE:
                if (!gChoice.own) return 0;  // a borrowed window stays
                gChoice.answer = 0;
                break;
            case MSG_SETFOCUS:
                // Not a screen's window: the current screen is not given its focus events.
                if (gChoice.own) return WsDefaultProc(window, message, wParam, lParam);
                break;
            default:
                break;
        }
    }
    return PassOn(window, message, wParam, lParam);
}

// The list box sends Enter and Escape to the pop-up; it moves its selection itself.
LResult ListKeysProc(WinHandle list, u32 message, WParam wParam, LParam lParam) {
    if (message == MSG_KEYDOWN) {
        u16 keyClass = KeyClassOf(static_cast<u16>(wParam));
        if (keyClass == KEYCLASS_ENTER || keyClass == KEYCLASS_ESCAPE)
            return WsSendMessage(gChoice.window, message, wParam, lParam);
    }
    return WsCallProc(gListProc, list, message, wParam, lParam);
}

// --- sizes ---

// The rows of items a pop-up can show whole on the screen, below its title bar.
i16 RowsOnScreen() {
    int frame = WinWindowSize(KIND_GRID, WsSize{0, 0}, false).height;
    int rows = (ScreenSize().height - frame) / std::max(CharCell().height, 1);
    return static_cast<i16>(std::clamp(rows, 1, 0x7fff));
}

// The longest of the first `count` items, unquoted.
u16 LongestItem(StrList items, u16 count) {
    u16 longest = 0;
    for (u16 k = 1; k <= count; ++k) {
        TempScope scope;
        longest = std::max(longest, StrUnquote(ListItem(items, k)).length);
    }
    return longest;
}

// Steps 2 and 3: the pop-up's grid of columns and rows, set as the override layout.
void SizeLayout(StrValue title, StrList items, bool listBox) {
    u16 longest = LongestItem(items, items.count);
    i16 width = static_cast<i16>(longest + kItemPadding);
    // As wide as the title and the frame beside it, so that the title shows whole.
    i16 titled = static_cast<i16>(title.length + kTitleMargin);
    // The items fill the pop-up: no margins (those of the default layout, which a new override
    // starts from, would leave empty rows around them).
    if (listBox) {
        // No more rows than the layout has, nor than the screen shows: the rest scroll.
        i16 rows = NumMin(NumMin(static_cast<i16>(items.count), LayoutGet().rows), RowsOnScreen());
        i16 columns = NumMax(NumMax(width, titled), kListMinColumns);
        LayoutSetOverride(columns, rows > 0 ? rows : 1);
        LayoutSetMargins(0, 0, 0, 0);
        return;
    }
    // Buttons: two to a row, four, ... while the grid is taller than the screen.
    WsSize screen = ScreenSize();
    WsSize cell = CharCell();
    i16 columns = width, rows = static_cast<i16>(items.count);
    while (rows > 1 && GridClientSize(columns, rows).height > screen.height - 2 * cell.height &&
           GridClientSize(static_cast<i16>(columns * 2), 1).width <= screen.width - cell.width) {
        columns = static_cast<i16>(columns * 2);
        rows = static_cast<i16>((rows + 1) / 2);
    }
    LayoutSetOverride(NumMax(columns, titled), rows);
    LayoutSetMargins(0, 0, 0, 0);
}

// --- controls ---

void AddList(WinHandle parent, StrList items) {
    WsRect client = WsClientRect(parent);
    WsCreateParams p;
    p.className = kListBoxClass;
    // The bar shows when the items are more than the rows: they scroll.
    p.style = STYLE_CHILD | STYLE_VISIBLE | STYLE_TABSTOP | STYLE_VSCROLL | LIST_STYLE_NOTIFY;
    p.width = client.width();
    p.height = client.height();
    p.parent = parent;
    p.id = kChooseListId;
    WinHandle list = WsCreateWindow(p);
    if (list == 0) return;
    gChoice.controls.push_back(list);
    ControlSetFont(list, kCurrentFont);
    WsSendMessage(list, LIST_SETITEMHEIGHT, 0, CharCell().height - kItemHeightLess);
    for (u16 i = 1; i <= items.count; ++i) {
        TempScope scope;
        StrValue item = StrUnquote(ListItem(items, i));
        WsListAdd(list, std::string(item.text, item.length));
    }
    WsListSelect(list, 0);
    gListProc = WsSetProc(list, ListKeysProc);
    WsSetFocus(list);
}

void AddButtons(WinHandle parent, StrList items) {
    u16 count = items.count > kMaxButtons ? kMaxButtons : items.count;
    WsRect client = WsClientRect(parent);
    ButtonGridRequest request;
    request.width = static_cast<i16>(client.width());
    request.height = static_cast<i16>(client.height());
    request.count = count;
    request.rows = LayoutGet().rows;
    request.columns = static_cast<i16>((count + request.rows - 1) / request.rows);
    u16 longest = LongestItem(items, count);
    ButtonGrid grid = ButtonGridCells(ButtonGridLayout(request), request, longest);
    for (u16 k = 0; k < count; ++k) {
        TempScope scope;
        WsPoint at = ButtonGridPosition(grid, k, request.flags);
        WinHandle button =
            ButtonCreate(parent, static_cast<i16>(at.x), static_cast<i16>(at.y), grid.buttonWidth,
                         grid.buttonHeight, StrUnquote(ListItem(items, k + 1)),
                         static_cast<u16>(kChooseFirstButton + k));
        if (button != 0) ControlSetFont(button, kCurrentFont);
        gChoice.controls.push_back(button);
    }
    gChoice.count = count;
    WsSetFocus(parent);
}

// --- the pop-up window ---

// Centred on the screen, or at the bottom-left corner of the control that had the focus.
void Place(WinHandle window, WinHandle focused) {
    WsSize screen = ScreenSize();
    WsRect r = WsWindowRect(window);
    int x = (screen.width - r.width()) / 2, y = (screen.height - r.height()) / 2;
    if (focused != 0) {
        WsRect f = WsWindowRect(focused);
        x = f.left;
        y = f.bottom;
    }
    x = x + r.width() > screen.width ? screen.width - r.width() : x;
    y = y + r.height() > screen.height ? screen.height - r.height() : y;
    WsSetWindowPos(window, x < 0 ? 0 : x, y < 0 ? 0 : y, 0, 0, POS_NOSIZE | POS_NOZORDER);
}

// The pop-up holds its rows and nothing under them: the window loses what its client area has
// beyond whole rows (its frame and title bar take a little less than the cell the window size
// allows them), which would show as an empty row under the items.
void FitRows(WinHandle window) {
    int extra = WsClientRect(window).height() % CharCell().height;
    WsRect r = WsWindowRect(window);
    if (extra > 0)
        WsSetWindowPos(window, 0, 0, r.width(), r.height() - extra, POS_NOMOVE | POS_NOZORDER);
}

WinHandle OpenPopUp(StrValue title, u16 mode) {
    WinHandle focus = WsFocus();
    WinHandle focused =
        (mode & CHOOSE_NEAR_FOCUS) && focus != 0 && WsParent(focus) != 0 ? focus : 0;
    WinHandle window = WinOpen(KIND_GRID, 0, title, 0, -1, -1, ChooseWindowProc);
    if (window == 0) return 0;
    WsSetProc(window, ChooseWindowProc);  // whatever procedure the class was given first
    FitRows(window);
    Place(window, focused);
    return window;
}

// Step 5: the modal loop until the choice is made.
void RunLoop(WinHandle below) {
    WordSet(SV_STAT, 0);
    if (gChoice.own) {
        WinModalLoop(gChoice.window);
        if (WsIsWindow(gChoice.window)) WsDestroyWindow(gChoice.window);  // the input ended
        WinEnableAndFocus(below);
        return;
    }
    WinModalLoop(gChoice.window);
    for (WinHandle control : gChoice.controls)
        if (control != 0) WsDestroyWindow(control);
    for (WinHandle control : gChoice.hidden) WsShowWindow(control, SHOW_SHOW);
    WsSetProc(gChoice.window, gChoice.borrowedProc);
    // The focus goes back where it was in the window before the choice (one of its buttons).
    WinHandle before = WsLastFocusIn(gChoice.window);
    if (WsIsWindow(gChoice.window)) WsSetFocus(before != 0 ? before : gChoice.window);
}

// The top window shows the items instead of its own controls (whose identifiers may be the
// items' own) and takes the pop-up's procedure for the time of the choice.
void Borrow(WinHandle window) {
    for (WinHandle child : WsChildren(window)) {
        if (!WsIsVisible(child)) continue;
        WsShowWindow(child, SHOW_HIDE);
        gChoice.hidden.push_back(child);
    }
    gChoice.borrowedProc = WsSetProc(window, ChooseWindowProc);
}

void RestoreLayout(const ScreenLayout& saved) {
    LayoutSetOverride(saved.columns, saved.rows);
    if (saved.columns != 0) LayoutSetMargins(saved.left, saved.top, saved.bottom, saved.spacing);
}

}  // namespace

u16 ChooseFromList(StrValue title, StrValue items, u16 mode) {
    if (!title.defined() || title.length == 0) return kNoChoice;
    if (!items.defined() || items.length == 0) return kNoChoice;
    TempScope scope;
    StrList list = ListSplit(items, ',');
    Choice outer = gChoice;
    WindowProc outerList = gListProc;
    gChoice = Choice{};
    gChoice.listBox = (mode & CHOOSE_LIST_BOX) != 0;
    ScreenLayout saved = LayoutOverride();
    SizeLayout(title, list, gChoice.listBox);
    WinHandle below = WinTop();
    gChoice.own = (mode & CHOOSE_OWN_WINDOW) != 0 || below == 0;
    gChoice.window = gChoice.own ? OpenPopUp(title, mode) : below;
    u16 answer = 0;
    if (gChoice.window != 0) {
        if (!gChoice.own) Borrow(gChoice.window);
        if (gChoice.listBox)
            AddList(gChoice.window, list);
        else
            AddButtons(gChoice.window, list);
        RunLoop(below);
        answer = gChoice.answer;
    }
    RestoreLayout(saved);
    gChoice = outer;
    gListProc = outerList;
    WordSet(SV_STAT, static_cast<i16>(answer));
    return answer;
}
