// menu_window_test.cpp - the Menu module's window driven as a user would: its title and
// buttons, walking a three-level menu down and back, dispatching entries, Escape and close, and
// a level of more entries than the window holds shown a page at a time.
#include <string>
#include <vector>

#include "core/strarea.h"
#include "platform/winsys/display_port.h"
#include "screen/controls.h"
#include "shell/menu.h"
#include "shell/modules.h"
#include "shell/shell_window_fixture.h"
#include "ui/geometry.h"

namespace {

const char* kThreeLevels =
    "Orders\r\n"
    "\tNew order,AcceptRun PED.PPN,1\r\n"
    "\tMore\r\n"
    "\t\tDeep,Report LPT1:DOC\r\n"
    "Close day,Reorg\r\n"
    "Broken,NoSuchModule 1\r\n";

std::vector<std::string> gDispatched;
StatusCode Recording(ModuleCode code, StrValue parameters) {
    gDispatched.push_back(std::to_string(ModuleNumber(code)) + " " + S(parameters));
    if (ModuleNumber(code) == MODULE_MENU) return DefaultModuleHandler(code, parameters);
    return 0;
}

class MenuWindowTest : public ShellWindowTest {
  protected:
    void SetUp() override {
        ShellWindowTest::SetUp();
        AreaSet(AREA_ENV, ENV_APDESCRIP, StrLit("Velmora"));
        WriteFile("VLMENU.PMT", kThreeLevels);
        gDispatched.clear();
    }
    void TearDown() override {
        ModuleHandlerHook.set(nullptr);
        ShellWindowTest::TearDown();
    }
};

TEST_F(MenuWindowTest, TheWindowShowsTheTitleAndOneButtonPerEntry) {
    ASSERT_EQ(MenuModule(StrLit("VLMENU,1")), 0);
    WinHandle menu = WinTop();
    ASSERT_NE(menu, 0u);
    EXPECT_EQ(WsText(menu), S(TitleText(StrLit(""))));
    EXPECT_EQ(WsText(WsChildById(menu, kMenuFirstButton)), "Orders");
    EXPECT_EQ(WsText(WsChildById(menu, kMenuFirstButton + 1)), "Close day");
    EXPECT_EQ(WsText(WsChildById(menu, kMenuFirstButton + 2)), "Broken");
    EXPECT_EQ(WsChildById(menu, kMenuFirstButton + 3), 0u);
    EXPECT_EQ(MenuBaseSlot(), 0);
    EXPECT_EQ(MenuEntryCount(), 3);
    ScreenInstance* screen = ScreenCurrentInstance();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->window, menu);
    EXPECT_TRUE(WsIsVisible(menu));
    EXPECT_EQ(WsMainWindow(), menu);  // the first menu is the program's main window
    ASSERT_EQ(MenuModule(StrLit("VLMENU,1,(0)")), 0);
    EXPECT_NE(WinTop(), menu);
    EXPECT_EQ(WsMainWindow(), menu);
}

TEST_F(MenuWindowTest, WalkingDownAndBackDispatchingEntries) {
    ModuleHandlerHook.set(&Recording);
    ASSERT_EQ(MenuModule(StrLit("VLMENU,1")), 0);
    WinHandle top = WinTop();
    Script(
        "click Orders\n"
        "expect [ New order ]\n"
        "click More\n"
        "expect [ Deep ]\n"
        "click Deep\n"
        "key Esc\n"
        "expect [ New order ]\n"
        "key Esc\n"
        "expect [ Close day ]\n"
        "click Close day\n"
        "quit\n");
    WinModalLoop(0);
    EXPECT_TRUE(failures().empty()) << failures().front();
    EXPECT_EQ(gDispatched, (std::vector<std::string>{"1 VLMENU,1,(0)", "1 VLMENU,1,(0,1)",
                                                     "11 LPT1:DOC", "12 "}));
    EXPECT_EQ(WinTop(), top);
    EXPECT_EQ(AreaCount(AREA_MENU_CALLS), 3);  // the submenus' calls went with them
}

