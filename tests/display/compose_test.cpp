// compose_test.cpp - the cell grid the terminal and SDL displays draw: every control kind in
// its cells with the role of each part, Windows-1252 shown as Unicode, the caret, windows on
// top covering what is below, and the span of cells a change touches.
#include "platform/display/compose.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/display/display.h"
#include "platform/os/os.h"
#include "platform/winsys/window.h"
#include "support/demo_windows.h"

namespace {

class ComposeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WsReset();
        WsSetScreenCell(demo::kCellWidth, demo::kCellHeight);
    }
    void TearDown() override {
        WsReset();
        WsSetScreenCell(9, 19);
    }
    // A row of the grid as UTF-8, trailing blanks removed.
    static std::string Row(const CellGrid& g, int row) {
        std::string ansi;
        std::u32string text;
        for (int c = 0; c < g.columns; ++c) text += g.at(row, c).ch;
        std::string out;
        for (char32_t ch : text) {
            int b = OsAnsiOfCodePoint(ch);
            out += b >= 0 ? OsUtf8FromAnsi(std::string(1, char(b))) : std::string("#");
        }
        return out.substr(0, out.find_last_not_of(' ') + 1);
    }
    // The column where `text` starts in a row (-1 when it is not there).
    static int Column(const CellGrid& g, int row, const std::string& utf8) {
        std::string line = Row(g, row);
        size_t at = line.find(utf8);
        if (at == std::string::npos) return -1;
        return static_cast<int>(OsAnsiFromUtf8(line.substr(0, at)).size());
    }
};

TEST_F(ComposeTest, EveryControlKindTakesItsCellsAndRoles) {
    demo::Gallery();
    CellGrid g = ComposeScreen(demo::kAreaColumns, demo::kAreaRows);
    // Frame and title bar ('#' stands for the frame's line characters).
    EXPECT_EQ(Row(g, 0).rfind("# Order 12 - Café Nord ", 0), 0u) << Row(g, 0);
    EXPECT_EQ(g.at(0, 0).ch, U'\u250c');
    EXPECT_EQ(g.at(0, 2).role, CellRole::TitleActive);
    EXPECT_EQ(g.at(12, 0).ch, U'\u2514');
    struct Case {
        int row;
        const char* text;
        CellRole role;
    };
    const Case cases[] = {
        {1, "Customer", CellRole::Client},      {1, "Muñoz", CellRole::FieldFocus},
        {2, "PIN", CellRole::Client},           {3, "12,50", CellRole::Field},
        {3, "locked", CellRole::Disabled},      {4, "[x] Paid", CellRole::Button},
        {4, "[ ] Invoice", CellRole::Disabled}, {5, "Café", CellRole::List},
        {6, "Té verde", CellRole::Selection},   {5, "Note line 1", CellRole::Field},
        {9, "[ Box  ]", CellRole::Button},      {9, "[ Delete ]", CellRole::Disabled},
    };
    for (const Case& c : cases) {
        int col = Column(g, c.row, c.text);
        ASSERT_GE(col, 0) << c.text << " in row " << c.row << ": " << Row(g, c.row);
        EXPECT_EQ(g.at(c.row, col).role, c.role) << c.text;
    }
    // The selected part of the focused edit, its caret, the password's dots, the scroll bar.
    int name = Column(g, 1, "José");
    EXPECT_EQ(g.at(1, name).role, CellRole::FieldSelection);      // part of the field, unlike
    EXPECT_EQ(g.at(1, name + 3).role, CellRole::FieldSelection);  // a list's selected item
    EXPECT_EQ(g.at(1, name + 4).role, CellRole::FieldFocus);
    EXPECT_EQ(g.caretRow, 1);
    EXPECT_EQ(g.caretColumn, name + 4);
    EXPECT_EQ(Row(g, 2).substr(0, 20).find("1234"), std::string::npos);
    EXPECT_EQ(g.at(2, name).ch, U'\u2022');
    EXPECT_EQ(g.at(5, 35).ch, U'\u25b2');
    EXPECT_EQ(g.at(6, 35).role, CellRole::ScrollThumb);  // at the top of its track
    EXPECT_EQ(g.at(7, 35).ch, U'\u25bc');
}

