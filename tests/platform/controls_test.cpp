// controls_test.cpp - the standard controls: buttons and check boxes, single-line and
// multi-line edits, list boxes, and the message box shown as a window.
#include "platform/winsys/controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/winsys/image.h"
#include "platform/winsys/msgbox.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/scroll.h"
#include "platform/winsys/window.h"
#include "support/temp_folder.h"
#include "winsys_fake_display.h"

namespace {

std::vector<CommandMessage> gCommands;

WinHandle gDestroyOnLeave = 0;  // destroyed when an edit reports that it lost the focus
bool gSelectOnArrival = false;  // an edit that reports the focus arriving has its text selected

LResult ParentProc(WinHandle w, uint32_t m, WParam wp, LParam lp) {
    if (m == MSG_COMMAND) {
        CommandMessage c = CommandMessage::From(wp, lp);
        gCommands.push_back(c);
        if (c.notification == EDIT_NOTIFY_KILLFOCUS && gDestroyOnLeave)
            WsDestroyWindow(gDestroyOnLeave);
        if (c.notification == EDIT_NOTIFY_SETFOCUS && gSelectOnArrival)
            WsEditSelect(c.control, 0, -1);
    }
    return WsDefaultProc(w, m, wp, lp);
}

class ControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WsReset();
        WsSetDisplay(&display);
        gCommands.clear();
        gDestroyOnLeave = 0;
        gSelectOnArrival = false;
        WsRegisterClass(WsClassInfo{"Parent", ParentProc});
        parent = WsCreateWindow(
            WsCreateParams{"Parent", "P", STYLE_CAPTION | STYLE_VISIBLE, 0, 0, 0, 400, 300, 0, 0});
    }
    void TearDown() override {
        WsSetDisplay(nullptr);
        WsReset();
    }
    // 9-pixel cells (system font): width in characters.
    WinHandle Make(const char* cls, uint32_t style, int columns, uint16_t id, int rows = 1) {
        int y = 5 + 25 * static_cast<int>(WsChildren(parent).size());  // one below the other
        return WsCreateWindow(WsCreateParams{cls, "", STYLE_CHILD | STYLE_VISIBLE | style, 0, 5, y,
                                             columns * 9, rows * 19, parent, id});
    }
    void Pump() {
        Message m;
        while (WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT)) {
            WsTranslateMessage(m);
            WsDispatchMessage(m);
        }
    }
    void Type(std::string_view text) {
        for (char c : text) WsDeliverChar(static_cast<uint8_t>(c));
        Pump();
    }
    void Key(uint16_t vk, bool shift = false) {
        WsDeliverKey(WsKeyInput{vk, shift, false});
        Pump();
    }
    void Click(WinHandle w) {
        WsRect r = WsWindowRect(w);
        WsPoint p{r.left + 1, r.top + 1};
        WsDeliverMouse(WsMouseAction::Down, p);
        WsDeliverMouse(WsMouseAction::Up, p);
        Pump();
    }
    StepDisplay display;
    WinHandle parent = 0;
};

TEST_F(ControlsTest, PushButtonClicksNotifyTheParentByMouseSpaceAndMessage) {
    WinHandle b = Make(kButtonClass, 0, 8, 3100);
    WsSetText(b, "Ok");
    Click(b);
    WsSetFocus(b);
    Key(KEY_SPACE);
    WsSendMessage(b, BUTTON_CLICK);
    ASSERT_EQ(gCommands.size(), 3u);
    for (const CommandMessage& c : gCommands) {
        EXPECT_EQ(c.id, 3100);
        EXPECT_EQ(c.notification, BUTTON_CLICKED);
        EXPECT_EQ(c.control, b);
    }
    EXPECT_EQ(WsDescribe(b).kind, WsViewKind::PushButton);
    EXPECT_EQ(WsDescribe(b).text, "Ok");
}

