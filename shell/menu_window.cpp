// menu_window.cpp - the Menu module: the menu window with its screen and its grid of entry
// buttons, and MenuAction, which dispatches the entries and closes the window.
#include <algorithm>
#include <string>
#include <vector>

#include "core/messages.h"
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

// An open menu window: its entries' calls are group-5 slots base .. base + count - 1. When
// they do not fit the window, it shows `perPage` of them from `first` on.
struct MenuWindow {
    WinHandle window = 0;
    u16 base = 0;
    u16 count = 0;
    std::vector<std::string> captions;
    u16 first = 0;
    u16 perPage = 0;  // 0: every entry at once
};
std::vector<MenuWindow> gMenus;

// The arguments of the page buttons' events (their identifiers' last 8 bits, as for entries).
constexpr u16 kPagePrevious = ID_MENU_PAGE_PREVIOUS - kMenuFirstButton;
constexpr u16 kPageNext = ID_MENU_PAGE_NEXT - kMenuFirstButton;
static_assert(kPagePrevious >= kMenuMaxEntries && kPageNext >= kMenuMaxEntries,
              "no entry has the number of a page button");
constexpr u16 kPageButtons = 2;
constexpr u16 kCaptionsMessage = 28;  // "New,Top,Prev.,Next,...": fields 3 and 4 name the pages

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

// --- step 4: the entry buttons, a page at a time when they do not fit ---

std::vector<std::string> SplitCaptions(StrValue captions) {
    TempScope scope;
    std::vector<std::string> out;
    u16 count = captions.length > 0 ? ListFieldCount(captions, ',') : 0;
    for (u16 k = 0; k < count && k < kMenuMaxEntries; ++k) {
        TempScope each;
        StrValue caption = StrUnquote(ListField(captions, ',', k + 1));
        out.emplace_back(caption.text, caption.length);
    }
    return out;
}

// "« Prev." and "Next »", in the run's language.
std::string PageCaption(u16 id) {
    TempScope scope;
    bool next = id == ID_MENU_PAGE_NEXT;
    StrValue word = StrTrim(ListField(MessageCode(kCaptionsMessage), ',', next ? 4 : 3), TrimBoth);
    std::string text(word.text, word.defined() ? word.length : 0);
    return next ? text + " \xbb" : "\xab " + text;
}

ButtonGridRequest GridRequest(WinHandle window, u16 slots) {
    WsRect client = WsClientRect(window);
    ButtonGridRequest request;
    request.width = static_cast<i16>(client.width());
    request.height = static_cast<i16>(client.height());
    request.count = slots;
    return request;
}

// Whether a grid of `slots` buttons shows them all in the window with their captions whole
// (as much of a caption as the window's width holds).
bool Readable(WinHandle window, u16 slots, u16 longest) {
    ButtonGridRequest request = GridRequest(window, slots);
    ButtonGrid grid = ButtonGridCells(ButtonGridLayout(request), request, longest);
    WsSize cell = CharCell();
    i32 rows = request.height / std::max<i32>(cell.height, 1);
    i32 across = request.width / std::max<i32>(cell.width, 1);
    i32 captionCells = grid.buttonWidth / std::max<i32>(cell.width, 1) - 4;
    return grid.rows <= rows && captionCells >= std::min<i32>(longest, across - 4);
}

// The longest caption of the entries, and of the page buttons too when the level has pages.
u16 LongestCaption(const std::vector<std::string>& captions, bool paged) {
    u16 longest = 0;
    for (const std::string& c : captions) longest = std::max(longest, static_cast<u16>(c.size()));
    if (paged)
        for (u16 id : {ID_MENU_PAGE_PREVIOUS, ID_MENU_PAGE_NEXT})
            longest = std::max(longest, static_cast<u16>(PageCaption(id).size()));
    return longest;
}

// The entries a page shows: all of them (0) when they fit with their captions whole, else as
// many as fit so beside the two page buttons (all of them again when not even one does).
u16 EntriesPerPage(WinHandle window, const std::vector<std::string>& captions) {
    u16 count = static_cast<u16>(captions.size());
    if (count == 0 || Readable(window, count, LongestCaption(captions, false))) return 0;
    u16 longest = LongestCaption(captions, true);
    for (u16 entries = static_cast<u16>(count - 1); entries >= 1; --entries)
        if (Readable(window, static_cast<u16>(entries + kPageButtons), longest)) return entries;
    return 0;
}

