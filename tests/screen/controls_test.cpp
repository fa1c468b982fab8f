// controls_test.cpp - the window side of screens: the edit and check-box subclasses (key
// classes, Shift and Ctrl, capture mode), the window procedures, buttons and the "Ok" button,
// control attributes, button grids and the progress pop-up names.
#include "platform/winsys/controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/registers.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/tempstack.h"
#include "platform/winsys/window.h"
#include "screen/controls.h"
#include "screen/screen.h"
#include "screen/screen_fixture.h"
#include "screen/screenset.h"
#include "support/eval_text.h"
#include "ui/events.h"
#include "ui/window.h"

namespace {

std::vector<EventCode> gEvents;
StatusCode gAnswer = 0;

StatusCode Recording(EventCode event) {
    gEvents.push_back(event);
    return gAnswer;
}

class Controls : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        gEvents.clear();
        gAnswer = 0;
    }
    // A Dialogx window showing a screen of the given fields, with the recording handler.
    WinHandle OpenScreen(const std::string& params, std::vector<ScreenField> fields) {
        WinHandle w = WinOpen(KIND_DIALOGX, 0, StrLit("T"), 0, 20, 4, DialogWindowProc);
        EXPECT_NE(w, 0u);
        ScreenDefinition partial;
        partial.fieldCount = static_cast<u16>(fields.size());
        partial.params = V(params);
        EXPECT_EQ(ScreenBuild(partial, fields.data(), StrLit("T")), 0);
        ScreenCurrentDefinition()->useCount++;
        EXPECT_EQ(ScreenNewInstance(), 0);
        EXPECT_EQ(ScreenSetWin(0), 0);
        ScreenActionSet(Recording, nullptr);
        WinShow();
        return w;
    }
    static ScreenField Field(char type, u16 width, u16 row) {
        ScreenField f;
        f.type = type;
        f.row = row;
        f.column = 2;
        f.storageWidth = f.editWidth = f.displayWidth = width;
        return f;
    }
    static void Pump() {
        Message m;
        while (WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT)) {
            WsTranslateMessage(m);
            WsDispatchMessage(m);
        }
    }
    static void Key(u16 vk, bool shift = false, bool ctrl = false) {
        WsDeliverKey(WsKeyInput{vk, shift, ctrl});
        Pump();
    }
    static WinHandle Control(u16 n) { return ScreenGetField(n).control; }
};