// A push button pressed and left before the button comes up is not clicked, and no longer
// shows pressed; the button released on is not clicked either.
TEST_F(ControlsTest, PushButtonReleasedElsewhereIsNotClicked) {
    WinHandle save = Make(kButtonClass, 0, 8, 3101);
    WinHandle next = Make(kButtonClass, 0, 8, 3102);
    WsRect a = WsWindowRect(save), b = WsWindowRect(next);
    WsDeliverMouse(WsMouseAction::Down, WsPoint{a.left + 1, a.top + 1});
    Pump();
    EXPECT_TRUE(WsDescribe(save).pressed);
    WsDeliverMouse(WsMouseAction::Up, WsPoint{b.left + 1, b.top + 1});
    Pump();
    EXPECT_FALSE(WsDescribe(save).pressed);
    EXPECT_TRUE(gCommands.empty());
    WsDeliverMouse(WsMouseAction::Down, WsPoint{a.left + 1, a.top + 1});
    WsDeliverMouse(WsMouseAction::Up, WsPoint{400, 299});  // outside, on the parent's edge
    Pump();
    EXPECT_TRUE(gCommands.empty());
    Click(next);  // pressed and released on it: clicked
    ASSERT_EQ(gCommands.size(), 1u);
    EXPECT_EQ(gCommands[0].id, 3102);
}

TEST_F(ControlsTest, ImageButtonsTakeBitmapsLoadedFromFiles) {
    std::string path = testing::TempDir() + "winsys_image.bmp";
    // "BM", the file header, then the information header: size 40, width 32, height -16.
    std::string bmp =
        "BM" + std::string(12, '\0') + std::string("\x28\0\0\0\x20\0\0\0\xf0\xff\xff\xff", 12);
    WriteFile(path, bmp);
    ImageHandle image = WsLoadImage(path);
    ASSERT_NE(image, 0u);
    EXPECT_EQ(WsImageSize(image).width, 32);
    EXPECT_EQ(WsImageSize(image).height, 16);
    WinHandle b = Make(kButtonClass, BUTTON_BITMAP, 8, 3000);
    EXPECT_EQ(WsSendMessage(b, BUTTON_SETIMAGE, 0, static_cast<LParam>(image)), 0);
    EXPECT_EQ(WsSendMessage(b, BUTTON_GETIMAGE), static_cast<LResult>(image));
    const std::string notImages[] = {"GIF89a" + std::string(30, '\0'), "BM" + std::string(10, '\0'),
                                     "BM" + std::string(24, '\0')};
    for (const std::string& bytes : notImages) {
        WriteFile(path, bytes);
        EXPECT_EQ(WsLoadImage(path), 0u) << bytes.size();
    }
    std::remove(path.c_str());
    EXPECT_EQ(WsLoadImage(path), 0u);
    EXPECT_TRUE(WsDeleteImage(image));
    EXPECT_EQ(WsImageSize(image).width, 0);
}

TEST_F(ControlsTest, AutomaticCheckBoxFlipsOnClickAndPlainOneLeavesItToItsOwner) {
    WinHandle automatic = Make(kButtonClass, BUTTON_AUTOCHECKBOX, 4, 1);
    WinHandle plain = Make(kButtonClass, BUTTON_CHECKBOX | 0x80, 4, 2);
    Click(automatic);
    Click(plain);
    EXPECT_EQ(WsButtonChecked(parent, 1), CHECK_ON);
    EXPECT_EQ(WsButtonChecked(parent, 2), CHECK_OFF);
    WsCheckButton(parent, 2, CHECK_ON);
    EXPECT_TRUE(WsDescribe(plain).checked);
    EXPECT_EQ(WsDescribe(plain).kind, WsViewKind::CheckBox);
    EXPECT_EQ(gCommands.size(), 2u);
}

TEST_F(ControlsTest, EditTypesAtTheCaretEditsTheSelectionAndNotifiesChanges) {
    WinHandle e = Make(kEditClass, EDIT_AUTOHSCROLL, 20, 2000);
    WsSetFocus(e);
    Type("helo");
    Key(KEY_LEFT);
    Type("l");
    EXPECT_EQ(WsText(e), "hello");
    Key(KEY_HOME);
    Key(KEY_RIGHT, true);  // Shift+Right selects "h"
    Type("J");
    EXPECT_EQ(WsText(e), "Jello");
    Type("\x01");  // Ctrl+A selects everything
    WsSelection all = WsEditSelection(e);
    EXPECT_EQ(all.start, 0);
    EXPECT_EQ(all.end, 5);
    Type("\x08");
    EXPECT_EQ(WsText(e), "");
    Type("abc");
    Key(KEY_HOME);
    Key(KEY_DELETE);
    EXPECT_EQ(WsText(e), "bc");
    int changes = 0;
    for (auto& c : gCommands) changes += c.notification == EDIT_NOTIFY_CHANGE;
    EXPECT_EQ(changes, 11);  // every typed, erased or replacing character
    WsEditSelect(e, 0, -1);
    EXPECT_EQ(WsEditSelection(e).end, 2);
}

