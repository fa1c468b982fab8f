// winsys_test.cpp - the window system: classes and chained procedures, creation and
// destruction, the modal flag, the queue and its filters, focus, input routing and timers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/winsys/controls.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/scroll.h"
#include "platform/winsys/window.h"
#include "winsys_fake_display.h"

namespace {

// Record of what reached the procedures, written as "code@window:wParam" by LoggingProc and as
// free text by SubclassProc and LoggingTimerProc. Tests compare it entry by entry, so they clear
// it after creating windows and setting the focus, which log messages of their own.
std::vector<std::string> gLog;

WsCreateParams Params(const char* className) {
    WsCreateParams p;
    p.className = className;
    return p;
}
// Where SubclassProc forwards to. It is filled from the return value of WsSetProc, when
// SubclassProc is already installed, so no message may reach that window before the assignment is
// done. SetUp does not reset it.
WindowProc gPrevious = nullptr;

LResult LoggingProc(WinHandle w, uint32_t m, WParam wp, LParam lp) {
    // Only these codes are logged, and key-up is left out. Adding a code here changes the exact
    // lists that several tests expect.
    if (m == MSG_CREATE || m == MSG_DESTROY || m == MSG_SETFOCUS || m == MSG_KILLFOCUS ||
        m == MSG_USER || m == MSG_KEYDOWN || m == MSG_CHAR || m == MSG_TIMER ||
        m == MSG_LBUTTONDOWN)
        gLog.push_back(std::to_string(m) + "@" + std::to_string(w) + ":" + std::to_string(wp));
    // Left out of the log, but answered with a non-zero result, so a caller can tell that this
    // procedure ran: 21 gives 42, while a destroyed window gives 0.
    if (m == MSG_USER + 1) return static_cast<LResult>(wp * 2);
    return WsDefaultProc(w, m, wp, lp);
}

// Answering MSG_CREATE with -1 makes WsCreateWindow give up and return 0 with WSERR_CREATEREFUSED.
LResult RefusingProc(WinHandle w, uint32_t m, WParam wp, LParam lp) {
    if (m == MSG_CREATE) return -1;
    return WsDefaultProc(w, m, wp, lp);
}

// A subclass: swallows MSG_USER and chains everything else to the saved procedure.
LResult SubclassProc(WinHandle w, uint32_t m, WParam wp, LParam lp) {
    if (m == MSG_USER) {
        gLog.push_back("swallowed");
        return 7;
    }
    return WsCallProc(gPrevious, w, m, wp, lp);
}

class WinsysTest : public ::testing::Test {
  protected:
    // The reset has to come first, because it forgets registered classes and would drop "Frame"
    // again. The virtual clock makes timers move only through WsAdvanceClock, so no test has to
    // wait.
    void SetUp() override {
        WsReset();
        WsSetDisplay(&display);
        WsUseVirtualClock(true);
        gLog.clear();
        WsRegisterClass(WsClassInfo{"Frame", LoggingProc});
    }
    void TearDown() override {
        // The display is a member of the fixture and dies with it, so the window system must let
        // go of it here.
        WsSetDisplay(nullptr);
        WsReset();
    }
    // The ninth creation parameter is the owner here because STYLE_CHILD is absent. In Child the
    // same position holds the parent.
    WinHandle TopLevel(uint32_t style = STYLE_CAPTION, WinHandle owner = 0) {
        return WsCreateWindow(
            WsCreateParams{"Frame", "T", style | STYLE_VISIBLE, 0, 0, 0, 200, 100, owner, 0});
    }
    WinHandle Child(WinHandle parent, uint16_t id, int x = 10, int y = 10) {
        return WsCreateWindow(
            WsCreateParams{"Frame", "c", STYLE_CHILD | STYLE_VISIBLE, 0, x, y, 40, 20, parent, id});
    }
    // PEEK_NOINPUT keeps the loop finite: once the display has no steps left, each peek that may
    // take input yields another MSG_QUIT.
    void PumpAll() {
        Message m;
        while (WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT)) {
            WsTranslateMessage(m);
            WsDispatchMessage(m);
        }
    }
    StepDisplay display;
};

