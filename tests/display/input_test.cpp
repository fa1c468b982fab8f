// input_test.cpp - what the drawing displays make of a person's input: typed characters as
// the keys that type them, clicks, presses on scroll bars and the wheel, and Escape closing the
// main window only when it stands alone (the terminal's way of ending the program).
#include "platform/display/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/winsys/display_port.h"
#include "platform/winsys/scroll.h"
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

// A press on a scroll bar's cell scrolls its window, an arrow a line and the track past the
// thumb a page, and is no click; the wheel scrolls what is under the pointer, a list too.
TEST_F(InputTest, ScrollBarsAndTheWheelScroll) {
    WinHandle w = demo::Frame("Notes", 30, 8);
    std::string text;
    for (int i = 1; i <= 30; ++i) text += "Line " + std::to_string(i) + "\r\n";
    WinHandle notes = demo::Control(w, kEditClass, EDIT_MULTILINE | EDIT_READONLY | STYLE_VSCROLL,
                                    text, 1, 0, 20, 3360, 6);
    WsShowScrollBar(notes, BAR_VERT, true);
    WinHandle list = demo::Control(w, kListBoxClass, STYLE_TABSTOP, "", 22, 0, 6, 3350, 3);
    for (int i = 1; i <= 10; ++i) WsListAdd(list, "Item " + std::to_string(i));
    auto top = [&] { return int(WsSendMessage(notes, EDIT_GETFIRSTVISIBLELINE, 0, 0)); };
    auto press = [&](int at) {  // the cell `at` of the notes' bar, counted from its first
        CellGrid g = ComposeScreen(demo::kAreaColumns, demo::kAreaRows);
        const CellBar* bar = nullptr;
        for (const CellBar& b : g.bars)
            if (b.window == notes) bar = &b;
        if (bar == nullptr) return false;
        EXPECT_EQ(bar->length, 6);
        bool pressed = InputBarPress(g, bar->row + (at < 0 ? bar->length + at : at), bar->column);
        Queued();
        return pressed;
    };
    EXPECT_TRUE(press(-1));  // the arrow down
    EXPECT_EQ(top(), 1);
    EXPECT_TRUE(press(-2));  // the track below the thumb: a page
    EXPECT_EQ(top(), 7);
    EXPECT_TRUE(press(0));  // the arrow up
    EXPECT_EQ(top(), 6);
    CellGrid g = ComposeScreen(demo::kAreaColumns, demo::kAreaRows);
    EXPECT_FALSE(InputBarPress(g, 2, 3));  // a line of the notes: a click, not a scroll
    EXPECT_EQ(WsSendMessage(list, LIST_GETTOPINDEX, 0, 0), 0);
    WsRect items = WsWindowRect(list);
    InputWheel(WsPoint{items.left + 2, items.top + 2}, 3);
    Queued();
    EXPECT_EQ(WsSendMessage(list, LIST_GETTOPINDEX, 0, 0), 3);
    EXPECT_EQ(WsListSelection(list), -1);  // the wheel selects nothing
    WsRect lines = WsWindowRect(notes);
    InputWheel(WsPoint{lines.left + 2, lines.top + 2}, -3);
    Queued();
    EXPECT_EQ(top(), 3);
}

}  // namespace