TEST_F(ControlsTest, EditLimitsReadOnlyPasswordAndRightAlignment) {
    WinHandle e = Make(kEditClass, EDIT_AUTOHSCROLL, 10, 1);
    WsSendMessage(e, EDIT_SETLIMITTEXT, 3);
    WsSetFocus(e);
    Type("12345");
    EXPECT_EQ(WsText(e), "123");
    WsSendMessage(e, EDIT_SETREADONLY, 1);
    Type("x");
    Key(KEY_DELETE);
    EXPECT_EQ(WsText(e), "123");
    WinHandle fixed =
        Make(kEditClass, 0, 4, 2);  // without automatic scrolling: the box is the limit
    WsSetFocus(fixed);
    Type("abcdefg");
    EXPECT_EQ(WsText(fixed), "abcd");
    WinHandle pw = Make(kEditClass, EDIT_PASSWORD | EDIT_AUTOHSCROLL, 10, 3);
    WsSetText(pw, "secret");
    EXPECT_EQ(WsDescribe(pw).text, "******");
    EXPECT_EQ(WsText(pw), "secret");
    WinHandle right = Make(kEditClass, EDIT_RIGHT | EDIT_AUTOHSCROLL, 10, 4);
    WsSetText(right, "42");
    EXPECT_TRUE(WsDescribe(right).rightAligned);
    EXPECT_EQ(WsDescribe(right).text, "42");
}

// A number shown right-aligned across its whole field, padded with blanks on its left: what is
// typed takes the place of the padding instead of being refused by the limit, and typing
// among the blanks types before the number.
TEST_F(ControlsTest, RightAlignedEditGivesItsLeftPaddingToWhatIsTyped) {
    struct Case {
        const char* text;
        int limit;
        uint32_t style;
        uint16_t key;  // pressed before typing
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {"   1", 4, EDIT_AUTOHSCROLL, KEY_END, "5", "  15"},
        {"   1", 4, EDIT_AUTOHSCROLL, KEY_HOME, "2", "  21"},
        {"   1", 4, 0, KEY_END, "25", " 125"},  // a field that does not scroll
        {"   1.20", 7, EDIT_AUTOHSCROLL, KEY_END, "5", "  1.205"},
        {"   1", 4, EDIT_AUTOHSCROLL, KEY_END, "56789", "1567"},  // the limit still holds
        {"  1", 4, EDIT_AUTOHSCROLL, KEY_HOME, "2", "  21"},      // room left: no blank dropped
        {"12 4", 4, EDIT_AUTOHSCROLL, KEY_END, "5", "12 4"},      // a blank inside is text
    };
    for (const Case& c : cases) {
        WinHandle e = Make(kEditClass, EDIT_RIGHT | c.style, 4, 2000);
        WsSendMessage(e, EDIT_SETLIMITTEXT, static_cast<WParam>(c.limit));
        WsSetText(e, c.text);
        WsSetFocus(e);
        Key(c.key);
        Type(c.typed);
        EXPECT_EQ(WsText(e), c.expected) << c.text << " + " << c.typed;
        WsDestroyWindow(e);
    }
    WinHandle left = Make(kEditClass, EDIT_AUTOHSCROLL, 4, 2001);  // left-aligned: blanks are text
    WsSendMessage(left, EDIT_SETLIMITTEXT, 4);
    WsSetText(left, "   1");
    WsSetFocus(left);
    Key(KEY_END);
    Type("5");
    EXPECT_EQ(WsText(left), "   1");
}