TEST_F(MenuWindowTest, AnEntryNamingNoModuleSaysSoAndTheMenuStays) {
    ASSERT_EQ(MenuModule(StrLit("VLMENU,1")), 0);
    Script(
        "click Broken\n"
        "answer ok Process not defined\n"
        "expect [ Orders ]\n"
        "quit\n");
    WinModalLoop(0);
    EXPECT_TRUE(failures().empty()) << failures().front();
}

TEST_F(MenuWindowTest, EscapeOnTheLastMenuEndsTheMainLoop) {
    ASSERT_EQ(MenuModule(StrLit("VLMENU,1")), 0);
    Script("click Orders\nkey Esc\nkey Esc\n");
    WinModalLoop(0);
    EXPECT_TRUE(failures().empty()) << failures().front();
    EXPECT_EQ(WinCount(), 0);
    EXPECT_EQ(ScreenCount(), 0);
    EXPECT_EQ(AreaCount(AREA_MENU_CALLS), 0);
}

TEST_F(MenuWindowTest, AMissingMenuFileGivesAWindowWithoutButtons) {
    ASSERT_EQ(MenuModule(StrLit("NOSUCH,1")), 0);
    EXPECT_TRUE(WsChildren(WinTop()).empty());
    EXPECT_EQ(MenuEntryCount(), 0);
}

TEST_F(MenuWindowTest, ReplacingTheButtonsOfTheNewestMenu) {
    ASSERT_EQ(MenuModule(StrLit("VLMENU,1")), 0);
    u16 base = MenuBaseSlot();
    AreaSet(AREA_MENU_CALLS, base, StrLit("WizzSelect 01"));
    AreaSet(AREA_MENU_CALLS, static_cast<u16>(base + 1), StrLit("WizzSelect 02"));
    AreaTruncate(AREA_MENU_CALLS, static_cast<u16>(base + 2));
    ASSERT_EQ(MenuReplaceButtons(StrLit("Coffee,Tea")), 0);
    WinHandle menu = WinTop();
    EXPECT_EQ(WsText(WsChildById(menu, kMenuFirstButton + 1)), "Tea");
    EXPECT_EQ(WsChildById(menu, kMenuFirstButton + 2), 0u);
    EXPECT_EQ(MenuEntryCount(), 2);
    EXPECT_EQ(WsFocus(), WsChildById(menu, kMenuFirstButton));  // the keys reach the new ones
}

