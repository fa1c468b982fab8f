// menu_window.cpp - the Menu module: the menu window with its screen and its grid of entry
// buttons, and MenuAction, which dispatches the entries and closes the window.
#include <algorithm>
#include <vector>

#include "core/modparams.h"
#include "core/registers.h"
#include "core/reset.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/sysvars.h"
#include "core/tempstack.h"
#include "platform/winsys/display_port.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "screen/controls.h"
#include "screen/screen.h"
#include "screen/screenset.h"
#include "shell/help.h"
#include "shell/menu.h"
#include "shell/modules.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/window.h"

namespace {

constexpr i16 kMenuTopMargin = 1, kMenuBottomMargin = 1;
constexpr u16 kSystemFont = 0;

// An open menu window: its entries' calls are group-5 slots base .. base + count - 1.
struct MenuWindow {
    WinHandle window = 0;
    u16 base = 0;
    u16 count = 0;
};
std::vector<MenuWindow> gMenus;

void MenusReset() {
    gMenus.clear();
}
const bool kMenusReset = ResetEnrol("menu windows", ResetLayer::Shell, &MenusReset);

// Forgets the menus whose windows are gone and the calls of their entries; menus close in
// the reverse order of opening, so the calls above the newest live menu are theirs.
void ForgetClosedMenus() {
    size_t before = gMenus.size();
    std::erase_if(gMenus, [](const MenuWindow& m) { return !WsIsWindow(m.window); });
    if (gMenus.size() == before) return;
    u16 keep = gMenus.empty() ? 0 : static_cast<u16>(gMenus.back().base + gMenus.back().count);
    AreaTruncate(AREA_MENU_CALLS, keep);
}

MenuWindow* MenuOf(WinHandle window) {
    for (MenuWindow& m : gMenus)
        if (m.window == window) return &m;
    return nullptr;
}

// The menu window of the event being handled: the current screen's window.
MenuWindow* CurrentMenu() {
    ScreenInstance* screen = ScreenCurrentInstance();
    MenuWindow* menu = screen != nullptr ? MenuOf(screen->window) : nullptr;
    return menu != nullptr ? menu : MenuOf(WinTop());
}

// Step 4: one button per caption in a grid over the window's client area.
void LayOutButtons(WinHandle window, StrValue captions) {
    TempScope scope;
    u16 count = ListFieldCount(captions, ',');
    if (count == 0) return;
    WsRect client = WsClientRect(window);
    ButtonGridRequest request;
    request.width = static_cast<i16>(client.width());
    request.height = static_cast<i16>(client.height());
    request.count = count;
    u16 longest = 0;
    for (u16 k = 0; k < count; ++k) {
        TempScope each;
        longest = std::max(longest, StrUnquote(ListField(captions, ',', k + 1)).length);
    }
    ButtonGrid grid = ButtonGridCells(ButtonGridLayout(request), request, longest);
    for (u16 k = 0; k < count; ++k) {
        TempScope each;
        StrValue caption = StrUnquote(ListField(captions, ',', k + 1));
        WsPoint at = ButtonGridPosition(grid, k, request.flags);
        WinHandle button =
            ButtonCreate(window, static_cast<i16>(at.x), static_cast<i16>(at.y), grid.buttonWidth,
                         grid.buttonHeight, caption, static_cast<u16>(kMenuFirstButton + k));
        if (button != 0) ControlSetFont(button, kSystemFont);
    }
}

void DestroyButtons(WinHandle window, u16 count) {
    for (u16 k = 0; k < count; ++k)
        if (WinHandle button = WsChildById(window, static_cast<u16>(kMenuFirstButton + k)))
            WsDestroyWindow(button);
}

// Steps 3 and 4: the screen of the spec, its field controls and the entry buttons.
StatusCode FillWindow(WinHandle window, StrValue call, const ModuleSpec& spec, i16 columns,
                      i16 rows) {
    StatusCode status = ScreenLoad(spec.name, StrLit(""), static_cast<u16>(spec.number2), columns,
                                   rows, 0, StrLit(""));
    if (status != 0) return status;
    status = ScreenSetWin(0);
    if (status != 0) {
        ScreenClose(-1);
        return status;
    }
    MenuWindow menu{window, AreaCount(AREA_MENU_CALLS), 0};
    TempScope scope;
    StrValue captions = MenuEntries(call);
    menu.count = ListFieldCount(captions, ',');
    LayOutButtons(window, captions);
    gMenus.push_back(menu);
    return 0;
}

// Step 16 of the action: the entry's call, copied out of the area that the module changes.
StatusCode DispatchEntry(const MenuWindow& menu, u16 entry) {
    if (entry >= menu.count) return 0;
    WinHandle window = menu.window;
    TempScope scope;
    StrValue call = StrCopy(AreaGet(AREA_MENU_CALLS, static_cast<u16>(menu.base + entry)));
    StatusCode status = DispatchModule(call, DefaultModuleHandler);
    // The window takes the keys again (Escape closes it) unless a window opened above it; its
    // button keeps the focus when it has it still.
    if (WsIsWindow(window) && WinTop() == window && WsAcceptsInput(window) &&
        WsTopLevelOf(WsFocus()) != window)
        WsSetFocus(window);
    return status;
}

StatusCode CloseMenu() {
    MenuWindow* menu = CurrentMenu();
    ScreenClose(-1);
    if (menu != nullptr) {
        u16 base = menu->base;
        std::erase_if(gMenus, [base](const MenuWindow& m) { return m.base >= base; });
        AreaTruncate(AREA_MENU_CALLS, base);
    }
    return RESULT_LET_CLOSE;
}

}  // namespace

