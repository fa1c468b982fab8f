// choose_test.cpp - the selection pop-up driven as a user would: list box and buttons, keys,
// clicks and double clicks, its own window or the top window, placement and sizes.
#include "shell/choose.h"

#include "core/registers.h"
#include "core/sysvars.h"
#include "platform/winsys/controls.h"
#include "platform/winsys/scroll.h"
#include "platform/winsys_fake_display.h"
#include "shell/shell_window_fixture.h"

namespace {

// The window below the pop-ups: a framework window that is not a screen's, so its focus
// events go nowhere.
LResult BelowProc(WinHandle window, u32 message, WParam wParam, LParam lParam) {
    if (message == MSG_SETFOCUS) return WsDefaultProc(window, message, wParam, lParam);
    return FrameWindowProc(window, message, wParam, lParam);
}

class ChooseTest : public ShellWindowTest {
  protected:
    void SetUp() override {
        ShellWindowTest::SetUp();
        below_ = WinOpen(KIND_MAIN, 0, StrLit("Menu"), 0, -1, -1, BelowProc);
        ASSERT_NE(below_, 0u);
        WinShow();
        WsSetFocus(below_);
    }
    WinHandle below_ = 0;
};

TEST_F(ChooseTest, KeysClicksAndDoubleClicksChooseInBothForms) {
    struct Case {
        const char* what;
        u16 mode;
        const char* script;
        u16 answer;
    } cases[] = {
        {"list: the first is selected", 3, "expect *A\nkey Enter", 1},
        {"list: Down, Enter", 3, "key Down\nkey Enter", 2},
        {"list: Escape", 3, "key Esc", 0},
        {"list: double click", 3, "dblclick C", 3},
        {"buttons: click", 1, "expect [ B ]\nclick B", 2},
        {"buttons: Down presses the last", 1, "key Down\nkey Enter", 3},
        {"buttons: Up presses the first, Up again wraps", 1, "key Up\nkey Up\nkey Enter", 3},
        {"buttons: Down from the last wraps", 1, "key Down\nkey Down\nkey Enter", 1},
        {"buttons: Enter with none pressed waits", 1, "key Enter\nexpect [ A ]\nkey Esc", 0},
        {"buttons: Tab presses the first, then the next", 1, "key Tab\nkey Tab\nkey Enter", 2},
        {"buttons: Shift+Tab presses the last, Space chooses", 1, "key ShiftTab\nkey Space", 3},
        {"buttons: Right, Left, the pressed one marked", 1,
         "key Right\nkey Right\nkey Left\nexpect *[ A ]\nkey Enter", 1},
        {"the input ends", 3, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script(c.script);
        EXPECT_EQ(ChooseFromList(StrLit("Choose Selection"), StrLit("A,B,C"), c.mode), c.answer);
        EXPECT_TRUE(failures().empty()) << failures().front();
        EXPECT_EQ(WordGet(SV_STAT), c.answer);
        EXPECT_EQ(WsTopLevelWindows().size(), 1u);  // the pop-up is gone
        EXPECT_EQ(WinTop(), below_);
        EXPECT_TRUE(WsIsEnabled(below_));
        EXPECT_EQ(WsFocus(), below_);
        EXPECT_EQ(LayoutOverride().columns, 0);  // the layout is back
    }
}

TEST_F(ChooseTest, WithoutAWindowOfItsOwnTheTopWindowShowsTheItems) {
    WindowProc before = WsProc(below_);
    // A button of the window's own, with the identifier of the first item's button.
    WsCreateParams p;
    p.className = kButtonClass;
    p.text = "Own";
    p.style = STYLE_CHILD | STYLE_VISIBLE;
    p.width = 50;
    p.height = 26;
    p.parent = below_;
    p.id = kChooseFirstButton;
    WinHandle own = WsCreateWindow(p);
    Script("expect [ Tea ]\nclick Own\nclick Cake");  // the window's own button is hidden
    EXPECT_EQ(ChooseFromList(StrLit("Pick"), StrLit("Tea,Cake"), 0), 2);
    ASSERT_EQ(failures().size(), 1u);  // the window's own button could not be clicked
    EXPECT_NE(failures()[0].find("Own"), std::string::npos);
    Script("expect *Tea\nkey Esc");
    EXPECT_EQ(ChooseFromList(StrLit("Pick"), StrLit("Tea,Cake"), CHOOSE_LIST_BOX), 0);
    EXPECT_EQ(failures().size(), 1u);
    EXPECT_TRUE(WsIsWindow(below_));  // Escape leaves the borrowed window open
    EXPECT_EQ(WsChildren(below_), std::vector<WinHandle>{own});  // shown again
    EXPECT_TRUE(WsIsVisible(own));
    EXPECT_EQ(WsProc(below_), before);
}

TEST_F(ChooseTest, EmptyTitleOrListShowsNothing) {
    EXPECT_EQ(ChooseFromList(StrLit(""), StrLit("A"), 3), 0xffff);
    EXPECT_EQ(ChooseFromList(StrLit("Choose"), StrLit(""), 3), 0xffff);
    EXPECT_EQ(ChooseFromList(StrUndefined(163), StrLit("A"), 3), 0xffff);
    EXPECT_EQ(WsTopLevelWindows().size(), 1u);
}

TEST_F(ChooseTest, TheListBoxIsSizedByItsItemsAndPlacedCentredOrAtTheFocus) {
    // A look at the pop-up while it is open, then Escape.
    WsRect window, list;
    StepDisplay steps;
    auto look = [&]() {
        WinHandle popup = WinTop();
        window = WsWindowRect(popup);
        list = WsWindowRect(WsChildById(popup, kChooseListId));
        WsDeliverKey(WsKeyInput{KEY_ESCAPE});
    };
    steps.steps = {look};
    WsSetDisplay(&steps);
    // The longest item (4) and 5 more, or the title (16) and the frame beside it in the title
    // bar (2): 18 columns, so that the title shows whole; 3 of the 8 rows.
    ChooseFromList(StrLit("Choose Selection"), StrLit("Tea,Cake,Milk"), 3);
    EXPECT_EQ(list.width() / 9, 18);  // the client, which the list fills, has a little more
    EXPECT_EQ(list.height() / 26, 3);
    EXPECT_EQ(window.left, (240 - window.width()) / 2);
    EXPECT_EQ(window.top, (294 - window.height()) / 2);

    // Near the control with the focus: at its bottom-left corner.
    WsCreateParams p;
    p.className = kEditClass;
    p.style = STYLE_CHILD | STYLE_VISIBLE;
    p.x = 20;
    p.y = 30;
    p.width = 50;
    p.height = 26;
    p.parent = below_;
    WinHandle edit = WsCreateWindow(p);
    WsSetFocus(edit);
    WsRect at = WsWindowRect(edit);
    steps.polls = 0;
    ChooseFromList(StrLit("Choose Selection"), StrLit("Tea,Cake,Milk"), 7);
    EXPECT_EQ(window.left, at.left);
    EXPECT_EQ(window.top, at.bottom);
    WsSetDisplay(display_.get());
}

// The list-box pop-up is as tall as its items, up to the rows of the layout, whatever margins
// the default layout holds (the main menu leaves its own there, and a pop-up's layout starts
// from the default): no empty row under its items, and more items than rows scroll, with the
// scroll bar shown, one item to a row of cells however high an item is.
TEST_F(ChooseTest, TheListPopUpIsAsTallAsItsItemsUpToTheLayoutsRows) {
    LayoutSetMargins(0, 1, 1, -1);  // the default's, as the main menu leaves them
    LayoutSetOverride(26, 8);
    LayoutSetMargins(0, 0, 0, -1);
    struct Look {
        int clientRows = 0;  // the pop-up's client area in rows of cells, rounded up
        int remainder = 0;   // its pixels beyond whole rows
        int shown = 0;       // the items the list shows
        bool bar = false;
        std::string last;  // the last item shown after End
    } look;
    StepDisplay steps;
    auto list = []() { return WsChildById(WinTop(), kChooseListId); };
    steps.steps = {[&]() {
                       int height = WsClientRect(WinTop()).height();
                       look.clientRows = (height + 25) / 26;
                       look.remainder = height % 26;
                       look.shown = static_cast<int>(WsDescribe(list()).lines.size());
                       look.bar = WsScrollBar(list(), BAR_VERT).shown;
                       WsDeliverKey(WsKeyInput{KEY_END});
                   },
                   [&]() {
                       look.last = WsDescribe(list()).lines.back();
                       WsDeliverKey(WsKeyInput{KEY_ESCAPE});
                   }};
    WsSetDisplay(&steps);
    struct Case {
        const char* items;
        int rows;
        bool bar;
        const char* last;
    } cases[] = {
        {"New", 1, false, "New"},
        {"Mesa 1,New", 2, false, "New"},
        {"A,B,C,D,E,F,G,H", 8, false, "H"},
        {"A,B,C,D,E,F,G,H,I,J", 8, true, "J"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        steps.polls = 0;
        EXPECT_EQ(ChooseFromList(StrLit("Choose Selection"), V(c.items), 3), 0);
        EXPECT_EQ(look.clientRows, c.rows);
        EXPECT_EQ(look.remainder, 0);
        EXPECT_EQ(look.shown, c.rows);
        EXPECT_EQ(look.bar, c.bar);
        EXPECT_EQ(look.last, c.last);
        EXPECT_EQ(LayoutGet().rows, 8);  // the layout is back, margins and all
        EXPECT_EQ(LayoutGet().top, 0);
        EXPECT_EQ(LayoutDefault().top, 1);
    }
    WsSetDisplay(display_.get());
}

// A layout of more rows than the screen holds: the list shows what the screen holds whole
// (10 rows of 26 pixels under the title bar on 294) and scrolls the rest.
TEST_F(ChooseTest, TheListPopUpStaysOnTheScreenWhateverTheLayoutsRows) {
    LayoutSetOverride(26, 20);
    WsRect window, client;
    bool bar = false;
    StepDisplay steps;
    steps.steps = {[&]() {
        window = WsWindowRect(WinTop());
        client = WsClientRect(WinTop());
        bar = WsScrollBar(WsChildById(WinTop(), kChooseListId), BAR_VERT).shown;
        WsDeliverKey(WsKeyInput{KEY_ESCAPE});
    }};
    WsSetDisplay(&steps);
    ChooseFromList(StrLit("Choose Selection"), StrLit("A,B,C,D,E,F,G,H,I,J,K,L,M,N,O"), 3);
    EXPECT_EQ(client.height(), 10 * 26);
    EXPECT_GE(window.top, 0);
    EXPECT_LE(window.bottom, 294);
    EXPECT_TRUE(bar);
    WsSetDisplay(display_.get());
}

// The pop-up of buttons likewise: its buttons one under the other with no empty rows around
// them, and as wide as its title, which shows whole.
TEST_F(ChooseTest, TheButtonPopUpHoldsItsButtonsAndItsTitle) {
    LayoutSetMargins(0, 1, 1, -1);  // the default's, as the main menu leaves them
    LayoutSetOverride(26, 8);
    LayoutSetMargins(0, 0, 0, -1);
    WsRect client, first, last;
    StepDisplay steps;
    steps.steps = {[&]() {
        WinHandle popup = WinTop();
        client = WsClientRect(popup);
        first = WsWindowRect(WsChildById(popup, kChooseFirstButton));
        last = WsWindowRect(WsChildById(popup, kChooseFirstButton + 2));
        WsDeliverKey(WsKeyInput{KEY_ESCAPE});
    }};
    WsSetDisplay(&steps);
    EXPECT_EQ(ChooseFromList(StrLit("Choose Selection"), StrLit("Tea,Cake,Milk"), 1), 0);
    EXPECT_EQ(client.height(), 3 * 26);
    EXPECT_EQ(last.top - first.top, 2 * 26);  // one under the other
    EXPECT_GE(client.width(), 18 * 9);        // the title (16) and the frame beside it (2)
    EXPECT_EQ(LayoutGet().top, 0);
    WsSetDisplay(display_.get());
}

}  // namespace