TEST_F(WinsysTest, ClassesAreRegisteredOnceAndMatchedWithoutCase) {
    // Differs from the fixture's "Frame" only in case, so it counts as a duplicate.
    EXPECT_FALSE(WsRegisterClass(WsClassInfo{"FRAME", nullptr}));
    EXPECT_FALSE(WsRegisterClass(WsClassInfo{"", nullptr}));
    EXPECT_TRUE(WsClassExists("button"));
    EXPECT_EQ(WsCreateWindow(Params("NoSuchClass")), 0u);
    EXPECT_EQ(WsLastError(), WSERR_NOCLASS);
    // 999 stands for a parent that was never created. The class is valid here, so the error must
    // come from the handle.
    EXPECT_EQ(WsCreateWindow(WsCreateParams{"Frame", "", STYLE_CHILD, 0, 0, 0, 1, 1, 999, 0}), 0u);
    EXPECT_EQ(WsLastError(), WSERR_BADHANDLE);
    WsRegisterClass(WsClassInfo{"Refuse", RefusingProc});
    EXPECT_EQ(WsCreateWindow(Params("Refuse")), 0u);
    EXPECT_EQ(WsLastError(), WSERR_CREATEREFUSED);  // told apart from a missing parent
    // The refused window must not linger either, although its procedure had already been called
    // with MSG_CREATE.
    EXPECT_TRUE(WsTopLevelWindows().empty());
}

// A reset forgets every window and class, and a handle from before it names no new window.
TEST_F(WinsysTest, ResetForgetsEverythingButNeverReusesAHandle) {
    WinHandle before = TopLevel();
    WsReset();
    WsSetDisplay(&display);
    EXPECT_FALSE(WsClassExists("Frame"));
    EXPECT_TRUE(WsTopLevelWindows().empty());
    EXPECT_EQ(WsLastError(), WSERR_NONE);
    WsRegisterClass(WsClassInfo{"Frame", LoggingProc});
    WinHandle after = TopLevel();
    EXPECT_NE(after, before);
}

TEST_F(WinsysTest, ProceduresCanBeReplacedAndChained) {
    WinHandle w = TopLevel();
    // From here on SubclassProc sees messages first. MSG_USER stops there with 7, and the rest
    // goes on to LoggingProc.
    gPrevious = WsSetProc(w, SubclassProc);
    EXPECT_EQ(gPrevious, &LoggingProc);
    EXPECT_EQ(WsSendMessage(w, MSG_USER, 1, 0), 7);
    EXPECT_EQ(WsSendMessage(w, MSG_USER + 1, 21, 0), 42);  // reached the old procedure
    EXPECT_EQ(gLog.back(), "swallowed");
}

TEST_F(WinsysTest, DestroyGoesParentFirstAndEndsOwnedWindowsAndStaleHandlesAreHarmless) {
    WinHandle a = TopLevel();
    WinHandle kid = Child(a, 5);
    WinHandle owned = TopLevel(STYLE_CAPTION, a);
    gLog.clear();
    EXPECT_TRUE(WsDestroyWindow(a));
    // Code 2 is MSG_DESTROY. The owned window goes first, then the window itself, then its child,
    // so a parent's procedure still runs before its children are told.
    std::vector<std::string> expected = {"2@" + std::to_string(owned) + ":0",
                                         "2@" + std::to_string(a) + ":0",
                                         "2@" + std::to_string(kid) + ":0"};
    std::vector<std::string> destroys;
    // Destruction can log focus messages as well, so only the destroy entries are compared.
    for (auto& l : gLog)
        if (l.rfind("2@", 0) == 0) destroys.push_back(l);
    EXPECT_EQ(destroys, expected);
    EXPECT_FALSE(WsIsWindow(kid));
    EXPECT_FALSE(WsDestroyWindow(a));
    // A live window would answer 2 here, so 0 shows that LoggingProc was not reached.
    EXPECT_EQ(WsSendMessage(a, MSG_USER + 1, 1, 0), 0);
    EXPECT_FALSE(WsPostMessage(a, MSG_USER, 0, 0));
    EXPECT_EQ(WsText(a), "");
}