TEST_F(ComposeTest, ABoxOnTopCoversTheCaretAndDisablesTheTitle) {
    WinHandle w = demo::Gallery();
    WsEnableWindow(w, false);
    WinHandle box = demo::Frame("Confirm", 20, 3);
    WsMoveWindow(box, 0, 0, WsWindowRect(box).width(), WsWindowRect(box).height());
    WsSetFocus(0);
    CellGrid g = ComposeScreen(demo::kAreaColumns, demo::kAreaRows);
    EXPECT_EQ(g.caretRow, -1);
    EXPECT_EQ(Row(g, 0).rfind("# Confirm ", 0), 0u);
    EXPECT_EQ(g.at(0, 2).role, CellRole::TitleActive);  // the top window that takes input
    EXPECT_EQ(Row(g, 5).rfind("# Café", 0), 0u);        // below the box
    EXPECT_EQ(g.at(5, 0).role, CellRole::Frame);
}

// A field set a few pixels before its column, as screens place them beside their labels,
// starts in that column: the label keeps its last character, in the drawn cells and the dump.
TEST_F(ComposeTest, AFieldBesideItsLabelLeavesTheLabelWhole) {
    WinHandle w = demo::Frame("Order", 20, 3);
    demo::Control(w, kStaticClass, 0, "Name:", 1, 1, 5, 4001);
    WinHandle field = WsCreateWindow(
        WsCreateParams{kEditClass, "Bob", STYLE_CHILD | STYLE_VISIBLE | STYLE_TABSTOP,
                       EXSTYLE_CLIENTEDGE, 6 * demo::kCellWidth - demo::kCellWidth / 4,
                       demo::kCellHeight, 8 * demo::kCellWidth, demo::kCellHeight, w, 2001});
    WsSendMessage(field, EDIT_SETLIMITTEXT, 8);
    CellGrid g = ComposeScreen(demo::kAreaColumns, demo::kAreaRows);
    int row = 2;  // the frame's row, then the client's first row
    EXPECT_EQ(Row(g, row).find("Name:Bob"), 2u) << Row(g, row);
    EXPECT_EQ(g.at(row, 6).role, CellRole::Client);  // the colon
    EXPECT_EQ(g.at(row, 7).role, CellRole::Field);
    EXPECT_EQ(g.at(row, 14).role, CellRole::Field);  // all 8 characters of the field
    EXPECT_NE(ScreenDump().find("| Name:Bob_____"), std::string::npos) << ScreenDump();
}

// A button narrower than its face "[ Caption ]", and a field narrower than its characters, set
// off the cell grid: a click on any cell either shows reaches that control.
// A check box shows its caption as far as its own cells reach: one made as wide as its mark
// (a logical field's, whose text is the value's letter) shows the mark alone, checked or not.
TEST_F(ComposeTest, ACheckBoxCaptionStaysInsideTheCheckBox) {
    WinHandle w = demo::Frame("Options", 20, 3);
    demo::Control(w, kStaticClass, 0, "UnLock:", 0, 0, 7, 4000);
    demo::Control(w, kButtonClass, BUTTON_CHECKBOX, "Y", 7, 0, 4, 2000);
    demo::Control(w, kButtonClass, BUTTON_CHECKBOX, "N", 7, 1, 4, 2001);
    demo::Control(w, kButtonClass, BUTTON_CHECKBOX, "Paid", 7, 2, 9, 2002);
    WsCheckButton(w, 2000, CHECK_ON);
    CellGrid g = ComposeScreen(demo::kAreaColumns, demo::kAreaRows);
    EXPECT_EQ(Row(g, 1), "#UnLock:[x]          #");
    EXPECT_EQ(Row(g, 2), "#       [ ]          #");
    EXPECT_EQ(Row(g, 3), "#       [ ] Paid     #");
}