// An edit whose owner selects its text when the focus arrives keeps that selection when the
// focus arrives by a click, so what is typed next replaces the text; a click into the edit
// that already has the focus places the caret.
TEST_F(ControlsTest, ClickThatBringsTheFocusKeepsTheSelectionMadeOnArrival) {
    WinHandle other = Make(kEditClass, EDIT_AUTOHSCROLL, 8, 2000);
    WinHandle e = Make(kEditClass, EDIT_RIGHT | EDIT_AUTOHSCROLL, 7, 2001);
    WsSendMessage(e, EDIT_SETLIMITTEXT, 7);
    WsSetText(e, "   1.20");
    WsSetFocus(other);
    gSelectOnArrival = true;
    Click(e);
    EXPECT_EQ(WsEditSelection(e).start, 0);
    EXPECT_EQ(WsEditSelection(e).end, 7);
    Type("3.0");
    EXPECT_EQ(WsText(e), "3.0");
    Click(e);  // already focused: the caret goes where the click is, nothing stays selected
    WsSelection at = WsEditSelection(e);
    EXPECT_EQ(at.start, at.end);
    gSelectOnArrival = false;
    WsSetFocus(other);
    Click(e);  // nobody selects on arrival: the click places the caret
    at = WsEditSelection(e);
    EXPECT_EQ(at.start, at.end);
}

// A click in a right-aligned text shorter than its field places the caret before the
// character shown under the click (the text stands at the right of the field).
TEST_F(ControlsTest, ClickInARightAlignedTextPlacesTheCaretUnderIt) {
    WinHandle e = Make(kEditClass, EDIT_RIGHT | EDIT_AUTOHSCROLL, 4, 2000);
    WsSendMessage(e, EDIT_SETLIMITTEXT, 4);
    WsSetText(e, "15");
    WsSetFocus(e);
    WsPoint o = WsClientToScreen(e, WsPoint{0, 0});
    struct Case {
        int cell;  // of the field, 0..3: "  15"
        int caret;
    } cases[] = {{2, 0}, {3, 1}, {0, 0}, {1, 0}};
    for (const Case& c : cases) {
        WsPoint at{o.x + c.cell * 9 + 4, o.y + 2};
        WsDeliverMouse(WsMouseAction::Down, at);
        WsDeliverMouse(WsMouseAction::Up, at);
        Pump();
        EXPECT_EQ(WsEditSelection(e).start, c.caret) << "cell " << c.cell;
        EXPECT_EQ(WsEditSelection(e).end, c.caret) << "cell " << c.cell;
    }
    WsPoint one{o.x + 2 * 9 + 4, o.y + 2};
    WsDeliverMouse(WsMouseAction::Down, one);
    WsDeliverMouse(WsMouseAction::Up, one);
    Pump();
    Type("2");
    EXPECT_EQ(WsText(e), "215");
}

// A double click selects the word under it: the number of a padded right-aligned field, one
// word of a name; on the blanks between words it places the caret.
TEST_F(ControlsTest, DoubleClickInAnEditSelectsTheWordUnderIt) {
    struct Case {
        const char* text;
        uint32_t style;
        int cell;  // of the field, where the double click is
        int start, end;
    } cases[] = {
        {"   1.20", EDIT_RIGHT, 5, 3, 7},
        {"Caf\xe9 solo", 0, 6, 5, 9},
        {"Caf\xe9 solo", 0, 1, 0, 4},
        {"Caf\xe9 solo", 0, 4, 0, 4},  // just after a word
        {"a  b", 0, 2, 2, 2},
        {"Caf\xe9 solo", 0, 11, 5, 9},  // past the end
    };
    for (const Case& c : cases) {
        WinHandle e = Make(kEditClass, c.style | EDIT_AUTOHSCROLL, 12, 2000);
        WsSendMessage(e, EDIT_SETLIMITTEXT, 12);
        WsSetText(e, c.text);
        WsSetFocus(e);
        WsPoint o = WsClientToScreen(e, WsPoint{0, 0});
        int shift =
            (c.style & EDIT_RIGHT) ? 12 - static_cast<int>(std::string_view(c.text).size()) : 0;
        WsPoint at{o.x + (c.cell + shift) * 9 + 4, o.y + 2};
        WsDeliverMouse(WsMouseAction::DoubleClick, at);
        WsDeliverMouse(WsMouseAction::Up, at);
        Pump();
        EXPECT_EQ(WsEditSelection(e).start, c.start) << c.text << " cell " << c.cell;
        EXPECT_EQ(WsEditSelection(e).end, c.end) << c.text << " cell " << c.cell;
        WsDestroyWindow(e);
    }
}