TEST_F(WinsysTest, ModalFlagDisablesTheOwnerUntilTheWindowGoes) {
    WinHandle owner = TopLevel();
    WinHandle dialog = TopLevel(STYLE_POPUP | STYLE_CAPTION | STYLE_MODAL, owner);
    EXPECT_EQ(WsOwner(dialog), owner);
    EXPECT_FALSE(WsIsEnabled(owner));
    EXPECT_EQ(WsFocus(), dialog);
    WsDestroyWindow(dialog);
    EXPECT_TRUE(WsIsEnabled(owner));
    // A child's 0x80 is a control style, not the modal flag.
    WinHandle edit = WsCreateWindow(
        WsCreateParams{kEditClass, "", STYLE_CHILD | 0x80, 0, 0, 0, 50, 20, owner, 1});
    EXPECT_NE(edit, 0u);
    EXPECT_TRUE(WsIsEnabled(owner));
}

TEST_F(WinsysTest, QueueFiltersByWindowAndItsChildrenAndQuitPassesEveryFilter) {
    WinHandle a = TopLevel(), b = TopLevel();
    WinHandle kid = Child(a, 1);
    WsPostMessage(b, MSG_USER, 1, 0);
    WsPostMessage(kid, MSG_USER, 2, 0);
    WsPostQuit(b, 9);
    Message m;
    // The message for b is older but does not match the filter. The one for kid does, because
    // filtering on a includes its children.
    ASSERT_TRUE(WsPeekMessage(m, a, PEEK_KEEP | PEEK_NOINPUT));
    EXPECT_EQ(m.window, kid);
    EXPECT_EQ(WsQueueLength(), 3u);  // PEEK_KEEP leaves it
    ASSERT_TRUE(WsPeekMessage(m, a, PEEK_REMOVE | PEEK_NOINPUT));
    // The quit was posted to b, yet it is returned under the filter for a.
    ASSERT_TRUE(WsPeekMessage(m, a, PEEK_REMOVE | PEEK_NOINPUT));
    EXPECT_EQ(m.code, MSG_QUIT);
    EXPECT_EQ(m.wParam, 9u);
    EXPECT_FALSE(WsPeekMessage(m, a, PEEK_REMOVE | PEEK_NOINPUT));
    // The message for b was skipped, not dropped, and an unfiltered peek still finds it.
    ASSERT_TRUE(WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT));
    EXPECT_EQ(m.window, b);
}

TEST_F(WinsysTest, InputIsTakenOnlyFromAnEmptyQueueAndItsEndGivesQuitMessages) {
    WinHandle w = TopLevel();
    display.steps = {[&] { WsPostMessage(w, MSG_USER, 1, 0); }};
    WsPostMessage(w, MSG_USER, 0, 0);
    Message m;
    ASSERT_TRUE(WsPeekMessage(m, 0, PEEK_REMOVE));
    EXPECT_EQ(m.wParam, 0u);
    EXPECT_EQ(display.polls, 0);
    // The queue is now empty, so this peek runs the display's single step, which posts the message
    // that the same peek returns.
    ASSERT_TRUE(WsPeekMessage(m, 0, PEEK_REMOVE));
    EXPECT_EQ(m.wParam, 1u);
    EXPECT_EQ(display.polls, 1);
    // With no steps left PollInput returns false, and each peek makes a new MSG_QUIT instead of
    // giving just one.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(WsPeekMessage(m, 0, PEEK_REMOVE));
        EXPECT_EQ(m.code, MSG_QUIT);
    }
    // Those quits are made on demand and not stored, so a peek without input finds nothing.
    EXPECT_FALSE(WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT));
}

