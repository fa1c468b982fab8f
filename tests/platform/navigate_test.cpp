// navigate_test.cpp - the keyboard between controls: push buttons pressed by Enter, the focus
// moved by Tab, Shift+Tab and the arrows, other keys passed to the window, the control a
// window had the focus in last, and a window that gets the focus back while it takes it.
#include "platform/winsys/navigate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/winsys/controls.h"
#include "platform/winsys/msgbox.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "winsys_fake_display.h"

namespace {

std::vector<uint16_t> gClicked;     // identifiers of the buttons clicked
std::vector<uint16_t> gWindowKeys;  // keys that reached the window
WinHandle gCounted = 0;             // the window whose focus arrivals are counted
int gFocusArrivals = 0;
bool gBoxOnFocus = false;

LResult WindowProc(WinHandle w, uint32_t m, WParam wp, LParam lp) {
    if (m == MSG_COMMAND && CommandMessage::From(wp, lp).notification == BUTTON_CLICKED)
        gClicked.push_back(CommandMessage::From(wp, lp).id);
    if (m == MSG_KEYDOWN) gWindowKeys.push_back(static_cast<uint16_t>(wp));
    if (m == MSG_SETFOCUS && w == gCounted) {
        ++gFocusArrivals;
        // As a screen does when its focus event fails: a box, which gives the focus back.
        if (gBoxOnFocus) WsMessageBox(w, "Failed", "Error", MBOX_OK);
    }
    return WsDefaultProc(w, m, wp, lp);
}

class NavigateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WsReset();
        WsSetDisplay(&display);
        gClicked.clear();
        gWindowKeys.clear();
        gFocusArrivals = 0;
        gBoxOnFocus = false;
        WsRegisterClass(WsClassInfo{"Win", WindowProc});
        window = TopLevel("W");
        // Buttons 1 2 / 3 4 in a grid, then an edit; a disabled, a hidden and an untabbed
        // button are never reached.
        for (uint16_t id = 1; id <= 4; ++id)
            Child(kButtonClass, STYLE_TABSTOP, (id - 1) % 2 * 100, (id - 1) / 2 * 30, id);
        edit = Child(kEditClass, STYLE_TABSTOP, 0, 60, 5);
        WsEnableWindow(Child(kButtonClass, STYLE_TABSTOP, 0, 90, 6), false);
        WsShowWindow(Child(kButtonClass, STYLE_TABSTOP, 100, 90, 7), SHOW_HIDE);
        Child(kButtonClass, 0, 200, 0, 8);
        check = Child(kButtonClass, uint32_t{STYLE_TABSTOP} | BUTTON_CHECKBOX, 200, 30, 9);
    }
    void TearDown() override {
        WsSetDisplay(nullptr);
        WsReset();
    }
    WinHandle TopLevel(const char* title) {
        return WsCreateWindow(
            WsCreateParams{"Win", title, STYLE_CAPTION | STYLE_VISIBLE, 0, 0, 0, 400, 300, 0, 0});
    }
    WinHandle Child(const char* cls, uint32_t style, int x, int y, uint16_t id) {
        return WsCreateWindow(WsCreateParams{cls, "", STYLE_CHILD | STYLE_VISIBLE | style, 0, x, y,
                                             90, 20, window, id});
    }
    WinHandle Button(uint16_t id) { return WsChildById(window, id); }
    void Key(uint16_t vk, bool shift = false) {
        WsDeliverKey(WsKeyInput{vk, shift, false});
        Message m;
        while (WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT)) {
            WsTranslateMessage(m);
            WsDispatchMessage(m);
        }
    }
    StepDisplay display;
    WinHandle window = 0, edit = 0, check = 0;
};