TEST_F(ControlsTest, EditScrollsHorizontallyToKeepTheCaretInView) {
    WinHandle e = Make(kEditClass, EDIT_AUTOHSCROLL, 5, 1);
    WsSetFocus(e);
    Type("abcdefgh");
    WsControlView v = WsDescribe(e);
    EXPECT_EQ(v.columns, 5);
    EXPECT_EQ(v.text, "efgh");
    EXPECT_EQ(v.caret, 4);
    Key(KEY_HOME);
    EXPECT_EQ(WsDescribe(e).text, "abcde");
    WsSetText(e, "xy");
    EXPECT_EQ(WsDescribe(e).text, "xy");
}

TEST_F(ControlsTest, MultiLineReadOnlyEditScrollsByBarAndKeys) {
    WinHandle e =
        Make(kEditClass, EDIT_MULTILINE | EDIT_READONLY | STYLE_VSCROLL | STYLE_HSCROLL, 20, 1, 3);
    WsSetText(e, "l1\r\nl2\r\nl3\r\nl4\r\nl5\nl6");
    EXPECT_EQ(WsSendMessage(e, EDIT_GETLINECOUNT), 6);
    int rows = static_cast<int>(WsDescribe(e).lines.size());
    ASSERT_GE(rows, 1);
    EXPECT_EQ(WsDescribe(e).lines[0], "l1");
    WsSendMessage(e, MSG_VSCROLL, ScrollMessage{SCROLL_LINEDOWN, 0}.wParam());
    EXPECT_EQ(WsDescribe(e).lines[0], "l2");
    WsSendMessage(e, MSG_VSCROLL, ScrollMessage{SCROLL_BOTTOM, 0}.wParam());
    EXPECT_EQ(WsDescribe(e).lines.back(), "l6");
    WsSetFocus(e);
    Key(KEY_UP);
    EXPECT_EQ(WsSendMessage(e, EDIT_GETFIRSTVISIBLELINE), 6 - rows - 1);
    WsSetFocus(e);
    WsDeliverChar('x');
    Pump();
    EXPECT_EQ(WsText(e).find('x'), std::string::npos);  // read-only
}

// Its bars show once the text needs them, and scrolling sideways stops with the longest line's
// end at the right edge.
TEST_F(ControlsTest, MultiLineEditShowsTheBarsItsTextNeeds) {
    WinHandle e =
        Make(kEditClass, EDIT_MULTILINE | EDIT_READONLY | STYLE_VSCROLL | STYLE_HSCROLL, 20, 1, 3);
    WsSetText(e, "short");
    EXPECT_FALSE(WsScrollBar(e, BAR_VERT).shown);
    EXPECT_FALSE(WsScrollBar(e, BAR_HORZ).shown);
    int columns = WsDescribe(e).columns;
    std::string wide(size_t(columns + 7), 'w');
    WsSetText(e, "l1\r\nl2\r\nl3\r\nl4\r\nl5\r\n" + wide.substr(0, wide.size() - 1) + "E");
    EXPECT_TRUE(WsScrollBar(e, BAR_VERT).shown);
    EXPECT_TRUE(WsScrollBar(e, BAR_HORZ).shown);
    for (int i = 0; i < 20; ++i)
        WsSendMessage(e, MSG_HSCROLL, ScrollMessage{SCROLL_LINEDOWN, 0}.wParam());
    EXPECT_EQ(WsScrollBar(e, BAR_HORZ).pos, 7);
    EXPECT_EQ(WsScrollBar(e, BAR_HORZ).max, 7);
    WsSendMessage(e, MSG_VSCROLL, ScrollMessage{SCROLL_BOTTOM, 0}.wParam());
    std::string last = WsDescribe(e).lines.back();
    EXPECT_EQ(last.back(), 'E') << last;  // the end of the longest line in view
}