// The caret of the focused edit: before the cell where the next character goes, or, after the
// last character of a full field or of a right-aligned text, at the end of the field's last
// cell (never beyond the field, never in front of the last character).
TEST_F(ComposeTest, TheCaretAfterTheLastCharacterStaysAtTheEndOfTheField) {
    struct Case {
        uint32_t style;
        const char* text;
        int caret;   // in the text
        int column;  // the caret's cell in the field
        bool after;
    } cases[] = {
        {0, "001", 3, 3, false},         {0, "0101", 4, 3, true},
        {0, "0101", 2, 2, false},        {EDIT_RIGHT, "   2", 4, 3, true},
        {EDIT_RIGHT, "15", 2, 3, true},  {EDIT_RIGHT, "15", 1, 3, false},
        {EDIT_RIGHT, "15", 0, 2, false},
    };
    for (const Case& c : cases) {
        WsReset();
        WinHandle w = demo::Frame("Field", 10, 1);
        WinHandle e =
            demo::Control(w, kEditClass, c.style | EDIT_AUTOHSCROLL, c.text, 2, 0, 4, 2000);
        WsSendMessage(e, EDIT_SETLIMITTEXT, 4);
        WsSetFocus(e);
        WsEditSelect(e, c.caret, c.caret);
        CellGrid g = ComposeScreen(demo::kAreaColumns, demo::kAreaRows);
        int field = 0;  // the field's first cell
        while (field < g.columns && g.at(1, field).role != CellRole::FieldFocus) ++field;
        EXPECT_EQ(g.caretColumn, field + c.column) << c.text << " caret " << c.caret;
        EXPECT_EQ(g.caretAfter, c.after) << c.text << " caret " << c.caret;
    }
}

// An edit that takes no typing (a value the screen shows, such as a price or a total) looks
// apart from the fields that do, until it has the focus.
TEST_F(ComposeTest, AReadOnlyEditLooksApartFromTheFieldsThatTakeTyping) {
    WinHandle w = demo::Frame("Line", 20, 2);
    demo::Control(w, kEditClass, EDIT_RIGHT, "2", 9, 0, 4, 2000);
    WinHandle price =
        demo::Control(w, kEditClass, EDIT_RIGHT | EDIT_READONLY, "1.20", 9, 1, 7, 2001);
    WsSetFocus(0);
    CellGrid g = ComposeScreen(demo::kAreaColumns, demo::kAreaRows);
    EXPECT_EQ(g.at(1, Column(g, 1, "2")).role, CellRole::Field);
    EXPECT_EQ(g.at(2, Column(g, 2, "1.20")).role, CellRole::FieldReadOnly);
    EXPECT_EQ(g.at(2, Column(g, 2, "1.20") - 3).role, CellRole::FieldReadOnly);  // its width
    WsSetFocus(price);
    g = ComposeScreen(demo::kAreaColumns, demo::kAreaRows);
    EXPECT_EQ(g.at(2, Column(g, 2, "1.20")).role, CellRole::FieldFocus);
}

