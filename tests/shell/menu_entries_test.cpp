// menu_entries_test.cpp - the entries of a menu level read from a menu file (levels, PATH
// descent, submenu calls, malformed files), the default menu name and the title text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/reset.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "shell/cmdline.h"
#include "shell/menu.h"
#include "support/str_text.h"
#include "support/temp_folder.h"

namespace {

// A three-level menu: Orders > More > Deep.
const char* kThreeLevels =
    "Orders\r\n"
    "\tNew order,AcceptRun PED.PPN,1\r\n"
    "\tList,Report LIS.PPN,2\r\n"
    "\tMore\r\n"
    "\t\tDeep,Help\r\n"
    "Close day,Reorg\r\n"
    "Tools\r\n"
    "\tBackup,Reorg\r\n";

class MenuEntriesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RuntimeReset(), 0);
        ASSERT_TRUE(folder_.Make("velmora-menu-"));
        folder_.Enter();
        AreaSet(AREA_ENV, ENV_APNAME, StrLit("VL0001"));
    }
    void TearDown() override { folder_.Remove(); }

    // The calls MenuEntries stored from `base` on.
    static std::vector<std::string> Calls(u16 base) {
        std::vector<std::string> calls;
        for (u16 n = base; n < AreaCount(AREA_MENU_CALLS); ++n)
            calls.push_back(S(AreaGet(AREA_MENU_CALLS, n)));
        return calls;
    }

    TempFolder folder_;
};

TEST_F(MenuEntriesTest, LevelsPathsAndSubmenuCalls) {
    WriteFile("VLMENU.PMT", kThreeLevels);
    struct Case {
        const char* call;
        const char* captions;
        std::vector<std::string> calls;
    } cases[] = {
        {"VLMENU,1", "Orders,Close day,Tools", {"Menu VLMENU,1,(0)", "Reorg", "Menu VLMENU,1,(2)"}},
        {"VLMENU,1,(0)",
         "New order,List,More",
         {"AcceptRun PED.PPN,1", "Report LIS.PPN,2", "Menu VLMENU,1,(0,2)"}},
        {"VLMENU,1,(0,2)", "Deep", {"Help"}},
        {"VLMENU,1,( 2 )", "Backup", {"Reorg"}},
        {"VLMENU,1,0,0,(2)", "Backup", {"Reorg"}},
        {"VLMENU,1,()",
         "Orders,Close day,Tools",
         {"Menu VLMENU,1,(0)", "Reorg", "Menu VLMENU,1,(2)"}},
        {"VLMENU,1,(1)", "", {}},      // Close day has no children
        {"VLMENU,1,(5)", "", {}},      // no sixth entry
        {"VLMENU,1,(0,0)", "", {}},    // New order has no children
        {"VLMENU,1,(0,2,0)", "", {}},  // Deep has none either
        {"VLMENU,1,(x)", "", {}},      // not an entry number
        {"VLMENU,1,(-1)", "", {}},     //
        {"NOSUCH,1", "", {}},          // no menu file
        {"", "", {}},                  //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        AreaTruncate(AREA_MENU_CALLS, 0);
        AreaPush(AREA_MENU_CALLS, StrLit("older window"));
        EXPECT_EQ(S(MenuEntries(StrFromC(c.call))), c.captions);
        EXPECT_EQ(Calls(1), c.calls);
        EXPECT_EQ(S(AreaGet(AREA_MENU_CALLS, 0)), "older window");
    }
}

TEST_F(MenuEntriesTest, MalformedLinesGiveAClearLevel) {
    WriteFile("ODD.PMT",
              "\r\n"                         // blank lines are no entries
              "  \t \r\n"                    //
              "First,,\r\n"                  // the call is ","
              "Second,\r\n"                  // nothing after the comma: a submenu
              "\t\tTwo tabs below,Help\r\n"  // a level that jumps: never an entry
              ",Reorg\r\n"                   // no caption: the call is shown
              "\r\n"                         //
              "'Orders, daily',Report D\r\n"
              "Bob\"s,Help\r\n"
              "Tab\tinside,Help\r\n"  // counted one level deeper: a child of Bob"s
              "Last\r\n");
    EXPECT_EQ(S(MenuEntries(StrLit("ODD,1"))), "First,Second,Reorg,'Orders, daily','Bob\"s',Last");
    EXPECT_EQ(Calls(0), (std::vector<std::string>{",", "Menu ODD,1,(1)", "Reorg", "Report D",
                                                  "Help", "Menu ODD,1,(5)"}));
    AreaTruncate(AREA_MENU_CALLS, 0);
    EXPECT_EQ(S(MenuEntries(StrLit("ODD,1,(1)"))), "");  // the jump is not a child
    EXPECT_EQ(S(MenuEntries(StrLit("ODD,1,(4)"))), "Tab\tinside");
    AreaTruncate(AREA_MENU_CALLS, 0);
    EXPECT_EQ(S(MenuEntries(StrLit("ODD,1,(5)"))), "");
}