// The displays draw one line to a row of screen cells (26 pixels here, the font's 19 whatever)
// over every row the edit's 218 pixels reach, and the horizontal bar, once shown, on the last
// of them. A page is that many lines: PgDn and the bar's page move on to the line after the
// last one shown, so paging down shows every line once, up to the last line of the text (not
// the empty one after its final line end); PgUp goes back page by page.
TEST_F(ControlsTest, MultiLineEditPagesByTheRowsTheDisplaysShow) {
    WsSetScreenCell(9, 26);
    struct Case {
        bool wide;    // a line longer than the edit: the horizontal bar comes up
        size_t rows;  // the rows of text shown
    };
    const Case cases[] = {{false, 9}, {true, 8}};
    for (const Case& c : cases) {
        WinHandle e =
            WsCreateWindow(WsCreateParams{kEditClass, "",
                                          STYLE_CHILD | STYLE_VISIBLE | STYLE_VSCROLL |
                                              STYLE_HSCROLL | EDIT_MULTILINE | EDIT_READONLY,
                                          0, 0, 52, 27 * 9, 218, parent, 7});
        std::string text;
        for (int i = 0; i < 30; ++i) text += "l" + std::to_string(i) + "\r\n";
        if (c.wide) text.replace(0, 2, std::string(40, 'w'));
        WsSetText(e, text);
        EXPECT_EQ(WsScrollBar(e, BAR_HORZ).shown, c.wide);
        ASSERT_EQ(WsDescribe(e).lines.size(), c.rows) << c.wide;
        WsSetFocus(e);
        std::vector<int> tops{0};
        for (int page = 0; page < 5; ++page) {
            page % 2
                ? Key(KEY_NEXT)
                : void(WsSendMessage(e, MSG_VSCROLL, ScrollMessage{SCROLL_PAGEDOWN, 0}.wParam()));
            tops.push_back(static_cast<int>(WsSendMessage(e, EDIT_GETFIRSTVISIBLELINE)));
        }
        int last = 30 - static_cast<int>(c.rows);  // the page that ends with "l29"
        for (size_t i = 1; i < tops.size(); ++i)
            EXPECT_EQ(tops[i], std::min(last, tops[i - 1] + static_cast<int>(c.rows)))
                << c.wide << " page " << i;
        EXPECT_EQ(WsDescribe(e).lines.back(), "l29") << c.wide;
        Key(KEY_PRIOR);
        EXPECT_EQ(WsSendMessage(e, EDIT_GETFIRSTVISIBLELINE), last - static_cast<int>(c.rows));
        WsDestroyWindow(e);
    }
    WsSetScreenCell(9, 19);
}

TEST_F(ControlsTest, ListBoxItemsSelectionItemHeightAndDoubleClick) {
    WinHandle list = Make(kListBoxClass, 0, 10, 3350, 4);
    for (const char* item : {"A", "B", "C", "D", "E", "F"}) WsListAdd(list, item);
    EXPECT_EQ(WsListCount(list), 6);
    EXPECT_EQ(WsListItem(list, 2), "C");
    EXPECT_EQ(WsListSelection(list), -1);
    WsSendMessage(list, LIST_SETITEMHEIGHT, 0, 19);
    EXPECT_EQ(WsSendMessage(list, LIST_GETITEMHEIGHT), 19);
    EXPECT_EQ(WsSendMessage(list, LIST_SETCURSEL, 9), LIST_ERR);
    WsSetFocus(list);
    Key(KEY_DOWN);
    Key(KEY_DOWN);
    EXPECT_EQ(WsListSelection(list), 1);
    Key(KEY_END);
    EXPECT_EQ(WsListSelection(list), 5);
    EXPECT_EQ(WsDescribe(list).lines.back(), "F");  // kept in view
    gCommands.clear();
    WsSendMessage(list, LIST_SETTOPINDEX, 0);
    WsPoint o = WsClientToScreen(list, WsPoint{0, 0});
    WsPoint third{o.x + 2, o.y + WsListItemTop(list, 2) + 2};
    WsDeliverMouse(WsMouseAction::DoubleClick, third);
    Pump();
    EXPECT_EQ(WsListSelection(list), 2);
    ASSERT_EQ(gCommands.size(), 2u);
    EXPECT_EQ(gCommands[0].notification, LIST_NOTIFY_SELCHANGE);
    EXPECT_EQ(gCommands[1].notification, LIST_NOTIFY_DBLCLK);
    EXPECT_EQ(gCommands[1].id, 3350);
    WsSendMessage(list, LIST_DELETESTRING, 2);
    EXPECT_EQ(WsListSelection(list), -1);
    EXPECT_EQ(WsListCount(list), 5);
}