TEST_F(ComposeTest, EveryCellOfAControlLeadsAClickToIt) {
    WinHandle w = demo::Frame("Order", 30, 3);
    auto make = [&](const char* cls, const char* text, int x, int width, uint16_t id) {
        return WsCreateWindow(WsCreateParams{cls, text, STYLE_CHILD | STYLE_VISIBLE | STYLE_TABSTOP,
                                             0, x, demo::kCellHeight, width, demo::kCellHeight, w,
                                             id});
    };
    const int cell = demo::kCellWidth;
    WinHandle save = make(kButtonClass, "Save", 1 * cell + 3, 5 * cell, 3001);
    WinHandle del = make(kButtonClass, "Delete", 9 * cell - 2, 6 * cell, 3002);
    WinHandle field = make(kEditClass, "", 19 * cell + 4, 6 * cell, 2001);
    WsSendMessage(field, EDIT_SETLIMITTEXT, 8);
    CellGrid g = ComposeScreen(demo::kAreaColumns, demo::kAreaRows);
    int row = 2;
    struct Case {
        const char* face;
        WinHandle control;
    };
    for (Case c : {Case{"[ Save ]", save}, Case{"[ Delete ]", del}}) {
        int col = Column(g, row, c.face);
        ASSERT_GE(col, 0) << c.face << ": " << Row(g, row);
        for (int i = 0; i < int(std::string(c.face).size()); ++i)
            EXPECT_EQ(WsWindowAt(g.point(row, col + i)), c.control) << c.face << " cell " << i;
    }
    int fieldCells = 0;
    for (int c = 0; c < g.columns; ++c) {
        if (g.at(row, c).role != CellRole::Field) continue;
        ++fieldCells;
        EXPECT_EQ(WsWindowAt(g.point(row, c)), field) << "field cell " << c;
    }
    EXPECT_GE(fieldCells, 6);
}

TEST_F(ComposeTest, TitlesAreFittedToTheirFrame) {
    struct Case {
        const char* title;
        int room;
        const char* shown;
    } cases[] = {
        {"Order line", 20, "Order line"},
        {" Velmora  |  12-18-26  |   shop |  velmora.example  ", 24, "Velmora | 12-18-26"},
        {" Velmora  |  12-18-26  |   shop |  velmora.example  ", 40, "Velmora | 12-18-26 | shop"},
        // Cut after a word when that loses at most a quarter of the room, else inside one;
        // the ellipsis (Windows-1252 0x85) says it was cut, except in a room of 3 or less.
        {"A very long title without fields", 10, "A very lo\x85"},
        {"Se ha producido un error fatal", 24, "Se ha producido un\x85"},
        {"Richiesta di informazioni", 24, "Richiesta di informazio\x85"},
        {"Solicitud de informaci\xf3n", 24, "Solicitud de informaci\xf3n"},
        {"Velmora | 12-18-26", 4, "Vel\x85"},
        {"Velmora | 12-18-26", 3, "Vel"},
        {"x", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FitTitle(c.title, c.room), c.shown) << c.title;
    demo::Frame(" Velmora  |  12-18-26  |  shop |  velmora.example  ", 24, 2);
    WsSetFocus(0);
    EXPECT_EQ(ScreenDump().substr(0, 23), "+- Velmora | 12-18-26 -");
    std::string bar = Row(ComposeScreen(demo::kAreaColumns, demo::kAreaRows), 0);
    EXPECT_EQ(bar.substr(0, 22), "# Velmora | 12-18-26  ") << bar;
}

TEST_F(ComposeTest, ControlBytesShowAsAQuestionMarkAndChangesAreSpans) {
    EXPECT_EQ(CellCharOf(0x80), U'\u20ac');
    EXPECT_EQ(CellCharOf(0xe9), U'\u00e9');
    for (int b : {0x01, 0x1b, 0x7f, 0x81, 0x9d})
        EXPECT_EQ(CellCharOf(static_cast<unsigned char>(b)), U'?') << b;

    demo::Form(4);
    CellGrid before = ComposeScreen(demo::kAreaColumns, demo::kAreaRows);
    EXPECT_TRUE(CellChanges(before, before).empty());
    WsDeliverChar('a');
    Message m;
    while (WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT)) WsDispatchMessage(m);
    CellGrid after = ComposeScreen(demo::kAreaColumns, demo::kAreaRows);
    CellSpan span = CellChanges(before, after);
    EXPECT_EQ(span.bottom - span.top, 1);
    EXPECT_EQ(span.right - span.left, 1);  // the typed character; the caret is not a cell
    EXPECT_EQ(after.caretColumn, before.caretColumn + 1);
}

}  // namespace