TEST_F(WinsysTest, FocusMovesWithKillBeforeSetAndIsRefusedForDisabledWindows) {
    WinHandle w = TopLevel();
    WinHandle c1 = Child(w, 1), c2 = Child(w, 2, 60);
    WsSetFocus(c1);
    gLog.clear();
    EXPECT_EQ(WsSetFocus(c2), c1);
    ASSERT_EQ(gLog.size(), 2u);
    // 8 is MSG_KILLFOCUS, carrying the window that gains the focus. 7 is MSG_SETFOCUS, carrying
    // the one that loses it.
    EXPECT_EQ(gLog[0], "8@" + std::to_string(c1) + ":" + std::to_string(c2));
    EXPECT_EQ(gLog[1], "7@" + std::to_string(c2) + ":" + std::to_string(c1));
    WsEnableWindow(c1, false);
    EXPECT_EQ(WsSetFocus(c1), 0u);
    EXPECT_EQ(WsFocus(), c2);
    WsEnableWindow(w, false);  // disabling the window that holds the focus takes it away
    EXPECT_EQ(WsFocus(), 0u);
    // c2 itself is still enabled, but its disabled parent is enough to refuse the focus.
    EXPECT_EQ(WsSetFocus(c2), 0u);
}

TEST_F(WinsysTest, KeysGoToTheFocusAndNeverToADisabledWindow) {
    WinHandle w = TopLevel();
    WinHandle c = Child(w, 1);
    WsSetFocus(c);
    EXPECT_TRUE(WsDeliverKey(WsKeyInput{KEY_RBRACKET, false, true}));
    gLog.clear();
    PumpAll();
    // Ctrl down, ] down, the typed character 29, then the ups (not logged).
    std::vector<std::string> expected = {"256@" + std::to_string(c) + ":17",
                                         "256@" + std::to_string(c) + ":221",
                                         "258@" + std::to_string(c) + ":29"};
    EXPECT_EQ(gLog, expected);
    EXPECT_FALSE(WsKeyDown(KEY_CONTROL));
    WsEnableWindow(w, false);
    EXPECT_FALSE(WsDeliverKey(WsKeyInput{KEY_RETURN}));
    EXPECT_FALSE(WsDeliverChar('a'));
    EXPECT_EQ(WsQueueLength(), 0u);
}

TEST_F(WinsysTest, InputQueuedBeforeAWindowWasDisabledIsNotDeliveredToIt) {
    WinHandle w = TopLevel();
    WinHandle c = Child(w, 1);
    WsSetFocus(c);
    EXPECT_TRUE(WsDeliverKey(WsKeyInput{KEY_RETURN}));
    EXPECT_TRUE(WsDeliverChar('a'));
    WsRect r = WsWindowRect(c);
    EXPECT_TRUE(WsDeliverMouse(WsMouseAction::Down, WsPoint{r.left + 1, r.top + 1}));
    WsPostMessage(c, MSG_USER, 5, 0);  // not input: still delivered
    WsEnableWindow(w, false);          // say, a modal window opened meanwhile
    // Cleared only after the disabling, which takes the focus from c and can log that.
    gLog.clear();
    PumpAll();
    EXPECT_EQ(gLog, std::vector<std::string>{"1024@" + std::to_string(c) + ":5"});
}

TEST_F(WinsysTest, MouseGoesToTheWindowUnderThePointerInClientCoordinates) {
    WinHandle w = TopLevel();
    WsMoveWindow(w, 100, 50, 200, 100);
    WinHandle c = Child(w, 1, 10, 10);
    // Converting the client origin keeps the test free of frame and caption sizes.
    WsPoint origin = WsClientToScreen(c, WsPoint{0, 0});
    EXPECT_EQ(WsWindowAt(WsPoint{origin.x + 3, origin.y + 4}), c);
    EXPECT_TRUE(WsDeliverMouse(WsMouseAction::Down, WsPoint{origin.x + 3, origin.y + 4}));
    Message m;
    ASSERT_TRUE(WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT));
    EXPECT_EQ(m.window, c);
    // The message carries the point relative to c, while WsCursorPos stays in screen coordinates.
    EXPECT_EQ(PointOfParam(m.lParam).x, 3);
    EXPECT_EQ(PointOfParam(m.lParam).y, 4);
    EXPECT_EQ(WsCursorPos().x, origin.x + 3);
    WsEnableWindow(c, false);
    // The click is refused outright and does not fall through to the enabled parent.
    EXPECT_FALSE(WsDeliverMouse(WsMouseAction::Down, WsPoint{origin.x + 3, origin.y + 4}));
    EXPECT_FALSE(WsDeliverMouse(WsMouseAction::Down, WsPoint{5, 5}));  // nothing there
}