// Items lower than a row of cells still take a row each on the displays: the list shows as
// many items as it has rows, a click lands on the item drawn there, and a list made with a
// scroll bar shows it while it has more items than rows.
TEST_F(ControlsTest, ListBoxShowsAnItemToARowOfCellsAndItsBarWhileTheItemsNeedIt) {
    WinHandle list = Make(kListBoxClass, STYLE_VSCROLL, 10, 3350, 4);  // 4 rows of 19 pixels
    WsSendMessage(list, LIST_SETITEMHEIGHT, 0, 12);
    EXPECT_EQ(WsSendMessage(list, LIST_GETITEMHEIGHT), 12);
    for (const char* item : {"A", "B", "C", "D"}) WsListAdd(list, item);
    EXPECT_EQ(WsDescribe(list).lines.size(), 4u);
    EXPECT_FALSE(WsScrollBar(list, BAR_VERT).shown);
    EXPECT_EQ(WsStyle(list) & STYLE_VSCROLL, 0u);  // the whole width for the items
    WsListAdd(list, "E");
    EXPECT_EQ(WsDescribe(list).lines.size(), 4u);
    WsScrollInfo bar = WsScrollBar(list, BAR_VERT);
    EXPECT_TRUE(bar.shown);
    EXPECT_EQ(bar.max, 1);
    WsSetFocus(list);
    Key(KEY_END);
    EXPECT_EQ(WsDescribe(list).lines.front(), "B");
    EXPECT_EQ(WsScrollBar(list, BAR_VERT).pos, 1);
    WsPoint o = WsClientToScreen(list, WsPoint{0, 0});
    WsPoint second{o.x + 2, o.y + 19 + 17};  // the foot of the second row: "C"
    WsDeliverMouse(WsMouseAction::Down, second);
    WsDeliverMouse(WsMouseAction::Up, second);
    Pump();
    EXPECT_EQ(WsListSelection(list), 2);
    EXPECT_EQ(WsListItemTop(list, 4), 3 * 19);
    WsSendMessage(list, LIST_DELETESTRING, 0);
    EXPECT_FALSE(WsScrollBar(list, BAR_VERT).shown);
    WinHandle plain = Make(kListBoxClass, 0, 10, 3351, 2);  // no bar asked for: none shown
    for (const char* item : {"A", "B", "C"}) WsListAdd(plain, item);
    EXPECT_FALSE(WsScrollBar(plain, BAR_VERT).shown);
}

// A character typed in a list selects the next item beginning with it, in either case and
// going round; a character no item begins with changes nothing.
TEST_F(ControlsTest, ListBoxSelectsTheNextItemByItsFirstLetter) {
    WinHandle list = Make(kListBoxClass, 0, 12, 3350, 3);
    for (const char* item : {"Mesa 1", "Terraza 1", "Barra", "terraza 2", "\xc9tage"})
        WsListAdd(list, item);
    WsListSelect(list, 0);
    WsSetFocus(list);
    struct Case {
        const char* typed;
        int selected;
    } cases[] = {{"t", 1}, {"T", 3}, {"t", 1}, {"b", 2}, {"x", 2}, {"\xe9", 4}, {"m", 0}};
    for (const Case& c : cases) {
        Type(c.typed);
        EXPECT_EQ(WsListSelection(list), c.selected) << c.typed;
    }
    EXPECT_EQ(WsDescribe(list).lines.back(), "Barra");  // the selection kept in view
}

// The parent may destroy a control while the click that moves the focus to it is handled.
TEST_F(ControlsTest, AControlDestroyedWhileTakingTheFocusByAClickIsLeftAlone) {
    for (const char* cls : {kListBoxClass, kEditClass}) {
        WinHandle field = Make(kEditClass, 0, 10, 2000);
        WinHandle target = Make(cls, 0, 10, 3350, 2);
        WsListAdd(target, "A");
        WsSetFocus(field);
        gDestroyOnLeave = target;
        Click(target);
        EXPECT_FALSE(WsIsWindow(target)) << cls;
        WsDestroyWindow(field);
    }
}