TEST_F(MenuEntriesTest, ThousandsOfEntriesStopAtTheButtonLimit) {
    std::string text = "Big\r\n";
    for (int i = 0; i < 5000; ++i) text += "\tItem " + std::to_string(i) + ",Help\r\n";
    text += std::string(70000, 'x') + "\r\nAfter,Reorg\r\n";  // a line longer than any text
    WriteFile("BIG.PMT", text);
    std::string top = S(MenuEntries(StrLit("BIG,1")));  // long captions are cut
    EXPECT_EQ(top.substr(0, 4), "Big,");
    EXPECT_EQ(top.substr(top.size() - 6), ",After");
    EXPECT_LT(top.size(), 1000u);
    AreaTruncate(AREA_MENU_CALLS, 0);
    std::string captions = S(MenuEntries(StrLit("BIG,1,(0)")));
    EXPECT_EQ(AreaCount(AREA_MENU_CALLS), kMenuMaxEntries);
    EXPECT_EQ(captions.substr(0, 14), "Item 0,Item 1,");
    EXPECT_EQ(captions.substr(captions.size() - 8), "Item " + std::to_string(kMenuMaxEntries - 1));
}

TEST_F(MenuEntriesTest, DefaultMenuNameNeedsAMenuFile) {
    EXPECT_EQ(S(DefaultMenuName()), "");
    WriteFile("VLMENU.PPN", "01 X=1\r\n");
    EXPECT_EQ(S(DefaultMenuName()), "VLMENU");
    WriteFile("XYSTART.PMT", "A,Help\r\n");
    ASSERT_EQ(NormalizeCommandLine(StrLit("velmora /APSTART:xystart")), 0);
    EXPECT_EQ(S(DefaultMenuName()), "XYSTART");
    ASSERT_EQ(NormalizeCommandLine(StrLit("velmora /APSTART:other")), 0);
    EXPECT_EQ(S(DefaultMenuName()), "");
}

TEST_F(MenuEntriesTest, TitleTextNamesTitleDateDatabaseFolderAndAddress) {
    AreaSet(AREA_ENV, ENV_APDESCRIP, StrLit("Velmora"));
    AreaSet(AREA_ENV, ENV_DATABASE, StrLit("host,'Shop',user,secret"));
    std::string folder = folder_.path().filename().string();
    std::string title = S(TitleText(StrLit("Orders")));
    // " Orders  |  mm-dd-yy  |  Shop folder |  velmora.example  "
    ASSERT_EQ(title.size(), std::string(" Orders  |  ").size() + 8 +
                                std::string("  |  Shop ").size() + folder.size() +
                                std::string(" |  velmora.example  ").size());
    EXPECT_EQ(title.substr(0, 12), " Orders  |  ");
    EXPECT_EQ(title.substr(20), "  |  Shop " + folder + " |  velmora.example  ");
    EXPECT_EQ(S(TitleText(StrLit(""))).substr(0, 12), " Velmora  | ");
    SetTitleAddress(StrLit("shop.example"));
    std::string changed = S(TitleText(StrLit("X")));
    EXPECT_EQ(changed.substr(changed.size() - 18), " |  shop.example  ");
    ASSERT_EQ(RuntimeReset(), 0);
    EXPECT_EQ(S(TitleAddress()), "velmora.example");
    // The setting a shop gives its address with; a reset reads it again.
    setenv("VELMORA_TITLE_ADDRESS", "cafe-del-sol.example", 1);
    ASSERT_EQ(RuntimeReset(), 0);
    unsetenv("VELMORA_TITLE_ADDRESS");
    EXPECT_EQ(S(TitleAddress()), "cafe-del-sol.example");
    ASSERT_EQ(RuntimeReset(), 0);
    EXPECT_EQ(S(TitleAddress()), "velmora.example");
}

}  // namespace