// Forty entries, more than the window holds with their captions readable: a page at a time,
// every button inside the window with its caption whole, "Next »" and "« Prev." (or PgDn and
// PgUp) turning the pages; an entry of a later page dispatches its own call.
TEST_F(MenuWindowTest, ALevelOfManyEntriesTakesPages) {
    std::string file = "Many\r\n";
    for (int i = 1; i <= 40; ++i)
        file += "\tCaption number " + std::to_string(i) + ",AcceptRun E.PPN," + std::to_string(i) +
                "\r\n";
    WriteFile("VLMENU.PMT", file);
    ModuleHandlerHook.set(&Recording);
    ASSERT_EQ(MenuModule(StrLit("VLMENU,1,(0)")), 0);
    WinHandle menu = WinTop();
    EXPECT_EQ(MenuEntryCount(), 40);
    WsSize cell = CharCell();
    WsRect client = WsClientRect(menu);
    // The entries a page shows, checked whole: inside the window, captions whole, no overlap.
    auto page = [&](const char* when) {
        std::vector<int> shown;
        std::vector<WsRect> rects;
        for (WinHandle k : WsChildren(menu)) {
            u16 id = WsId(k);
            if (id < kMenuFirstButton || id > ID_MENU_PAGE_NEXT) continue;
            WsRect r = WsWindowRect(k);
            WsPoint at = WsClientToScreen(menu, WsPoint{0, 0});
            EXPECT_LE(r.bottom - at.y,
                      (client.height() + cell.height - 1) / cell.height * cell.height)
                << when << ": " << WsText(k);
            EXPECT_GE(r.width() / cell.width, int(WsText(k).size()) + 4) << when << WsText(k);
            for (const WsRect& o : rects)
                EXPECT_FALSE(r.left < o.right && o.left < r.right && r.top < o.bottom &&
                             o.top < r.bottom)
                    << when << ": " << WsText(k);
            rects.push_back(r);
            if (id < ID_MENU_PAGE_PREVIOUS) shown.push_back(id - kMenuFirstButton + 1);
        }
        return shown;
    };
    std::vector<int> first = page("first page");
    ASSERT_FALSE(first.empty());
    ASSERT_LT(first.size(), 40u);
    EXPECT_EQ(first.front(), 1);
    EXPECT_EQ(first.back(), int(first.size()));
    EXPECT_EQ(WsChildById(menu, ID_MENU_PAGE_PREVIOUS), 0u);
    EXPECT_EQ(WsText(WsChildById(menu, ID_MENU_PAGE_NEXT)), "Next \xbb");
    size_t per = first.size();
    Script(
        "click Next \xbb\n"
        "expect [ \xab Prev. ]\n"
        "key PgDn\n"
        "key PgUp\n"
        "key PgDn\n"
        "quit\n");
    WinModalLoop(0);
    EXPECT_TRUE(failures().empty()) << failures().front();
    std::vector<int> third = page("third page");
    ASSERT_FALSE(third.empty());
    EXPECT_EQ(third.front(), int(2 * per + 1));
    // Turning on to the last page, whose entries dispatch their own calls.
    std::vector<int> last = third;
    while (WsChildById(menu, ID_MENU_PAGE_NEXT) != 0) {
        WsSendMessage(WsChildById(menu, ID_MENU_PAGE_NEXT), BUTTON_CLICK, 0, 0);
        WinPump(0);
        last = page("a later page");
    }
    EXPECT_EQ(last.back(), 40);
    EXPECT_NE(WsChildById(menu, ID_MENU_PAGE_PREVIOUS), 0u);
    EXPECT_EQ(WsFocus(), WsChildById(menu, u16(kMenuFirstButton + last.front() - 1)));
    WsSendMessage(WsChildById(menu, kMenuFirstButton + 39), BUTTON_CLICK, 0, 0);
    WinPump(0);
    EXPECT_EQ(gDispatched.back(), "3 E.PPN,40");  // AcceptRun
}

// Without a mouse: the first button has the focus, the arrows and the captions' first letters
// move it, Enter opens an entry, and Escape in the submenu brings the focus back to the entry
// that opened it.
TEST_F(MenuWindowTest, TheKeyboardWalksTheMenuAndComesBackToTheEntry) {
    ModuleHandlerHook.set(&Recording);
    ASSERT_EQ(MenuModule(StrLit("VLMENU,1")), 0);
    WinHandle top = WinTop();
    EXPECT_EQ(WsFocus(), WsChildById(top, kMenuFirstButton));
    Script(
        "expect >[ Orders ]\n"
        "key Down\n"
        "expect >[ Close day ]\n"
        "key Up\n"
        "key Enter\n"
        "expect >[ New order ]\n"
        "key Down\n"
        "expect >[ More ]\n"
        "key Esc\n"
        "expect >[ Orders ]\n"
        "key B\n"
        "expect >[ Broken ]\n"
        "key O\n"
        "expect >[ Orders ]\n"
        "key O\n"
        "expect >[ Orders ]\n"
        "key Up\n"
        "expect >[ Broken ]\n"
        "key Up\n"
        "key Space\n"
        "quit\n");
    WinModalLoop(0);
    EXPECT_TRUE(failures().empty()) << failures().front();
    EXPECT_EQ(gDispatched, (std::vector<std::string>{"1 VLMENU,1,(0)", "12 "}));
}

}  // namespace