TEST_F(Controls, EditKeysBecomeEventsAndOtherKeysReachTheEdit) {
    OpenScreen("FD$=\"_A$,_B$\"", {Field('A', 6, 1), Field('A', 6, 2)});
    WsSetFocus(Control(1));
    Pump();
    gEvents.clear();
    for (char c : std::string("abc")) WsDeliverChar(static_cast<u8>(c));
    Key(KEY_LEFT);
    WsDeliverChar('X');
    Pump();
    EXPECT_EQ(WsText(Control(1)), "abXc");  // Left moved the caret (class 4 is passed on)
    EXPECT_EQ(WordGet(SV_LASTKEY), KEYCLASS_OTHER);
    struct Case {
        u16 vk;
        bool shift, ctrl;
        i16 keymap;
        EventCode event;  // 0: no event
        u16 lastKey;
    } cases[] = {
        {KEY_RETURN, false, false, 0, 0x0001, KEYCLASS_ENTER},
        {KEY_TAB, true, false, 0, 0x0002, KEYCLASS_SHIFTTAB},
        {KEY_END, false, true, 0, 0x0016, KEYCLASS_CTRLEND},
        {KEY_ESCAPE, false, false, 0, 0x0015, KEYCLASS_ESCAPE},
        {KEY_DOWN, false, false, 0, 0x001F, KEYCLASS_DOWN},
        {static_cast<u16>(KEY_F1 + 3), false, false, 1, 0, 14},  // F4 with _KEYMAP 1
        {static_cast<u16>(KEY_F1 + 2), false, false, 1, 0x0F19, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        WordSet(SV_KEYMAP, c.keymap);
        gEvents.clear();
        Key(c.vk, c.shift, c.ctrl);
        std::vector<EventCode> expected;
        if (c.event != 0) expected.push_back(c.event);
        EXPECT_EQ(gEvents, expected);
        EXPECT_EQ(WordGet(SV_LASTKEY), c.lastKey);
    }
}

TEST_F(Controls, CtrlBracketCapturesTheTextUpToTheNextControlCharacter) {
    OpenScreen("FD$=\"_A$\"", {Field('A', 8, 1)});
    WsSetFocus(Control(1));
    Pump();
    gEvents.clear();
    Key(KEY_RBRACKET, false, true);
    for (char c : std::string("123")) WsDeliverChar(static_cast<u8>(c));
    Key(KEY_RETURN);
    EXPECT_EQ(gEvents, std::vector<EventCode>{EVENT_CAPTURED});
    EXPECT_EQ(S(AreaTop(AREA_RESULTS)), "123");
    EXPECT_EQ(WsText(Control(1)), "123");  // the characters reached the edit too
    Key(KEY_RETURN);                       // capture mode has ended
    EXPECT_EQ(gEvents.back(), EVENT_NEXT);
}

TEST_F(Controls, CheckBoxesToggleAndMoveOn) {
    WordSet(SV_AUXSTAT, AUXSTAT_CHECKBOXES);
    OpenScreen("FD$=\"_L,_A$\"", {Field('L', 1, 1), Field('A', 3, 2)});
    WinHandle box = Control(1);
    ASSERT_EQ(WsClassName(box), "BUTTON");
    EXPECT_EQ(WsWindowRect(box).width(), 4 * 9);
    WsSetFocus(box);
    Pump();
    gEvents.clear();
    Key(KEY_SPACE);
    EXPECT_EQ(WsSendMessage(box, BUTTON_GETCHECK), CHECK_ON);
    EXPECT_EQ(WsText(box), "Y");
    Key(KEY_SPACE);
    EXPECT_EQ(WsSendMessage(box, BUTTON_GETCHECK), CHECK_OFF);
    EXPECT_EQ(WsText(box), "");
    Key(KEY_RETURN);
    Key(KEY_TAB, true);  // Shift+Tab counts as Tab here
    EXPECT_EQ(gEvents, (std::vector<EventCode>{EVENT_NEXT, EVENT_NEXT}));
    // Writing the value sets the check state.
    EXPECT_EQ(ScreenPutValue(VALUE_UPDATE, 1, StrLit("1")), 0);
    EXPECT_EQ(WsSendMessage(box, BUTTON_GETCHECK), CHECK_ON);
}

// A value shown in the field that has the focus (a dialog filling its fields once the cursor
// is in the first, a record read while the cursor stays put) is selected, so that what is
// typed next replaces it; a field without the focus keeps its caret where it was.
TEST_F(Controls, AValueShownInTheFocusedFieldIsSelectedForTyping) {
    OpenScreen("FD$=\"_D$,_N#\"", {Field('A', 8, 1), Field('2', 7, 2)});
    WsSetFocus(Control(1));
    Pump();
    ASSERT_EQ(ScreenPutValue(VALUE_UPDATE, 1, StrLit("12-18-26")), 0);
    ASSERT_EQ(ScreenPutValue(VALUE_UPDATE, 2, StrLit("1.2")), 0);
    WsSelection shown = WsEditSelection(Control(1));
    EXPECT_EQ(shown.start, 0);
    EXPECT_EQ(shown.end, 8);
    WsSelection other = WsEditSelection(Control(2));
    EXPECT_EQ(other.start, other.end);
    for (char c : std::string("12-19-26")) WsDeliverChar(static_cast<u8>(c));
    Pump();
    EXPECT_EQ(WsText(Control(1)), "12-19-26");
}

// Two quick clicks on a check box (the second one reported as a double click) toggle it twice.
TEST_F(Controls, EveryPressOfTheMouseTogglesACheckBox) {
    WordSet(SV_AUXSTAT, AUXSTAT_CHECKBOXES);
    OpenScreen("FD$=\"_L\"", {Field('L', 1, 1)});
    WinHandle box = Control(1);
    WsRect r = WsWindowRect(box);
    WsPoint at{r.left + 2, r.top + 2};
    for (WsMouseAction a : {WsMouseAction::Down, WsMouseAction::Up}) WsDeliverMouse(a, at);
    Pump();
    EXPECT_EQ(WsSendMessage(box, BUTTON_GETCHECK), CHECK_ON);
    for (WsMouseAction a : {WsMouseAction::DoubleClick, WsMouseAction::Up}) WsDeliverMouse(a, at);
    Pump();
    EXPECT_EQ(WsSendMessage(box, BUTTON_GETCHECK), CHECK_OFF);
    EXPECT_EQ(WsText(box), "");
}

TEST_F(Controls, WindowProceduresTurnClicksAndCloseRequestsIntoEvents) {
    WinHandle w = OpenScreen("FD$=\"_A$\"", {Field('A', 3, 1)});
    gEvents.clear();
    WsSendMessage(w, MSG_CLOSE);  // the handler answers 0: refused
    EXPECT_TRUE(WsIsWindow(w));
    WsSendMessage(w, MSG_COMMAND, MakeWParam(3005, 0), 0);
    WsSendMessage(w, MSG_COMMAND, MakeWParam(2000, 0), 0);  // a field control: no event
    WsSendMessage(w, MSG_COMMAND, MakeWParam(3350, LIST_NOTIFY_DBLCLK), 0);
    EXPECT_EQ(gEvents, (std::vector<EventCode>{EVENT_CLOSE_REQUEST, 0x0519, EVENT_OK}));
    WsSendMessage(w, MSG_COMMAND, MakeWParam(0, COMBO_NOTIFY_SELENDOK), 0);
    EXPECT_EQ(gEvents.back(), EVENT_COMBO_SELECTED);
    gAnswer = RESULT_LET_CLOSE;
    WsSendMessage(w, MSG_CLOSE);
    EXPECT_FALSE(WsIsWindow(w));
    // The main window: menu buttons and its own close request.
    gAnswer = 0;
    WinHandle main = WinOpen(KIND_MAIN, 0, StrLit("M"), 0, -1, -1, MainWindowProc);
    ScreenDefinition partial;
    ASSERT_EQ(ScreenBuild(partial, nullptr, StrLit("M")), 0);
    ScreenCurrentDefinition()->useCount++;
    ASSERT_EQ(ScreenNewInstance(), 0);
    ScreenActionSet(Recording, nullptr);
    gEvents.clear();
    WsSendMessage(main, MSG_COMMAND, MakeWParam(1502, 0), 0);
    WsSendMessage(main, MSG_CLOSE);
    EXPECT_EQ(gEvents, (std::vector<EventCode>{0x0210, EVENT_MENU_CLOSE}));
    EXPECT_TRUE(WsIsWindow(main));
}

// A display that shows every box as a window and presses Enter for the user, a few times.
class PatientUser : public WsDisplay {
  public:
    int boxes = 0, polls = 0;
    WsRect WorkArea() const override { return WsRect{0, 0, 640, 480}; }
    bool PollInput() override {
        if (++polls > 8) return false;
        WsDeliverKey(WsKeyInput{KEY_RETURN});
        return true;
    }
    std::optional<int> AnswerBox(const WsBoxRequest&) override {
        ++boxes;
        return std::nullopt;
    }
};

// The focus reaching a window (a framework window without a screen of its own, a field whose
// arrival is refused) may show a box; the box gives the focus back when it closes, which must
// not show the box again.
TEST_F(Controls, AFocusArrivalShowsItsBoxOnce) {
    PatientUser user;
    WsSetDisplay(&user);
    // A framework window opening over a screen whose handler fails its focus events.
    OpenScreen("FD$=\"_A$\"", {Field('A', 3, 1)});
    gAnswer = BADINPUTDATA;
    WinHandle plain = WinOpen(KIND_GRID, 0, StrLit("P"), 0, 10, 2, FrameWindowProc);
    ASSERT_NE(plain, 0u);
    WinShow();
    EXPECT_EQ(user.boxes, 1);
    EXPECT_EQ(WsFocus(), plain);
    gAnswer = 0;
    WsDestroyWindow(plain);
    // A click on the second field while the first one refuses to be left.
    user.boxes = user.polls = 0;
    WinHandle w = OpenScreen("FD$=\"_Q#,_N$\":ALARM$=\"'Quantity required';_Q#>0\"",
                             {Field('2', 4, 1), Field('A', 4, 2)});
    ScreenActionSet(ScreenActionWinDefault, nullptr);
    WsSetFocus(Control(1));
    WsRect second = WsWindowRect(Control(2));
    WsDeliverMouse(WsMouseAction::Down, WsPoint{second.left + 3, second.top + 3});
    WsDeliverMouse(WsMouseAction::Up, WsPoint{second.left + 3, second.top + 3});
    Pump();
    EXPECT_EQ(user.boxes, 1);
    EXPECT_EQ(WsFocus(), Control(1));
    EXPECT_EQ(ScreenCurrentInstance()->currentField, 1);
    WsSetDisplay(&display);
    WsDestroyWindow(w);
}

TEST_F(Controls, FinishingRunsOneOfOnConfirmAndOnCancelOnce) {
    std::string params = "FD$=\"_A$\":ON_CONFIRM$=\"OKS=OKS+1\":ON_CANCEL$=\"NOS=NOS+1\"";
    WinHandle w = OpenScreen(params, {Field('A', 3, 1)});
    ScreenActionSet(ScreenActionWinDefault, nullptr);
    EXPECT_EQ(ScreenEvent(w, EVENT_OK), 0);
    EXPECT_FALSE(WsIsWindow(w));  // closed by the result's close bit
    EXPECT_EQ(EvalText("OKS"), "1");
    EXPECT_EQ(EvalText("NOS"), "0");  // the close that followed the Ok cancels nothing
    ScreenClose(-1);
    w = OpenScreen(params, {Field('A', 3, 1)});
    ScreenActionSet(ScreenActionWinDefault, nullptr);
    WordSet(SV_LASTKEY, KEYCLASS_OTHER);  // the window's close box was clicked
    WsSendMessage(w, MSG_CLOSE);
    EXPECT_FALSE(WsIsWindow(w));
    EXPECT_EQ(EvalText("NOS"), "1");
    EXPECT_EQ(WordGet(SV_LASTKEY), KEYCLASS_ESCAPE);
    // A screen without an action handler: events it does not handle show no error.
    ScreenClose(-1);
    w = OpenScreen("FD$=\"_A$\"", {Field('A', 3, 1)});
    ScreenActionSet(nullptr, nullptr);
    EXPECT_EQ(ScreenEvent(w, 0x4419), RESULT_NOT_HANDLED);
    WsSendMessage(w, MSG_CLOSE);
    EXPECT_FALSE(WsIsWindow(w));
    EXPECT_TRUE(display.boxes.empty());
}

TEST_F(Controls, ButtonsOfEachFormAndTheOkButton) {
    WinHandle w = OpenScreen("FD$=\"_A$\":MAX_IDS_ATTR%=2", {Field('A', 3, 1)});
    WinHandle plain = ButtonCreateEx(w, 1, 1, 40, 20, StrLit(" Save "), 3001, -1, 0, nullptr);
    EXPECT_EQ(WsText(plain), "Save");
    EXPECT_EQ(WsStyle(plain) & BUTTON_TYPEMASK, BUTTON_PUSH);
    WinHandle drawn =
        ButtonCreateEx(w, 1, 1, 40, 20, StrLit(" Tea "), 1500, 7, 0, ControlAttribute);
    EXPECT_EQ(WsStyle(drawn) & BUTTON_TYPEMASK, BUTTON_OWNERDRAW);
    EXPECT_EQ(WsText(drawn), " Tea ");
    EXPECT_EQ(ControlAttribute(w, 1500, -1), 7);
    // A missing bitmap falls back to the other forms; a real one makes an image button.
    WinHandle fallback =
        ButtonCreateEx(w, 1, 1, 40, 20, StrLit("none.bmp"), 3002, -1, BUTTON_FLAG_IMAGE, nullptr);
    EXPECT_EQ(WsStyle(fallback) & BUTTON_BITMAP, 0u);
    WriteFile("pic.bmp",
              "BM" + std::string(12, '\0') + std::string("\x28\0\0\0\x20\0\0\0\x10\0\0\0", 12));
    WinHandle image =
        ButtonCreateEx(w, 1, 1, 40, 20, StrLit("pic.bmp"), 3003, -1, BUTTON_FLAG_IMAGE, nullptr);
    EXPECT_NE(WsStyle(image) & BUTTON_BITMAP, 0u);
    EXPECT_NE(WsSendMessage(image, BUTTON_GETIMAGE), 0);
    // The Ok button: 14 columns from the right, half a cell above the bottom row, once.
    OkButtonAdd(w);
    OkButtonAdd(w);
    WinHandle ok = WsChildById(w, ID_OK_BUTTON);
    ASSERT_NE(ok, 0u);
    EXPECT_EQ(WsText(ok), "Ok");
    WsRect r = WsWindowRect(ok);
    EXPECT_EQ(r.width(), 12 * 9);
    EXPECT_EQ(r.height(), 26);
    WsPoint origin = WsClientToScreen(w, WsPoint{0, 0});
    EXPECT_EQ(r.left - origin.x, GridXRight(14));
    EXPECT_EQ(r.top - origin.y, GridYBottom(0) - 13);
    size_t oks = 0;
    for (WinHandle c : WsChildren(w)) oks += WsId(c) == ID_OK_BUTTON;
    EXPECT_EQ(oks, 1u);
}

TEST_F(Controls, AttributeTableHoldsItsCapacity) {
    WinHandle w = OpenScreen("FD$=\"_A$\":MAX_IDS_ATTR%=2", {Field('A', 3, 1)});
    EXPECT_EQ(ControlAttribute(w, 1500, -1), -1);
    EXPECT_EQ(ControlAttribute(w, 1500, 3), 3);
    EXPECT_EQ(ControlAttribute(w, 1501, 4), 4);
    EXPECT_EQ(ControlAttribute(w, 1500, 5), 5);   // set again in place
    EXPECT_EQ(ControlAttribute(w, 1502, 6), -1);  // full
    EXPECT_EQ(ControlAttribute(w, 1500, -1), 5);
    EXPECT_EQ(ControlAttribute(w, 1502, -1), -1);
}

TEST_F(Controls, ButtonGridLayouts) {
    struct Case {
        ButtonGridRequest request;
        ButtonGrid grid;
    } cases[] = {
        // Automatic: the default size shrinks until four buttons fit one column.
        {{240, 200, 4, -1, -1, -1, -1, 0}, {1, 4, 146, 37, 6, 6, 3, 3}},
        // Three columns asked for are narrowed to the room; shrinking recomputes both.
        {{240, 100, 5, 3, -1, -1, -1, GRID_FIT_ROWS}, {2, 3, 75, 27, 6, 6, 3, 3}},
        // Fitting the columns drops the empty ones and spreads the rest.
        {{240, 294, 2, -1, -1, 50, 50, GRID_FIT_COLUMNS}, {1, 4, 50, 50, 190, 6, 95, 3}},
        // No room at all, and a room that can never hold the buttons: no hang.
        {{0, 0, 3, -1, -1, -1, -1, 0}, {1, 0, 200, 50, 6, 6, 3, 3}},
        {{10, 10, 1000, -1, -1, 1, 1, 0}, {10, 10, 1, 1, 6, 6, 3, 3}},
    };
    for (const Case& c : cases) {
        ButtonGrid g = ButtonGridLayout(c.request);
        SCOPED_TRACE(c.request.count);
        EXPECT_EQ(g.columns, c.grid.columns);
        EXPECT_EQ(g.rows, c.grid.rows);
        EXPECT_EQ(g.buttonWidth, c.grid.buttonWidth);
        EXPECT_EQ(g.buttonHeight, c.grid.buttonHeight);
        EXPECT_EQ(g.gapX, c.grid.gapX);
        EXPECT_EQ(g.gapY, c.grid.gapY);
        EXPECT_EQ(g.offsetX, c.grid.offsetX);
        EXPECT_EQ(g.offsetY, c.grid.offsetY);
    }
    LayoutSetMargins(2, 1, -1, -1);
    ButtonGrid g{2, 2, 100, 40, 6, 6, 3, 3};
    EXPECT_EQ(ButtonGridPosition(g, 3, 0).x, 106 + 3 + 2);
    EXPECT_EQ(ButtonGridPosition(g, 3, 0).y, 46 + 3 + 1);
    EXPECT_EQ(ButtonGridPosition(g, 3, GRID_NO_LEFT_OFFSET).x, 109);
}

// The grids the menus show, fitted to the 9 x 26 character cells the displays draw.
TEST_F(Controls, ButtonGridsFittedToTheCharacterCells) {
    struct Case {
        const char* what;
        u16 count, longest;
        i16 columnsLaidOut;
        i16 columns, rows, widthCells, gapRows, marginCells;
    } cases[] = {
        {"captions too wide for two columns", 10, 9, 2, 1, 10, 24, 0, 1},
        {"one column, a row each", 6, 13, 1, 1, 6, 24, 0, 1},
        {"two columns with a blank row between", 4, 6, 2, 2, 2, 11, 1, 1},
        {"rows that overflow take more columns", 30, 4, 1, 3, 10, 8, 0, 0},
        {"rows that overflow take more columns, the captions cut", 11, 11, 1, 2, 6, 12, 0, 0},
        {"room for a blank at the left only", 1, 21, 1, 1, 1, 25, 1, 1},
        {"a caption wider than the room", 1, 40, 1, 1, 1, 26, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonGridRequest request;
        request.width = 234;  // the menu window's client area: 26 x 10 cells
        request.height = 270;
        request.count = c.count;
        ButtonGrid laidOut;
        laidOut.columns = c.columnsLaidOut;
        ButtonGrid g = ButtonGridCells(laidOut, request, c.longest);
        EXPECT_EQ(g.columns, c.columns);
        EXPECT_EQ(g.rows, c.rows);
        EXPECT_EQ(g.buttonWidth, c.widthCells * 9);
        EXPECT_EQ(g.buttonHeight, 26);
        EXPECT_EQ(g.gapX, 9);
        EXPECT_EQ(g.gapY, c.gapRows * 26);
        EXPECT_EQ(g.offsetX, c.marginCells * 9);
        EXPECT_EQ(g.offsetY, 0);
    }
}

TEST_F(Controls, ButtonGridColumnsMarker) {
    struct Case {
        const char* list;
        i16 columns;
        const char* rest;
    } cases[] = {
        {"Tea/#3", 3, "Tea"},     {"/#2,Tea,Cake", 2, "Tea,Cake"},    {"Tea,Cake", -1, "Tea,Cake"},
        {"Tea/#x", -1, "Tea/#x"}, {"Tea/#3,Cake", -1, "Tea/#3,Cake"}, {"/#4", 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        StrValue list = StrFromC(c.list);
        EXPECT_EQ(ButtonGridParse(&list), c.columns);
        EXPECT_EQ(S(list), c.rest);
    }
}

TEST_F(Controls, ProgressPopUpsAreNamesOnly) {
    EXPECT_EQ(ProgressPopUp(), FEATUREREMOVED);
    EXPECT_EQ(S(StatusDetail()), "ProgressPopUp");
    EXPECT_EQ(ProgressPopUpCancel(), 0);
    EXPECT_EQ(ProgressNoOp(1, 2), 0);
}

}  // namespace
