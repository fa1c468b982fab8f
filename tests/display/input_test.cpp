// input_test.cpp - what the drawing displays make of a person's input: typed characters as
// the keys that type them, clicks, and Escape closing the main window only when it stands
// alone (the terminal's way of ending the program).
#include "platform/display/input.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/winsys/display_port.h"
#include "support/demo_windows.h"

namespace {

std::vector<Message> Queued() {
    std::vector<Message> out;
    Message m;
    while (WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT)) {
        out.push_back(m);
        WsTranslateMessage(m);
        WsDispatchMessage(m);
    }
    return out;
}

bool Has(const std::vector<Message>& queue, uint32_t code, WParam w) {
    for (const Message& m : queue)
        if (m.code == code && m.wParam == w) return true;
    return false;
}

class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WsReset();
        WsSetScreenCell(demo::kCellWidth, demo::kCellHeight);
    }
    void TearDown() override {
        WsReset();
        WsSetScreenCell(9, 19);
    }
};

TEST_F(InputTest, TypedLettersArriveAsKeysOtherCharactersAsThemselves) {
    WinHandle form = demo::Form(2);
    InputTyped('a');
    std::vector<Message> q = Queued();
    EXPECT_TRUE(Has(q, MSG_KEYDOWN, 'A'));
    InputTyped('B');
    q = Queued();
    EXPECT_TRUE(Has(q, MSG_KEYDOWN, KEY_SHIFT));
    InputTyped(0xe9);  // é
    q = Queued();
    EXPECT_FALSE(Has(q, MSG_KEYDOWN, 0xe9));
    EXPECT_EQ(WsItemText(form, 2100), "aB\xe9");
}

TEST_F(InputTest, EscapeClosesOnlyTheMainWindowStandingAlone) {
    WinHandle main = demo::Form(2);
    InputEscape();  // no main window named: the key
    EXPECT_TRUE(Has(Queued(), MSG_KEYDOWN, KEY_ESCAPE));
    EXPECT_TRUE(WsIsWindow(main));

    WsSetMainWindow(main);
    WinHandle other = demo::Frame("Other", 10, 3);
    WsSetFocus(other);
    InputEscape();  // another window is open: the key
    EXPECT_TRUE(Has(Queued(), MSG_KEYDOWN, KEY_ESCAPE));
    WsDestroyWindow(other);
    WsSetFocus(WsChildById(main, 2100));
    InputEscape();
    std::vector<Message> q = Queued();
    EXPECT_FALSE(Has(q, MSG_KEYDOWN, KEY_ESCAPE));
    EXPECT_FALSE(WsIsWindow(main));  // closed as its close box would
}

TEST_F(InputTest, AClickPressesAButtonADoubleClickSendsTheDouble) {
    WinHandle form = demo::Form(2);
    WinHandle close = WsChildById(form, demo::kCloseButton);
    WsRect r = WsWindowRect(close);
    InputClick(WsPoint{r.left + 1, r.top + 1}, ClickKind::Single);
    Queued();
    EXPECT_FALSE(WsIsWindow(form));  // the Close button ended the window

    form = demo::Form(2);
    WinHandle edit = WsChildById(form, 2101);
    r = WsWindowRect(edit);
    InputClick(WsPoint{r.left + 1, r.top + 1}, ClickKind::Double);
    EXPECT_TRUE(Has(Queued(), MSG_LBUTTONDBLCLK, 0));
    EXPECT_EQ(WsFocus(), edit);
}

}  // namespace