TEST_F(ControlsTest, MessageBoxWindowIsAnsweredThroughInputAndDisablesItsOwner) {
    struct Case {
        uint32_t type;
        std::vector<WsKeyInput> keys;
        int answer;
    };
    const Case cases[] = {
        {MBOX_OK, {{KEY_RETURN}}, ANSWER_OK},
        {MBOX_YESNO, {{KEY_TAB}, {KEY_RETURN}}, ANSWER_NO},
        {MBOX_YESNOCANCEL, {{KEY_ESCAPE}}, ANSWER_CANCEL},
        {MBOX_RETRYCANCEL, {{KEY_RETURN}}, ANSWER_RETRY},
    };
    for (const Case& c : cases) {
        display.polls = 0;
        display.steps.clear();
        bool ownerDisabled = false;
        display.steps.push_back([&] { ownerDisabled = !WsIsEnabled(parent); });
        for (const WsKeyInput& k : c.keys) display.steps.push_back([k] { WsDeliverKey(k); });
        WsSetFocus(parent);
        EXPECT_EQ(WsMessageBox(parent, "Text", "Caption", c.type), c.answer) << c.type;
        EXPECT_TRUE(ownerDisabled);
        EXPECT_TRUE(WsIsEnabled(parent));
        EXPECT_EQ(WsTopLevelWindows().size(), 1u);
        EXPECT_EQ(WsFocus(), parent);
    }
    // Input that ends while the box is open answers its first button and passes the quit on.
    display.polls = 0;
    display.steps.clear();
    EXPECT_EQ(WsMessageBox(parent, "T", "C", MBOX_YESNO), ANSWER_YES);
    Message m;
    ASSERT_TRUE(WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT));
    EXPECT_EQ(m.code, MSG_QUIT);
    // A display that answers boxes itself is asked first.
    display.boxAnswer = ANSWER_CANCEL;
    EXPECT_EQ(WsMessageBox(parent, "T", "C", MBOX_OKCANCEL), ANSWER_CANCEL);
    WsSetDisplay(nullptr);
    EXPECT_EQ(WsMessageBox(parent, "T", "C", MBOX_RETRYCANCEL), ANSWER_RETRY);
}

// Buttons in a language with long words: a row that does not fit the screen, not even
// without the blanks between the buttons, goes on to a second row; every button stays inside
// the box and the box inside the screen.
TEST_F(ControlsTest, MessageBoxButtonsTooWideForOneRowTakeTwo) {
    WsSetScreenArea(240, 294);
    WsSetScreenCell(9, 26);
    struct Case {
        const char *yes, *no, *cancel;
        size_t rows;
    };
    const Case cases[] = {
        {"", "", "", 1},                 // "[ Yes ] [ No ] [ Cancel ]"
        {"Oui", "Non", "Annuler", 1},    // 25 columns without the blanks: still one row
        {"Ja", "Nein", "Abbrechen", 2},  // 27
        {"Jawohl", "Niemals", "Abbrechen", 2},
    };
    for (const Case& c : cases) {
        WsSetAnswerCaption(ANSWER_YES, c.yes);
        WsSetAnswerCaption(ANSWER_NO, c.no);
        WsSetAnswerCaption(ANSWER_CANCEL, c.cancel);
        display.polls = 0;
        display.steps.clear();
        std::vector<WsRect> buttons;
        WsRect box;
        display.steps.push_back([&] {
            WinHandle open = WsOpenMessageBox();
            box = WsWindowRect(open);
            for (WinHandle child : WsChildren(open))
                if (WsId(child) != 0xFFFF) buttons.push_back(WsWindowRect(child));
        });
        display.steps.push_back([] { WsDeliverKey(WsKeyInput{KEY_ESCAPE}); });
        EXPECT_EQ(WsMessageBox(parent, "Sure?", "C", MBOX_YESNOCANCEL), ANSWER_CANCEL);
        ASSERT_EQ(buttons.size(), 3u) << c.cancel;
        std::vector<int> tops;
        for (const WsRect& r : buttons) {
            EXPECT_GE(r.left, box.left) << c.cancel;
            EXPECT_LE(r.right, box.right) << c.cancel;
            EXPECT_LE(r.bottom, box.bottom) << c.cancel;
            if (std::find(tops.begin(), tops.end(), r.top) == tops.end()) tops.push_back(r.top);
        }
        EXPECT_EQ(tops.size(), c.rows) << c.cancel;
        EXPECT_GE(box.left, 0) << c.cancel;
        EXPECT_LE(box.right, 240) << c.cancel;
    }
    for (int answer : {ANSWER_YES, ANSWER_NO, ANSWER_CANCEL}) WsSetAnswerCaption(answer, "");
}

}  // namespace