TEST_F(WinsysTest, TimersTickByTheClockAndCoalesce) {
    WinHandle w = TopLevel();
    WsSetTimer(w, 3, 350);
    Message m;
    EXPECT_FALSE(WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT));
    WsAdvanceClock(1000);  // several intervals pass: one tick
    ASSERT_TRUE(WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT));
    EXPECT_EQ(m.code, MSG_TIMER);
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_FALSE(WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT));
    // A tick is due at this moment, but the timer is killed before any peek, so none may appear.
    WsAdvanceClock(350);
    EXPECT_TRUE(WsKillTimer(w, 3));
    EXPECT_FALSE(WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT));
    WsSetTimer(w, 4, 10);
    WsDestroyWindow(w);
    WsAdvanceClock(50);
    EXPECT_FALSE(WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT));
    // A timer of 0 ms ticks at most once per 10 ms, so that emptying the queue ends.
    w = TopLevel();
    WsSetTimer(w, 5, 0);
    WsAdvanceClock(10);
    int ticks = 0;
    // The limit of 5 ends the loop even if ticks kept coming, so a failure shows as a wrong count
    // and not as a hang.
    while (ticks < 5 && WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT))
        ticks += m.code == MSG_TIMER;
    EXPECT_EQ(ticks, 1);
}

void LoggingTimerProc(WinHandle w, uintptr_t id) {
    gLog.push_back("timer proc@" + std::to_string(w) + ":" + std::to_string(id));
    WsKillTimer(w, id);  // a procedure may end its own timer
}

TEST_F(WinsysTest, TimerWithItsOwnProcedure) {
    WinHandle w = TopLevel();
    WsSetTimer(w, 2, 350, &LoggingTimerProc);
    WsSetTimer(w, 3, 350);  // a plain timer beside it still reaches the window procedure
    gLog.clear();
    WsAdvanceClock(350);
    Message m;
    while (WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT)) WsDispatchMessage(m);
    std::string id = std::to_string(w);
    // Timer 2 leaves no MSG_TIMER entry, since dispatching its message calls the timer procedure
    // in place of the window's.
    EXPECT_EQ(gLog, (std::vector<std::string>{"timer proc@" + id + ":2",
                                              std::to_string(MSG_TIMER) + "@" + id + ":3"}));
    gLog.clear();
    WsAdvanceClock(350);  // the first timer ended itself
    while (WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT)) WsDispatchMessage(m);
    EXPECT_EQ(gLog, (std::vector<std::string>{std::to_string(MSG_TIMER) + "@" + id + ":3"}));
}

TEST_F(WinsysTest, GeometryOfFramesClientsAndMaximizedWindows) {
    WinHandle w = WsCreateWindow(
        WsCreateParams{"Frame", "T", STYLE_CAPTION, EXSTYLE_DLGMODALFRAME, 10, 20, 200, 100, 0, 0});
    WsRect client = WsClientRect(w);
    // The frame takes 3 on each side and the caption 18 more in height, so 200 by 100 leaves 194
    // by 76.
    EXPECT_EQ(client.width(), 200 - 6);
    EXPECT_EQ(client.height(), 100 - 6 - 18);
    // The reverse calculation: a client area of 100 by 50 needs a window of 106 by 74.
    WsRect adjusted = WsAdjustRect(WsRect{0, 0, 100, 50}, STYLE_CAPTION, false, 0);
    EXPECT_EQ(adjusted.width(), 106);
    EXPECT_EQ(adjusted.height(), 50 + 6 + 18);
    WsShowScrollBar(w, BAR_VERT, true);
    EXPECT_TRUE(WsStyle(w) & STYLE_VSCROLL);
    // The vertical bar takes 16 from the client width, leaving 178.
    EXPECT_EQ(WsClientRect(w).width(), 200 - 6 - 16);
    WsShowWindow(w, SHOW_MAXIMIZED);
    // 640 is the width of the work area that StepDisplay reports.
    EXPECT_EQ(WsWindowRect(w).width(), 640);
    WsShowWindow(w, SHOW_NORMAL);
    EXPECT_EQ(WsWindowRect(w).left, 10);
}

}  // namespace