StatusCode MenuModule(StrValue call) {
    TempScope scope;
    ForgetClosedMenus();
    MenuCallParts parts = MenuCallSplit(call);
    ModuleSpec spec = ParseModuleSpec(parts.spec);
    LayoutSetMargins(0, kMenuTopMargin, kMenuBottomMargin, -1);
    WordFlag(SV_SCRSTAT, SCRSTAT_QUIET, true);
    i16 columns = spec.number3 != 0 ? spec.number3 : -1;
    i16 rows = spec.number4 != 0 ? spec.number4 : -1;
    WinHandle window =
        WinOpen(KIND_MAIN, 0, TitleText(StrLit("")), 0, columns, rows, MainWindowProc);
    StatusCode status = window != 0 ? FillWindow(window, call, spec, columns, rows)
                                    : StatusCode{WINDOWSCONTROLERROR};
    LayoutSetMargins(0, 0, 0, -1);
    if (spec.number3 != 0 || spec.number4 != 0) LayoutSetOverride(0, 0);
    if (status != 0) {
        if (window != 0) WsDestroyWindow(window);  // no half-made menu is left open
        return status;
    }
    // The handler first: showing the window and giving it the focus sends it its first events.
    ScreenActionSet(MenuAction, nullptr);
    if (WinStackAt(0) == window) WsSetMainWindow(window);  // its closing ends the program
    WinShow();
    WinEnableAndFocus(window);
    return 0;
}

StatusCode MenuAction(u16 event) {
    u16 kind = EventKind(event);
    switch (kind) {
        case 16: {
            MenuWindow* menu = CurrentMenu();
            return menu != nullptr ? DispatchEntry(*menu, EventArgument(event)) : 0;
        }
        case EVENT_MENU_CLOSE:
        case EVENT_CLOSE_REQUEST:
            return CloseMenu();
        case EVENT_HELP:
            HelpModule(StrLit(""));
            return 0;
        default:
            return 0;
    }
}

u16 MenuBaseSlot() {
    ForgetClosedMenus();
    return gMenus.empty() ? kNotFound : gMenus.back().base;
}

u16 MenuEntryCount() {
    ForgetClosedMenus();
    return gMenus.empty() ? 0 : gMenus.back().count;
}

StatusCode MenuReplaceButtons(StrValue captions) {
    ForgetClosedMenus();
    if (gMenus.empty()) return INTERNALERROR;
    MenuWindow& menu = gMenus.back();
    DestroyButtons(menu.window, menu.count);
    u16 count = ListFieldCount(captions, ',');
    menu.count = count > kMenuMaxEntries ? kMenuMaxEntries : count;
    LayOutButtons(menu.window, captions);
    // The focus the old buttons had goes to the first new one.
    WinHandle focus = WsFocus();
    WinHandle first = WsChildById(menu.window, kMenuFirstButton);
    if ((focus == 0 || focus == menu.window) && first != 0 && WsAcceptsInput(first))
        WsSetFocus(first);
    return 0;
}
