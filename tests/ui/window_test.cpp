// window_test.cpp - the window manager on the headless window system: the WindowTable, the
// grid and layouts, fonts, WinOpen's sizes and places, the loops, FrameWindowProc, the
// EventCode tables and the message box answers.
#include "platform/winsys/window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/messages.h"
#include "core/registers.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/strarea.h"
#include "formats/settings.h"
#include "platform/winsys/fonts.h"
#include "platform/winsys/msgbox.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/scroll.h"
#include "platform/winsys_fake_display.h"
#include "support/program_screen.h"
#include "support/temp_folder.h"
#include "ui/events.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/msgbox.h"
#include "ui/uisystem.h"
#include "ui/window.h"

namespace {

// Steps and window procedures that cannot reach the fixture append here, so a test can compare the
// order in which nested loops returned.
std::vector<std::string> gLog;
// Each entry pairs the window with the whole event code, so a comparison with an expected list
// checks order, receiver and the high byte together.
std::vector<std::pair<WinHandle, u16>> gEvents;

// Returns 0 after noting the event, and takes part only in a test that sets it as the event
// dispatcher.
StatusCode RecordEvent(WinHandle w, u16 event) {
    gEvents.emplace_back(w, event);
    return 0;
}

// Each test starts from a reset runtime with a 26 x 8 layout, a 9 x 26 cell and a 240 x 294
// screen, and the pixel numbers below follow from these. With no line spacing a window measures
// columns x 9 + 9 by rows x 26 + 29, so 5 x 2 gives 54 x 81 and 20 x 20 gives 189 x 549. A change
// to the start-up screen or its first font slot shifts nearly all of those expectations.
class WindowTest : public ::testing::Test {
  protected:
    // The reset comes before the screen set-up because the set-up adds the font slot and layout
    // that the tests count on. The two logs are globals and would otherwise carry entries over
    // from the test before; gOpened and gCurrentScreen are not cleared here.
    void SetUp() override {
        RuntimeReset();
        StartProgramScreen(&display);
        gLog.clear();
        gEvents.clear();
    }
    // The display is a member of the fixture and dies with it, so the window system has to let go
    // of the pointer here, before the object ends.
    void TearDown() override {
        WsSetDisplay(nullptr);
        WinSystemReset();
        CoreShutdown();
    }
    // Passing -1 for columns and rows asks for the whole layout. The title "W" also serves as the
    // class name for kinds that have no name of their own, so it must not be empty.
    WinHandle Open(u16 kind, i16 columns, i16 rows, u16 placement = 0) {
        return WinOpen(kind, placement, StrLit("W"), 0, columns, rows, FrameWindowProc);
    }
    StepDisplay display;
};

// --- the table ---

TEST_F(WindowTest, TableStacksWindowsAndReEnablesAndFocusesTheOneBelow) {
    // The main window is shown before the dialog opens, so there is an active window for the modal
    // one to disable.
    WinHandle a = Open(KIND_MAIN, -1, -1);
    WinShow();
    WinHandle b = Open(KIND_MANTDLG, 5, 2);
    EXPECT_EQ(WinCount(), 2);
    EXPECT_EQ(WinTop(), b);
    EXPECT_EQ(WinStackAt(0), a);
    EXPECT_FALSE(WsIsEnabled(a));  // the modal flag of kind 3
    EXPECT_EQ(WinScreenOf(b), WIN_NO_SCREEN);
    EXPECT_EQ(WinRegister(a, 7), a);  // re-entering moves it to the top with its screen
    EXPECT_EQ(WinTop(), a);
    EXPECT_EQ(WinScreenOf(a), 7);
    // Registering b again puts it back on top. Only then does destroying it uncover a, which is
    // what the checks on enabling and focus need.
    EXPECT_EQ(WinRegister(b, 2), b);
    WsDestroyWindow(b);
    EXPECT_EQ(WinTop(), a);
    EXPECT_TRUE(WsIsEnabled(a));
    EXPECT_EQ(WsFocus(), a);
    // Handle 0 is refused and returned as 0, and a handle the table does not hold reports no
    // screen instead of failing.
    EXPECT_EQ(WinRegister(0, 1), 0u);
    EXPECT_EQ(WinScreenOf(12345), WIN_NO_SCREEN);
}

TEST_F(WindowTest, AFullTableStillCreatesTheWindowButDoesNotTrackIt) {
    std::vector<WinHandle> windows;
    // Fills the table exactly, so the next window is the first one without a slot.
    for (int i = 0; i < WIN_SLOTS; ++i) windows.push_back(Open(KIND_MAIN, 2, 2));
    EXPECT_EQ(WinCount(), WIN_SLOTS);
    WinHandle extra = Open(KIND_MAIN, 2, 2);
    EXPECT_NE(extra, 0u);
    // The extra window exists, yet the top is still the last tracked one, so code that acts on the
    // top window does not reach it.
    EXPECT_EQ(WinTop(), windows.back());
    WsDestroyWindow(extra);  // an untracked window takes no tracked one off the stack
    EXPECT_EQ(WinCount(), WIN_SLOTS);
    EXPECT_EQ(WinTop(), windows.back());
}

// --- layouts and the grid ---

TEST_F(WindowTest, GridArithmeticFollowsTheLayoutInForce) {
    // The arguments run left, top, bottom, spacing in percent. A spacing of 10 makes each row 26 x
    // 1.1 = 28.6 pixels, which is what brings rounding into the cases below.
    LayoutSetMargins(2, 1, 1, 10);
    struct Case {
        const char* what;
        i16 got, want;
    };
    // Positions are one-based, add the margin and end with one extra pixel: column 1 with a left
    // margin of 2 gives (1 + 2 - 1) x 9 + 1 = 19. Counting from the right turns column 3 into 26 -
    // 3 = 23, and a count beyond 26 stops at column 0. A size of -1 takes the layout with its
    // margins: 26 + 2 columns, 8 + 1 + 1 rows.
    const Case cases[] = {
        {"x of column 1", GridX(1), (1 + 2 - 1) * 9 + 1},
        {"x of column -1", GridX(-1), 26 * 9 + 1},
        {"x of column 3 from the right", GridXRight(3), (23 + 2 - 1) * 9 + 1},
        {"x from the right past the left edge", GridXRight(40), (0 + 2 - 1) * 9 + 1},
        {"width of 4 columns", GridWidth(4), 36},
        {"width of -1", GridWidth(-1), 28 * 9},
        {"y of row 2", GridY(2), 58},     // round(2 x 26 x 1.1) + 1, 57.2 rounds down
        {"y of row -1", GridY(-1), 230},  // round(8 x 26 x 1.1) + 1, 228.8 rounds up
        {"y of row 0 from the bottom", GridYBottom(0), GridY(9)},
        {"height of 3 rows", GridHeight(3), 86},  // 85.8
        {"height of -1", GridHeight(-1), 286},    // 10 rows: 286
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    WsSize client = GridClientSize(-1, -1);
    EXPECT_EQ(client.width, 28 * 9);
    EXPECT_EQ(client.height, 286);
    EXPECT_EQ(GridClientSize(0, 0).width, 0);
    EXPECT_EQ(GridClientSize(0, 0).height, 0);
    // Halves round away from zero on both sides: -2.5 becomes -3 and 2.5 becomes 3. Plain integer
    // division would give -2 and 2.
    EXPECT_EQ(RoundDiv(-5, 2), -3);
    EXPECT_EQ(RoundDiv(5, 2), 3);
}

TEST_F(WindowTest, GridOfAnExtremeLayoutIsComputedWithoutOverflow) {
    LayoutSetDefault(30000, 30000);
    // The three -1 values leave their margins as they are, so only the spacing changes.
    LayoutSetMargins(-1, -1, -1, 32000);
    WsSize client = GridClientSize(-1, -1);
    EXPECT_EQ(client.width, 30000 * 9);
    // The result, 250,380,000, fits in 32 bits, but multiplying by 32,100 percent before dividing
    // by 100 would pass through about 25 thousand million. The order or width of the intermediate
    // arithmetic therefore matters.
    EXPECT_EQ(client.height, 30000 * 26 * 321);  // spacing 32000: 321 times the cell height
}

TEST_F(WindowTest, OverrideLayoutStartsFromTheDefaultAndSwitchesOffWithZeroColumns) {
    LayoutSetMargins(1, 2, 3, 4);  // writes the default, which is in force
    // The -1 for rows keeps the 8 of the default, and the margins and spacing are copied along
    // with it.
    LayoutSetOverride(10, -1);
    ScreenLayout o = LayoutGet();
    EXPECT_EQ(o.columns, 10);
    EXPECT_EQ(o.rows, 8);
    EXPECT_EQ(o.left, 1);
    EXPECT_EQ(o.spacing, 4);
    LayoutSetMargins(5, -1, -1, -1);  // the copy in force is the override
    EXPECT_EQ(LayoutGet().left, 5);
    EXPECT_EQ(LayoutDefault().left, 1);
    // Zero columns would switch the override off, so the rows are given as 0 and the columns as
    // -1: this clears margins without ending the override.
    LayoutSetOverride(-1, 0);
    EXPECT_EQ(LayoutGet().top, 0);
    EXPECT_EQ(LayoutGet().spacing, 0);
    LayoutSetOverride(0, -1);
    EXPECT_EQ(LayoutGet().columns, 26);  // the default again
    EXPECT_EQ(LayoutOverride().left, 0);
    // With the override off a new default takes effect at once. It replaces columns and rows only,
    // so the left margin of 1 set at the start is still there.
    LayoutSetDefault(30, 9);
    EXPECT_EQ(LayoutGet().columns, 30);
    EXPECT_EQ(LayoutGet().left, 1);
}

// --- fonts ---

TEST_F(WindowTest, FontSlotsMeasureMissingSizesAndStopAtSeven) {
    EXPECT_EQ(CharCell().width, 9);
    EXPECT_EQ(CharCell().height, 26);
    WsTextMetrics system = WsFontMetrics(FONT_SYSTEM);
    // A size of -1 is measured from the system font, with 3 pixels added to the height and 1 to
    // the width. Weight 0 becomes 400, and a face name over the limit is dropped whole rather than
    // cut, which leaves it empty.
    EXPECT_EQ(FontSlotAdd(-1, -1, 0, StrLit("A face name that is far longer than 31")), 1);
    const FontSlot* f = FontCurrent();
    EXPECT_EQ(f->cellHeight, system.height + 3);
    EXPECT_EQ(f->cellWidth, system.averageWidth + 1);
    EXPECT_EQ(f->weight, 400);
    EXPECT_STREQ(f->face, "");
    // The start-up slot, the measured one and these five make seven. Weight 1 is stored as 700.
    for (int i = 0; i < 5; ++i) FontSlotAdd(20, 16, 1, StrLit("Mono"));
    EXPECT_EQ(FontSlotCount(), 7);
    // The refused eighth slot must leave the current one alone, so the width read below is still
    // 16 and not 30.
    EXPECT_EQ(FontSlotAdd(30, 30, 1, StrLit("x")), kNotFound);
    EXPECT_EQ(FontCurrent()->weight, 700);
    EXPECT_EQ(CharCell().width, 16);
    // The font made from a slot is smaller than its cell.
    WsTextMetrics made = WsFontMetrics(FontOfSlot(0));
    // The difference mirrors the measuring above: 26 - 3 = 23 high and 9 - 1 = 8 wide, and for the
    // last slot 16 - 1 = 15.
    EXPECT_EQ(made.height, 23);
    EXPECT_EQ(made.averageWidth, 8);
    WsTextMetrics wide = WsFontMetrics(FontOfSlot(6));
    EXPECT_EQ(wide.averageWidth, 15);
}

TEST_F(WindowTest, ControlsGetTheSystemFontOrTheCurrentSlotsFont) {
    WinHandle w = Open(KIND_MAIN, 10, 4);
    WinHandle c = WsCreateWindow(
        WsCreateParams{kEditClass, "", STYLE_CHILD | STYLE_VISIBLE, 0, 4, 60, 30, 20, w, 2000});
    // Selector 2 means the current slot's font, which is slot 0 here because only the start-up
    // slot exists. Selector 0 means the system font, and 1 is rejected.
    EXPECT_EQ(ControlSetFont(c, 2), 0);
    EXPECT_EQ(WsFontOf(c), FontOfSlot(0));
    EXPECT_EQ(ControlSetFont(c, 0), 0);
    EXPECT_EQ(WsFontOf(c), FONT_SYSTEM);
    EXPECT_EQ(ControlSetFont(c, 1), BADINPUTDATA);
    // With no slot left, selector 2 still succeeds and falls back to the fixed OEM font.
    FontsReset();
    EXPECT_EQ(ControlSetFont(c, 2), 0);
    EXPECT_EQ(WsFontOf(c), FONT_OEMFIXED);
}

TEST_F(WindowTest, FontSetupFileAddsASlot) {
    TempFolder folder;
    ASSERT_TRUE(folder.Make("ui_font_"));
    // The set-up file is looked up by its bare name, so the test has to make its own folder the
    // current one.
    folder.Enter();
    struct Case {
        const char* text;
        i16 height, width, weight;
        const char* face;
    };
    // Each case adds a slot that stays. With the start-up slot these five reach six of the seven
    // there can be, so the table has room for one case more before FontLoadSetup runs out of
    // slots.
    const Case cases[] = {
        {"28;11;normal;  Courier New  \r\nignored", 28, 11, 400, "Courier New"},
        {"30;12;Bold\r\n", 30, 12, 700, ""},  // "BOLD" in any case
        {"22;10;BOLD;Arial:more", 22, 10, 700, "Arial"},
        {"\r\n24;10;bold;Mono\r\n", 24, 10, 700, "Mono"},  // an empty line adds nothing to the join
        {"25;9;;Lucida\x1a", 25, 9, 400, "Lucida"},        // the end-of-file mark ends the text
    };
    for (const Case& c : cases) {
        WriteFile("QXFONT.PPN", c.text);
        u16 before = FontSlotCount();
        EXPECT_EQ(FontLoadSetup(), 0);
        ASSERT_EQ(FontSlotCount(), before + 1) << c.text;
        EXPECT_EQ(FontCurrent()->cellHeight, c.height);
        EXPECT_EQ(FontCurrent()->cellWidth, c.width);
        EXPECT_EQ(FontCurrent()->weight, c.weight) << c.text;
        EXPECT_STREQ(FontCurrent()->face, c.face);
    }
    std::filesystem::remove("QXFONT.PPN");
    u16 before = FontSlotCount();
    // The error is cleared first, so a zero afterwards shows that the load itself recorded
    // nothing.
    ClearError();
    EXPECT_EQ(FontLoadSetup(), 0);
    EXPECT_EQ(FontSlotCount(), before);
    EXPECT_EQ(LastError().code, 0);  // a missing file is no error
}

// --- sizes and places ---

// Also 21 pixels taller than the screen (a maintenance dialog of 11 rows): no bar.
TEST_F(WindowTest, AWindowWithinOneCellOfTheScreenSnapsToIt) {
    // A cell is 9 x 26. The width 243 is 3 over the screen; the heights 289 and 315 are 5 under
    // and 21 over, so each difference is less than a cell and the window takes the screen's size
    // exactly.
    for (i16 rows : {i16(10), i16(11)}) {  // 243 x 289, 243 x 315
        WinHandle w = Open(KIND_MAIN, 26, rows);
        WsRect r = WsWindowRect(w);
        EXPECT_EQ(r.width(), 240) << rows;
        EXPECT_EQ(r.height(), 294) << rows;
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_FALSE(WsStyle(w) & (STYLE_VSCROLL | STYLE_HSCROLL)) << rows;
        EXPECT_FALSE(WsScrollBar(w, BAR_VERT).shown) << rows;
        WsDestroyWindow(w);
    }
}

TEST_F(WindowTest, ATallerWindowGetsTheScreenHeightRoomForABarAndAVerticalBar) {
    WinHandle w = Open(KIND_MAIN, 20, 20);  // 189 x 549
    WsRect r = WsWindowRect(w);
    EXPECT_EQ(r.height(), 294);
    EXPECT_EQ(r.width(), 189 + 24);
    EXPECT_TRUE(WsStyle(w) & STYLE_VSCROLL);
    EXPECT_FALSE(WsStyle(w) & STYLE_HSCROLL);
    // The range is the part that does not fit: 549 - 294 = 255. This is also the furthest position
    // the scrolling below can reach.
    EXPECT_EQ(WsScrollBar(w, BAR_VERT).max, 549 - 294);
    // Scrolling moves the children and keeps to the range.
    WinHandle child = WsCreateWindow(
        WsCreateParams{kButtonClass, "b", STYLE_CHILD | STYLE_VISIBLE, 0, 5, 100, 20, 20, w, 1});
    // A page is one cell height, 26 pixels, so the child moves from 100 up to 74 in client
    // coordinates.
    WinScroll(w, MSG_VSCROLL, ScrollMessage{SCROLL_PAGEDOWN, 0}.wParam());
    EXPECT_EQ(WsScrollBar(w, BAR_VERT).pos, 26);
    EXPECT_EQ(WsWindowRect(child).top - WsClientToScreen(w, WsPoint{0, 0}).y, 100 - 26);
    WinScroll(w, MSG_VSCROLL, ScrollMessage{SCROLL_BOTTOM, 0}.wParam());
    // A line down at the end of the range changes nothing; the position stays at 255.
    WinScroll(w, MSG_VSCROLL, ScrollMessage{SCROLL_LINEDOWN, 0}.wParam());
    EXPECT_EQ(WsScrollBar(w, BAR_VERT).pos, 255);
    WinScroll(w, MSG_VSCROLL, ScrollMessage{SCROLL_TOP, 0}.wParam());
    EXPECT_EQ(WsWindowRect(child).top - WsClientToScreen(w, WsPoint{0, 0}).y, 100);
    // Dragging the thumb goes to the track position the bar holds.
    WsSetScrollTrack(w, BAR_VERT, 40);
    // The message carries position 7, and the expected 40 shows that this number is not the one
    // used.
    WinScroll(w, MSG_VSCROLL, ScrollMessage{SCROLL_THUMBTRACK, 7}.wParam());
    EXPECT_EQ(WsScrollBar(w, BAR_VERT).pos, 40);
    // From 40, a page up takes 26 and a line up takes 2, which leaves 12. The end-of-scroll
    // message after them must not move it.
    WinScroll(w, MSG_VSCROLL, ScrollMessage{SCROLL_PAGEUP, 0}.wParam());
    WinScroll(w, MSG_VSCROLL, ScrollMessage{SCROLL_LINEUP, 0}.wParam());
    EXPECT_EQ(WsScrollBar(w, BAR_VERT).pos, 40 - 26 - 2);
    WinScroll(w, MSG_VSCROLL, ScrollMessage{SCROLL_ENDSCROLL, 0}.wParam());
    EXPECT_EQ(WsScrollBar(w, BAR_VERT).pos, 12);
}

TEST_F(WindowTest, WiderAndTallerWindowsAreFittedOnceEachWay) {
    // Only the width is over its limit, 300 against 240, while 200 is within 224, so the
    // horizontal bar alone is reported.
    u16 bars = WinSetScrollBars(0, WsSize{300, 200}, WsSize{240, 224});
    EXPECT_EQ(bars, BARS_HORIZONTAL);
    WinHandle w = Open(KIND_MAIN, 40, 20);  // 369 x 549
    WsRect r = WsWindowRect(w);
    EXPECT_EQ(r.width(), 240);
    // The height is cut to 294 first and its bar widens the window. The width is then cut to 240,
    // and that bar adds 24 to the height. The height is not fitted a second time, so it ends at
    // 318, above the screen's 294.
    EXPECT_EQ(r.height(), 294 + 24);
    EXPECT_TRUE(WsStyle(w) & STYLE_VSCROLL);
    EXPECT_TRUE(WsStyle(w) & STYLE_HSCROLL);
    // The horizontal bar pages by the cell width.
    WinScroll(w, MSG_HSCROLL, ScrollMessage{SCROLL_PAGEDOWN, 0}.wParam());
    WinScroll(w, MSG_HSCROLL, ScrollMessage{SCROLL_LINEUP, 0}.wParam());
    // A page right is 9 pixels and a line back is 2, which leaves 7. The vertical position stays
    // at 0, so the two directions are kept apart.
    EXPECT_EQ(WsScrollBar(w, BAR_HORZ).pos, 9 - 2);
    EXPECT_EQ(WsScrollBar(w, BAR_VERT).pos, 0);
}

TEST_F(WindowTest, WinPlaceMovesBackOntoTheScreenAndFitsWithoutSnapping) {
    LayoutSetDefault(10, 4);
    WinHandle w = Open(KIND_MAIN, 10, 4);  // 99 x 133 at 70, 80
    ASSERT_EQ(WsWindowRect(w).left, 70);
    ASSERT_EQ(WsWindowRect(w).top, 80);
    // At left 70 a width of 200 would end at 270, so the window moves back to 40. That place is
    // worked out from the 200 asked for; the 24 pixels for the vertical bar come on top and make
    // the final width 224.
    WinPlace(200, 400);
    WsRect r = WsWindowRect(w);
    EXPECT_EQ(r.left, 40);  // 240 - 200
    EXPECT_EQ(r.top, 0);    // taller than the screen
    EXPECT_EQ(r.width(), 224);
    EXPECT_EQ(r.height(), 294);
    EXPECT_EQ(WsScrollBar(w, BAR_VERT).max, 400 - 294);
    // Within a cell of the screen: fitted, not snapped.
    WinPlace(243, 289);
    r = WsWindowRect(w);
    EXPECT_EQ(r.width(), 240);
    EXPECT_EQ(r.height(), 289 + 24);
    EXPECT_EQ(r.left, 0);
}

TEST_F(WindowTest, PlacementCentresCascadesAndDropsDown) {
    WinHandle main = Open(KIND_MAIN, 10, 4);  // 99 x 133
    // The first window goes where a window of the whole layout is centred: 26 x 8 is
    // 243 x 237, fitted to 240 x 261.
    EXPECT_EQ(WsWindowRect(main).left, 0);
    // The 3 pixels over in width bring a horizontal bar, so the height to centre is 237 + 24 = 261
    // and the top is 16. The small window is placed by this and not by its own 133.
    EXPECT_EQ(WsWindowRect(main).top, (294 - 261) / 2);
    WsDestroyWindow(main);
    main = Open(KIND_MAIN, -1, -1);
    EXPECT_EQ(WsWindowRect(main).width(), 240);
    EXPECT_EQ(WsWindowRect(main).top, (294 - 261) / 2);
    WsDestroyWindow(main);
    // With the layout equal to the window's size, both ways of centring agree, and the window
    // lands at 70, 80.
    LayoutSetDefault(10, 4);
    main = Open(KIND_MAIN, 10, 4);
    EXPECT_EQ(WsWindowRect(main).left, (240 - 99) / 2);
    EXPECT_EQ(WsWindowRect(main).top, (294 - 133) / 2);
    WinShow();
    WinHandle cascaded = Open(KIND_MANTDLG, 5, 2);  // 54 x 81
    // A later window goes 100 right and 60 down from the one below it, here to 170, 140. The
    // vertical limit of 294 - 81 = 213 is not reached.
    EXPECT_EQ(WsWindowRect(cascaded).left, WsWindowRect(main).left + 100);
    EXPECT_EQ(WsWindowRect(cascaded).top, std::min(WsWindowRect(main).top + 60, 294 - 81));
    WsDestroyWindow(cascaded);
    WinHandle field = WsCreateWindow(
        WsCreateParams{kEditClass, "", STYLE_CHILD | STYLE_VISIBLE, 0, 4, 60, 30, 20, main, 2000});
    // The drop-down is placed beside the control that has the focus, so the field must hold it
    // when the window opens.
    WsSetFocus(field);
    WinHandle drop = Open(KIND_MANTDLG, 5, 2, PLACE_DROPDOWN);
    WsRect f = WsWindowRect(field);
    EXPECT_EQ(WsWindowRect(drop).left, f.left + WsClientRect(field).width());
    EXPECT_EQ(WsWindowRect(drop).top, f.top);
    WsDestroyWindow(drop);
    // Closing the drop-down hands the focus to the main window, so it has to be set on the field
    // again before the second opening.
    WsSetFocus(field);
    WordSet(SV_WMAXROW, 1);  // no lower than one row below the top window's top edge
    drop = Open(KIND_MANTDLG, 5, 2, PLACE_DROPDOWN);
    // The field lies at least 60 pixels below the window's top, so the limit of one row, 26
    // pixels, is what decides the place.
    EXPECT_EQ(WsWindowRect(drop).top, WsWindowRect(main).top + 26);
}

TEST_F(WindowTest, FirstWindowCascadesWhenTheStartModuleWasDispatched) {
    WordSet(SV_SCRSTAT, 8);
    LayoutSetDefault(5, 2);
    WinHandle w = Open(KIND_MAIN, 5, 2);  // 54 x 81: centred at 93, 106, then 100 and 60 more
    // The cascade would put the left edge at 193, past the limit of 240 - 54 = 186, so it is held
    // at 186. The top, 166, stays under its limit of 213.
    EXPECT_EQ(WsWindowRect(w).left, std::min(93 + 100, 240 - 54));
    EXPECT_EQ(WsWindowRect(w).top, std::min(106 + 60, 294 - 81));
}

TEST_F(WindowTest, KindsGiveStylesClassNamesAndTheMaximisedShowState) {
    const u32 frame = STYLE_CAPTION | STYLE_SYSMENU | STYLE_MINIMIZEBOX;
    const u32 dialog = STYLE_POPUP | STYLE_CAPTION | STYLE_SYSMENU | 0x80;
    struct Kind {
        const char* name;
        u32 style;
    };
    // The position in the table is the kind number. Kinds with an empty name take their class name
    // from elsewhere, and the last row stands for a number that has no style.
    const Kind kinds[] = {{"", frame},         {"LnMant", frame},    {"Mant", frame},
                          {"MantDlg", dialog}, {"Grid", dialog},     {"Dialogx", dialog},
                          {"DevSel", dialog},  {"Progress", dialog}, {"", frame},
                          {"", dialog},        {"", dialog},         {"", 0u}};
    for (u16 k = 0; k < 12; ++k) {
        StrValue name = WinKindName(k);
        EXPECT_EQ(std::string(name.text, name.length), kinds[k].name) << k;
        EXPECT_EQ(WinKindStyle(k), kinds[k].style) << k;
    }
    WinHandle w = Open(KIND_MANTDLG, 5, 2);
    EXPECT_EQ(WsClassName(w), "MantDlg");
    WsClassInfo registered;
    ASSERT_TRUE(WsClassExists("MantDlg", &registered));
    EXPECT_EQ(registered.style, CLASS_HREDRAW | CLASS_VREDRAW);
    EXPECT_EQ(registered.background, BRUSH_BUTTONFACE);
    EXPECT_EQ(WinOpen(KIND_MAIN, 0, StrLit(""), 0, 5, 2, FrameWindowProc),
              0u);  // no class name at all
    // A kind without a name of its own uses the title as the class name, which is why the empty
    // title just above makes the opening fail with 0.
    WinHandle titled = WinOpen(KIND_MAIN, 0, StrLit("Velmora"), 0, 5, 2, FrameWindowProc);
    EXPECT_EQ(WsClassName(titled), "Velmora");
    // Only the part before the colon is used, and it wins over the title "Velmora" given in the
    // next call.
    AreaSet(AREA_ENV, ENV_APNAME, StrLit("VL0001:Orders"));  // the application code comes first
    EXPECT_EQ(WsClassName(WinOpen(8, 0, StrLit("Velmora"), 0, 5, 2, FrameWindowProc)), "VL0001");
    WinHandle big = Open(KIND_MAXIMIZED, 5, 2);
    EXPECT_EQ(WinShowState(big), SHOWSTATE_MAXIMIZED);
    // The fixed screen size is switched off before the window is shown, and the maximised state is
    // checked after that.
    SetFixedScreenSize(0, 0);
    WinShow();
    EXPECT_TRUE(WsIsMaximized(big));
}

// --- loops ---

WinHandle gOpened[3];

// A user message with a level opens that level's window and runs its modal loop inside the
// message, so the call returns only when that loop is over. The handle is stored before the loop
// starts because later steps, run from within the loop, need it. Other messages go to
// FrameWindowProc.
LResult NestingProc(WinHandle w, u32 m, WParam wp, LParam lp) {
    if (m == MSG_USER) {
        u16 level = static_cast<u16>(wp);
        gOpened[level] = WinOpen(KIND_MANTDLG, 0, StrLit("Level"), 0, 5, 2, NestingProc);
        WinModalLoop(gOpened[level]);
        gLog.push_back("loop " + std::to_string(level) + " ended");
        return 0;
    }
    return FrameWindowProc(w, m, wp, lp);
}

TEST_F(WindowTest, NestedModalLoopsEndInOrderAndTheOwnerComesBack) {
    gOpened[0] = WinOpen(KIND_MAIN, 0, StrLit("Main"), 0, -1, -1, NestingProc);
    auto escape = [] { WsDeliverKey(WsKeyInput{KEY_ESCAPE}); };
    // The two posts build loop 2 inside loop 1 inside the main loop. Each Escape then closes the
    // top window, and the step after it checks that only the next owner is enabled and focused
    // again.
    display.steps = {
        [] { WsPostMessage(gOpened[0], MSG_USER, 1, 0); },
        [] { WsPostMessage(gOpened[1], MSG_USER, 2, 0); },
        [] {
            EXPECT_FALSE(WsIsEnabled(gOpened[0]));
            EXPECT_FALSE(WsIsEnabled(gOpened[1]));
            EXPECT_EQ(WsFocus(), gOpened[2]);
            EXPECT_EQ(WinCount(), 3);
        },
        escape,
        [] {
            EXPECT_TRUE(WsIsEnabled(gOpened[1]));
            EXPECT_EQ(WsFocus(), gOpened[1]);
            EXPECT_FALSE(WsIsEnabled(gOpened[0]));
        },
        escape,
        [] { EXPECT_EQ(WsFocus(), gOpened[0]); },
        escape,
    };
    EXPECT_EQ(WinModalLoop(0), 1);
    gLog.push_back("main loop ended");
    // The innermost loop has to return first, since the outer ones are still waiting inside its
    // caller.
    EXPECT_EQ(gLog, (std::vector<std::string>{"loop 2 ended", "loop 1 ended", "main loop ended"}));
    EXPECT_EQ(WinCount(), 0);
    // One poll for each of the eight steps: the last Escape closes the main window and ends the
    // loop without asking for more input.
    EXPECT_EQ(display.polls, 8);
}

TEST_F(WindowTest, AQuitMessageEndsOnlyTheInnermostLoop) {
    gOpened[0] = WinOpen(KIND_MAIN, 0, StrLit("Main"), 0, -1, -1, NestingProc);
    display.steps = {
        [] { WsPostMessage(gOpened[0], MSG_USER, 1, 0); },
        [] { WinPostQuit(gOpened[1]); },
        [] {
            // The inner loop is over but its window is still open and on top.
            EXPECT_EQ(gLog, std::vector<std::string>{"loop 1 ended"});
            EXPECT_EQ(WinTop(), gOpened[1]);
            WsDestroyWindow(gOpened[1]);
        },
        [] { EXPECT_EQ(WinTop(), gOpened[0]); },
    };
    EXPECT_EQ(WinModalLoop(0), 1);  // ended by the end of the input
    EXPECT_EQ(display.polls, 4);
    // No step closed the main window, so it is still counted after the loop has ended.
    EXPECT_EQ(WinCount(), 1);
}

TEST_F(WindowTest, PumpReturnsOneWhenNoWindowIsLeft) {
    display.steps = {[] {}};
    // With no framework window open, the pump reports the end at once; with one open, the call
    // below returns 0.
    EXPECT_EQ(WinPump(0), 1);
    WinHandle w = Open(KIND_MAIN, 5, 2);
    display.steps = {[] {}, [] {}};
    display.polls = 0;
    EXPECT_EQ(WinPump(0), 0);
    WsDestroyWindow(w);  // the last framework window posts the quit
    Message m;
    ASSERT_TRUE(WsPeekMessage(m, 0, PEEK_KEEP | PEEK_NOINPUT));
    EXPECT_EQ(m.code, MSG_QUIT);
}

// --- FrameWindowProc and the events ---

u16 gCurrentScreen = 3;
u16 CurrentScreen() {
    return gCurrentScreen;
}
u16 SelectScreen(u16 n) {
    return gCurrentScreen = n;
}

TEST_F(WindowTest, FrameProcSendsFocusEventsAndSerialEventsToTheScreen) {
    WinScreenHooks.eventDispatcher.set(&RecordEvent);
    WinScreenHooks.select.set(&SelectScreen);
    WinScreenHooks.current.set(&CurrentScreen);
    WinHandle w = Open(KIND_MAIN, 5, 2);
    WinShow();  // the first activation attaches the window to the current screen
    WinHandle other = Open(KIND_MAIN, 5, 2);
    WinShow();
    // Moves away from screen 3, so that finding 3 afterwards proves the focus change called the
    // select hook.
    gCurrentScreen = 9;
    WsSetFocus(w);  // its screen becomes current again and it goes back on top
    EXPECT_EQ(gCurrentScreen, 3);
    EXPECT_EQ(WinTop(), w);
    WsSendMessage(w, MSG_SERIAL_POLL, 2, 5);
    // Each window gets 95 at its first activation, and w gets 91 when the focus returns to it. The
    // serial event holds the port in the high byte and 23 in the low one: (2 << 8) | 23 = 0x0217.
    std::vector<std::pair<WinHandle, u16>> expected = {{w, 95}, {other, 95}, {w, 91}, {w, 0x0217}};
    EXPECT_EQ(gEvents, expected);
    EXPECT_EQ(WinScreenOf(w), 3);
    EXPECT_EQ(WinScreenOf(other), 3);
}

TEST_F(WindowTest, EscapeOnAFrameWindowClosesIt) {
    WinHandle a = Open(KIND_MAIN, 5, 2);
    WinShow();
    WinHandle b = Open(KIND_MANTDLG, 5, 2);
    WinShow();
    WsSendMessage(b, MSG_KEYDOWN, KEY_ESCAPE, 1);
    EXPECT_FALSE(WsIsWindow(b));
    EXPECT_EQ(WinTop(), a);
    EXPECT_EQ(WsFocus(), a);
}

TEST_F(WindowTest, KeyClassesAndTheKeyMapRows) {
    struct Case {
        u16 vk, keyClass;
        EventCode row0, row1;
    };
    // A key is first turned into a class, and the class with the row in SV_KEYMAP gives the event.
    // F3, KEY_F1 + 2, is class 13 and gives 0x0D19 in row 0 but 0x0F19 in row 1. Class 4 gathers
    // keys that give no event.
    const Case cases[] = {
        {KEY_RETURN, 0, 0x0001, 0x0001},
        {KEY_TAB, 9, 0x0001, 0x0001},
        {KEY_ESCAPE, 3, 0x0015, 0x0015},
        {KEY_F1, 11, 0x0013, 0x0013},
        {KEY_F1 + 2, 13, 0x0D19, 0x0F19},
        {KEY_F1 + 3, 14, 0x0C19, 0},
        {KEY_F11, 21, 0x1019, 0x0F19},
        {KEY_UP, 22, 0x0020, 0x0020},
        {KEY_PRIOR, 23, 0x0319, 0x0319},
        {KEY_LEFT, 4, 0, 0},
        {KEY_RIGHT, 4, 0, 0},
        {KEY_DOWN, 28, 0x001F, 0x001F},
        {KEY_NEXT, 29, 0x0519, 0x0519},
        {KEY_OEM_EF, 6, 0, 0},
        {'A', 4, 0, 0},
        {KEY_F12, 4, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyClassOf(c.vk), c.keyClass) << c.vk;
        WordSet(SV_KEYMAP, 0);
        EXPECT_EQ(KeyEvent(c.keyClass), c.row0) << c.vk;
        WordSet(SV_KEYMAP, 1);
        EXPECT_EQ(KeyEvent(c.keyClass), c.row1) << c.vk;
    }
    EXPECT_EQ(KeyEvent(KEYCLASS_SHIFTTAB), 0x0002);
    EXPECT_EQ(KeyEvent(KEYCLASS_CTRLEND), 0x0016);
    // A row or class outside the map gives 0, the same as an entry without an event.
    WordSet(SV_KEYMAP, 2);
    EXPECT_EQ(KeyEvent(KEYCLASS_ENTER), 0);
    WordSet(SV_KEYMAP, 0);
    EXPECT_EQ(KeyEvent(40), 0);
}

TEST_F(WindowTest, TheKeyMapHoldsItsListedEntriesAndNothingElse) {
    struct Entry {
        u16 keyClass;
        EventCode row0, row1;
    };
    const Entry listed[] = {
        {0, 0x0001, 0x0001},  {3, 0x0015, 0x0015},  {8, 0x0002, 0x0002},  {9, 0x0001, 0x0001},
        {11, 0x0013, 0x0013}, {12, 0x0014, 0x0014}, {13, 0x0D19, 0x0F19}, {14, 0x0C19, 0},
        {15, 0x1119, 0x1119}, {16, 0x0719, 0x0719}, {17, 0x0E19, 0x0E19}, {18, 0x0A19, 0x0A19},
        {19, 0x0919, 0x0919}, {20, 0x1019, 0x1019}, {21, 0x1019, 0x0F19}, {22, 0x0020, 0x0020},
        {23, 0x0319, 0x0319}, {28, 0x001F, 0x001F}, {29, 0x0519, 0x0519}, {32, 0x0016, 0x0016},
    };
    // Classes missing from the list keep the expected 0 in both rows, so an entry added to the map
    // by mistake fails here. A new one has to be listed above as well.
    for (u16 keyClass = 0; keyClass < 34; ++keyClass) {
        EventCode want[2] = {0, 0};
        for (const Entry& e : listed)
            if (e.keyClass == keyClass) want[0] = e.row0, want[1] = e.row1;
        for (i16 row = 0; row < 2; ++row) {
            WordSet(SV_KEYMAP, row);
            EXPECT_EQ(KeyEvent(keyClass), want[row]) << "class " << keyClass << " row " << row;
        }
    }
    // Every function key F1..F11 has its own class 11..21.
    for (u16 n = 0; n < 11; ++n) EXPECT_EQ(KeyClassOf(static_cast<u16>(KEY_F1 + n)), 11 + n) << n;
    // The row is a signed word, so a negative value is tried too, with a class that has an event
    // in both rows.
    WordSet(SV_KEYMAP, -1);
    EXPECT_EQ(KeyEvent(KEYCLASS_ESCAPE), 0);
}

TEST_F(WindowTest, ClicksBecomeEventsByIdentifierAndSetLastKey) {
    struct Case {
        u16 id;
        EventCode event;
    };
    // Within a range the offset from its start becomes the high byte and the range sets the low
    // one: 1502 is 2 past 1500 and gives 0x0210, 1949 is 249 past 1700 and gives 0xF90F. For 4000
    // the offset 350 is 0x15E, of which only 0x5E survives, giving 0x5E2C. Identifiers on both
    // sides of the range ends are listed to pin the limits.
    const Case cases[] = {
        {1502, 0x0210}, {1699, 0xC710},  {1700, 0x000F},
        {1949, 0xF90F}, {2000, 0},       {3005, 0x0519},
        {3020, 0x1419}, {3021, 0},       {3100, 0x6419},
        {3101, 0x6519}, {3350, 0},       {3601, 0x012B},
        {3650, 0x002C}, {3660, 0x0A2C},  {4000, static_cast<EventCode>(((4000 - 3650) << 8) | 44)},
        {1499, 0},      {0, 0},          {1500, 0x0010},
        {1950, 0},      {1999, 0},       {2999, 0},
        {3000, 0x0019}, {3099, 0},       {3102, 0},
        {3499, 0},      {3599, 0},       {3600, 0x002B},
        {3649, 0x312B}, {65535, 0xBD2C},  // (65535 - 3650) << 8 keeps its low 16 bits
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the 4 must come from this call, and an identifier without an
        // event is seen to leave the word alone.
        WordSet(SV_LASTKEY, 0);
        EXPECT_EQ(CommandEvent(c.id), c.event) << c.id;
        EXPECT_EQ(WordGet(SV_LASTKEY), c.event ? 4 : 0) << c.id;
    }
}

// --- message boxes ---

class BoxDisplay : public StepDisplay {
  public:
    std::vector<WsBoxRequest> boxes;
    int answer = ANSWER_OK;
    std::optional<int> AnswerBox(const WsBoxRequest& r) override {
        boxes.push_back(r);
        return answer;
    }
};

TEST_F(WindowTest, MessageBoxAnswersPerKindAreTheCatalogueLetters) {
    BoxDisplay boxes;
    WsSetDisplay(&boxes);
    // The letters are read from the catalogue rather than written here: the first character of
    // message 11 is yes, and the one after its first comma is no.
    std::string letters(MessageCode(11).text, MessageCode(11).length);
    u16 yes = static_cast<u8>(letters[0]);
    u16 no = static_cast<u8>(letters[letters.find(',') + 1]);
    struct Case {
        u16 kind;
        int answer;
        u16 letter;
        u32 type;
    };
    // Cancel, abort and ignore all come back as 3, no answer as 0, and OK and retry count as yes.
    // Kinds 7 and 9 ask for a box of type 0.
    const Case cases[] = {
        {0, ANSWER_OK, yes, 0x40},  {1, ANSWER_OK, yes, 0x30},    {2, ANSWER_CANCEL, 3, 0x41},
        {3, ANSWER_OK, yes, 0x10},  {4, ANSWER_RETRY, yes, 0x15}, {4, ANSWER_CANCEL, 3, 0x15},
        {5, ANSWER_NO, no, 0x44},   {5, ANSWER_YES, yes, 0x44},   {6, ANSWER_CANCEL, 3, 0x43},
        {9, ANSWER_OK, yes, 0},     {0, ANSWER_NONE, 0, 0x40},    {2, ANSWER_OK, yes, 0x41},
        {6, ANSWER_YES, yes, 0x43}, {6, ANSWER_NO, no, 0x43},     {7, ANSWER_OK, yes, 0},
        {3, ANSWER_ABORT, 3, 0x10}, {3, ANSWER_IGNORE, 3, 0x10},
    };
    for (const Case& c : cases) {
        boxes.answer = c.answer;
        EXPECT_EQ(WinMessageBox(StrLit("Text"), StrLit("Title"), c.kind), c.letter) << c.kind;
        EXPECT_EQ(boxes.boxes.back().type, c.type);
        EXPECT_EQ(boxes.boxes.back().caption, "Title");
    }
    boxes.answer = ANSWER_YES;
    EXPECT_EQ(WinConfirm(StrLit("Sure?")), 1);
    boxes.answer = ANSWER_NO;
    EXPECT_EQ(WinConfirm(StrLit("Sure?")), 0);
    // An empty caption is the kind's catalogue message.
    const std::pair<u16, u16> captions[] = {{0, 14}, {1, 12}, {2, 14}, {3, 13},
                                            {4, 12}, {5, 14}, {6, 14}, {7, 14}};
    for (auto [kind, code] : captions) {
        WinMessageBox(StrLit("x"), StrLit(""), kind);
        EXPECT_EQ(boxes.boxes.back().caption,
                  std::string(MessageCode(code).text, MessageCode(code).length));
    }
    // ReportStatus shows its box through the window manager, owned by the top window.
    WinHandle w = Open(KIND_MAIN, 5, 2);
    // The type 0x10 is the one kind 3 gave above.
    ReportStatus(FILENOTFOUND);
    EXPECT_EQ(boxes.boxes.back().type, 0x10u);
    EXPECT_EQ(boxes.boxes.back().owner, w);
    // The local display ends with this body, so the fixture's own is put back before the pointer
    // would outlive its object.
    WsSetDisplay(&display);
}

TEST_F(WindowTest, BoxButtonsTakeTheWordsOfTheRunsCatalogue) {
    TempFolder folder;
    ASSERT_TRUE(folder.Make("velmora-boxwords-"));
    // The language file is written and removed by its bare name, so the current folder has to be
    // the test's own.
    folder.Enter();
    BoxDisplay boxes;
    WsSetDisplay(&boxes);
    struct Case {
        const char* catalogue;  // the language file's lines; null: none, the built-in texts
        const char *yes, *no, *cancel;
    };
    // In the third list of message 0019 the word for no comes before the word for yes, and the
    // captions keep the first letter and lower the rest: NON,OUI gives "Non" and "Oui". Message
    // 0020 is the Cancel caption as it stands.
    const Case cases[] = {
        {"0019 ,.'0123456789,-D',' NO','  ,NON,OUI'\r\n0020 Annuler\r\n", "Oui", "Non", "Annuler"},
        {"0019 ,.'0123456789,-D',' NJ','  ,NEIN,JA'\r\n0020 Abbrechen\r\n", "Ja", "Nein",
         "Abbrechen"},
        // Windows-1252 capitals are lowered as well ("S\xCD" is "S\xED"); a catalogue without
        // "0020" keeps the English Cancel.
        {"0019 ,.'0123456789,-D',' NS','  ,NO,S\xCD'\r\n", "S\xED", "No", "Cancel"},
        {nullptr, "Yes", "No", "Cancel"},
    };
    for (const Case& c : cases) {
        // Both the loaded texts and the file of the previous case are dropped first. Without that,
        // the last case, which writes no file, would still show the words of the one before.
        CatalogueReset();
        std::filesystem::remove("QX_LANG_XX.MSJ");
        if (c.catalogue != nullptr) WriteFile("QX_LANG_XX.MSJ", c.catalogue);
        ASSERT_EQ(SettingsLoad(), 0);
        WinMessageBox(StrLit("Sure?"), StrLit(""), BOX_YESNOCANCEL);
        EXPECT_STREQ(WsAnswerCaption(ANSWER_YES), c.yes);
        EXPECT_STREQ(WsAnswerCaption(ANSWER_NO), c.no);
        EXPECT_STREQ(WsAnswerCaption(ANSWER_CANCEL), c.cancel);
        // No case supplies a word for OK, and it stays the same under each catalogue.
        EXPECT_STREQ(WsAnswerCaption(ANSWER_OK), "OK");
    }
    CatalogueReset();
    WsSetDisplay(&display);
}

TEST_F(WindowTest, TextsOfWindowsAndThePaintedMessage) {
    WinHandle w = Open(KIND_MAIN, 10, 4);
    WinSetTitle(w, StrLit("Orders of today"));
    // A limit of 6 cuts the 15 characters to the first word, and -1 means no limit.
    StrValue t = WinGetText(w, 6);
    EXPECT_EQ(std::string(t.text, t.length), "Orders");
    t = WinGetText(w, -1);
    EXPECT_EQ(t.length, 15);
    EXPECT_FALSE(WinGetText(0, -1).defined());
    // An undefined value carries its status in the length, so the length must not be taken for a
    // size before defined() has been checked.
    EXPECT_EQ(WinGetText(0, -1).length, BADINPUTDATA);
    WinPaintMessage(w, StrLit("Waiting\r\nfor DATA"));
    WsPaintedText p = WsPainted(w);
    EXPECT_EQ(p.background, BRUSH_GRAY);
    EXPECT_EQ(p.format, TEXT_CENTER);
    // The text starts 13 pixels, half the cell height of 26, above the middle of the client area.
    EXPECT_EQ(p.rect.top, WsClientRect(w).height() / 2 - 13);
}

}  // namespace