void DestroyButtons(const MenuWindow& menu) {
    for (u16 k = 0; k < menu.count; ++k)
        if (WinHandle button = WsChildById(menu.window, static_cast<u16>(kMenuFirstButton + k)))
            WsDestroyWindow(button);
    for (u16 id : {ID_MENU_PAGE_PREVIOUS, ID_MENU_PAGE_NEXT})
        if (WinHandle button = WsChildById(menu.window, id)) WsDestroyWindow(button);
}

WinHandle PlaceButton(WinHandle window, const ButtonGrid& grid, u16 slot, const std::string& text,
                      u16 id) {
    WsPoint at = ButtonGridPosition(grid, slot, 0);
    WinHandle button =
        ButtonCreate(window, static_cast<i16>(at.x), static_cast<i16>(at.y), grid.buttonWidth,
                     grid.buttonHeight, StrMake(text.data(), static_cast<u32>(text.size())), id);
    if (button != 0) ControlSetFont(button, kSystemFont);
    return button;
}

// The buttons of the menu's page (of every entry when it has no pages) in a grid over the
// window's client area; the page buttons take the two slots after the page's entries.
void ShowPage(const MenuWindow& menu) {
    DestroyButtons(menu);
    if (menu.count == 0) return;
    u16 shown = menu.perPage == 0 ? menu.count : menu.perPage;
    u16 slots = menu.perPage == 0 ? shown : static_cast<u16>(shown + kPageButtons);
    u16 longest = LongestCaption(menu.captions, menu.perPage != 0);
    ButtonGridRequest request = GridRequest(menu.window, slots);
    ButtonGrid grid = ButtonGridCells(ButtonGridLayout(request), request, longest);
    u16 end = static_cast<u16>(std::min<u32>(menu.count, u32(menu.first) + shown));
    for (u16 k = menu.first; k < end; ++k)
        PlaceButton(menu.window, grid, static_cast<u16>(k - menu.first), menu.captions[k],
                    static_cast<u16>(kMenuFirstButton + k));
    if (menu.perPage == 0) return;
    if (menu.first > 0)
        PlaceButton(menu.window, grid, shown, PageCaption(ID_MENU_PAGE_PREVIOUS),
                    ID_MENU_PAGE_PREVIOUS);
    if (end < menu.count)
        PlaceButton(menu.window, grid, static_cast<u16>(shown + 1), PageCaption(ID_MENU_PAGE_NEXT),
                    ID_MENU_PAGE_NEXT);
}

// The menu's entries from `captions`, shown from the first page.
void SetEntries(MenuWindow& menu, StrValue captions) {
    menu.captions = SplitCaptions(captions);
    menu.count = static_cast<u16>(menu.captions.size());
    menu.first = 0;
    menu.perPage = EntriesPerPage(menu.window, menu.captions);
    ShowPage(menu);
}

void FocusFirstEntry(const MenuWindow& menu) {
    WinHandle first = WsChildById(menu.window, static_cast<u16>(kMenuFirstButton + menu.first));
    if (first != 0 && WsAcceptsInput(first)) WsSetFocus(first);
}

StatusCode TurnPage(MenuWindow& menu, bool next) {
    if (menu.perPage == 0) return 0;
    if (next && menu.first + menu.perPage < menu.count) menu.first = u16(menu.first + menu.perPage);
    if (!next && menu.first > 0)
        menu.first = u16(menu.first > menu.perPage ? menu.first - menu.perPage : 0);
    ShowPage(menu);
    FocusFirstEntry(menu);
    return 0;
}

// Steps 3 and 4: the screen the module text names, its field controls and the entry buttons.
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
    MenuWindow menu;
    menu.window = window;
    menu.base = AreaCount(AREA_MENU_CALLS);
    TempScope scope;
    SetEntries(menu, MenuEntries(call));
    gMenus.push_back(std::move(menu));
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
            if (menu == nullptr) return 0;
            u16 argument = EventArgument(event);
            if (argument == kPagePrevious || argument == kPageNext)
                return TurnPage(*menu, argument == kPageNext);
            return DispatchEntry(*menu, argument);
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
    DestroyButtons(menu);
    SetEntries(menu, captions);
    // The focus the old buttons had goes to the first new one.
    WinHandle focus = WsFocus();
    WinHandle first = WsChildById(menu.window, kMenuFirstButton);
    if ((focus == 0 || focus == menu.window) && first != 0 && WsAcceptsInput(first))
        WsSetFocus(first);
    return 0;
}