TEST_F(NavigateTest, TabShiftTabAndArrowsMoveTheFocusBetweenButtons) {
    struct Case {
        uint16_t from;  // button id; 0: the window itself
        uint16_t key;
        bool shift;
        uint16_t to;  // 5: the edit, 9: the check box
    } cases[] = {
        {1, KEY_TAB, false, 2},   {4, KEY_TAB, false, 5},   {1, KEY_TAB, true, 9},
        {2, KEY_RIGHT, false, 1}, {1, KEY_RIGHT, false, 2}, {1, KEY_DOWN, false, 3},
        {2, KEY_DOWN, false, 4},  {3, KEY_DOWN, false, 1},  {1, KEY_UP, false, 3},
        {3, KEY_LEFT, false, 4},  {0, KEY_TAB, false, 1},   {0, KEY_TAB, true, 9},
        {0, KEY_DOWN, false, 1},  {0, KEY_UP, false, 9},
    };
    for (const Case& c : cases) {
        WsSetFocus(c.from ? Button(c.from) : window);
        Key(c.key, c.shift);
        EXPECT_EQ(WsFocus(), Button(c.to))
            << "from " << c.from << " key " << c.key << (c.shift ? " with Shift" : "");
    }
    EXPECT_TRUE(gClicked.empty());
}

TEST_F(NavigateTest, EnterAndSpacePressAButtonAndOtherKeysReachItsWindow) {
    WsSetFocus(Button(3));
    Key(KEY_RETURN);
    Key(KEY_SPACE);
    EXPECT_EQ(gClicked, (std::vector<uint16_t>{3, 3}));
    gWindowKeys.clear();
    Key(KEY_ESCAPE);
    Key(KEY_F1);
    EXPECT_EQ(gWindowKeys, (std::vector<uint16_t>{KEY_ESCAPE, KEY_F1}));
    EXPECT_EQ(WsFocus(), Button(3));
    // A check box leaves Enter, Tab and Escape to its owner (a screen's subclass).
    gClicked.clear();
    gWindowKeys.clear();
    WsSetFocus(check);
    Key(KEY_RETURN);
    Key(KEY_TAB);
    Key(KEY_ESCAPE);
    EXPECT_TRUE(gClicked.empty());
    EXPECT_TRUE(gWindowKeys.empty());
    EXPECT_EQ(WsFocus(), check);
}

TEST_F(NavigateTest, AWindowRemembersTheControlThatHadTheFocus) {
    WsSetFocus(Button(2));
    WinHandle other = TopLevel("Other");
    WsSetFocus(other);
    EXPECT_EQ(WsLastFocusIn(window), Button(2));
    EXPECT_EQ(WsLastFocusIn(other), 0u);  // the window itself had it
    WsEnableWindow(Button(2), false);
    EXPECT_EQ(WsLastFocusIn(window), 0u);  // it cannot take it again
    WsEnableWindow(Button(2), true);
    WsDestroyWindow(Button(2));
    EXPECT_EQ(WsLastFocusIn(window), 0u);
}

// A window whose focus handler shows a box: closing the box gives the focus back, which must
// not show the box again, whether the box is answered or the input has ended.
TEST_F(NavigateTest, FocusGivenBackByABoxItsArrivalShowedArrivesOnce) {
    for (bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "answered" : "input ended");
        WinHandle w = TopLevel("Failing");
        WsSetFocus(window);
        display.polls = 0;
        display.steps.clear();
        if (answered) display.steps.push_back([] { WsDeliverKey(WsKeyInput{KEY_RETURN}); });
        gCounted = w;
        gFocusArrivals = 0;
        gBoxOnFocus = true;
        WsSetFocus(w);
        gBoxOnFocus = false;
        EXPECT_EQ(gFocusArrivals, 1);
        EXPECT_EQ(WsFocus(), w);
        EXPECT_EQ(WsOpenMessageBox(), 0u);
        // A later arrival is told again.
        WsSetFocus(window);
        WsSetFocus(w);
        EXPECT_EQ(gFocusArrivals, 2);
        Message m;
        while (WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT)) {
        }
        WsDestroyWindow(w);
    }
}

}  // namespace
