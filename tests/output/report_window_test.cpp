// report_window_test.cpp - the console device's report window: its buttons from the labels
// slot (or "Cancel"), the output in a read-only multi-line edit, a button storing its number
// in _CUREDFLD, Escape closing, the window below disabled meanwhile, and no button row on
// request.
#include "output/report_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/registers.h"
#include "core/strarea.h"
#include "output/device.h"
#include "output/device_backend.h"
#include "output/output_fixture.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "platform/winsys_fake_display.h"
#include "support/program_screen.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/uisystem.h"
#include "ui/window.h"

namespace {

// What the test saw of the report window while it was open.
struct Seen {
    std::string title;
    std::vector<std::string> buttons;  // "id caption"
    std::string text;
    int editTop = -1;
    bool readOnly = false;
    bool ownerEnabled = true;
};

class ReportWindowTest : public OutputTest {
  protected:
    void SetUp() override {
        OutputTest::SetUp();
        WinSystemReset();
        StartProgramScreen(&display);
    }
    void TearDown() override {
        WsSetDisplay(nullptr);
        WinSystemReset();
        OutputTest::TearDown();
    }

    // The report window's parts, then `act` on it.
    void LookThen(std::function<void(WinHandle window)> act) {
        display.steps.push_back([this, act] {
            WinHandle w = WinTop();
            seen.title = WsText(w);
            for (WinHandle c : WsChildren(w)) {
                if (WsClassName(c) == "BUTTON") {
                    seen.buttons.push_back(std::to_string(WsId(c)) + " " + WsText(c));
                } else {
                    seen.text = WsText(c);
                    seen.editTop = WsWindowRect(c).top - WsWindowRect(w).top;
                    seen.readOnly = (WsStyle(c) & EDIT_READONLY) != 0;
                }
            }
            if (WsOwner(w)) seen.ownerEnabled = WsIsEnabled(WsOwner(w));
            act(w);
        });
    }
    static WinHandle Child(WinHandle w, const std::string& className) {
        for (WinHandle c : WsChildren(w))
            if (WsClassName(c) == className) return c;
        return 0;
    }
    // A console report of `text`, shown when the device closes.
    static StatusCode Console(const std::string& text) {
        DeviceHandle d = DeviceOpen(StrLit("CON /LP:0"));
        EXPECT_EQ(d.status, 0);
        DeviceWrite(d, V(text));
        return DeviceClose(d);
    }

    StepDisplay display;
    Seen seen;
};

TEST_F(ReportWindowTest, AButtonStoresItsNumberAndCloses) {
    ASSERT_EQ(AreaSet(AREA_ENV, ENV_BUTTONLABELS, V("Print,Mail")), 0);
    WinHandle below = WinCreate(StrLit("Below"), StrLit("Below"), STYLE_POPUP | STYLE_VISIBLE, 0, 0,
                                100, 100, 0, nullptr);
    LookThen([](WinHandle w) {
        for (WinHandle c : WsChildren(w))
            if (WsText(c) == "Mail") WsSendMessage(c, BUTTON_CLICK, 0, 0);
    });
    EXPECT_EQ(Console("line one\r\nline two"), 0);
    EXPECT_EQ(seen.title, "Reports");  // no title of the report's own: the catalogue's word
    EXPECT_EQ(seen.buttons, (std::vector<std::string>{"3000 Print", "3001 Mail"}));
    EXPECT_EQ(seen.text, "line one\r\nline two");
    EXPECT_TRUE(seen.readOnly);
    EXPECT_FALSE(seen.ownerEnabled);
    EXPECT_EQ(WordGet(SV_CUREDFLD), 1);
    EXPECT_EQ(WinTop(), below);
    EXPECT_TRUE(WsIsEnabled(below));
}

// A report's parameters name its window (WINNAME$), quoted or not.
TEST_F(ReportWindowTest, TheReportsOwnTitle) {
    struct Case {
        const char* set;
        const char* title;
    };
    for (Case c : {Case{"DOCNAME$=A.TXT:WINNAME$='Day totals'", "Day totals"},
                   Case{"WINNAME$=Totals", "Totals"}}) {
        u16 sets = AreaCount(AREA_PARAMSETS);
        AreaPush(AREA_PARAMSETS, V(c.set));
        LookThen([](WinHandle w) { WsSendMessage(w, MSG_CLOSE); });
        EXPECT_EQ(Console("x"), 0);
        EXPECT_EQ(seen.title, c.title) << c.set;
        AreaTruncate(AREA_PARAMSETS, sets);
    }
}

TEST_F(ReportWindowTest, EscapeClosesAndCancelIsTheDefaultButton) {
    WordSet(SV_CUREDFLD, 7);
    LookThen([](WinHandle w) { WsSendMessage(Child(w, "EDIT"), MSG_KEYDOWN, KEY_ESCAPE, 0); });
    EXPECT_EQ(Console("text"), 0);
    EXPECT_EQ(seen.buttons, (std::vector<std::string>{"3000 Cancel"}));
    EXPECT_EQ(WordGet(SV_CUREDFLD), 7);  // no button: nothing stored
    EXPECT_EQ(WinCount(), 0);
}

TEST_F(ReportWindowTest, WithoutTheButtonRowTheEditFillsTheWindow) {
    int withButtons = 0;
    LookThen([](WinHandle w) { WsSendMessage(w, MSG_CLOSE, 0, 0); });
    EXPECT_EQ(Console("x"), 0);
    withButtons = seen.editTop;
    ConsoleShowHook.set([](u16 slot) { return ReportWindowShow(slot, REPORTWIN_NO_BUTTONS); });
    seen = Seen{};
    LookThen([](WinHandle w) { WsSendMessage(w, MSG_CLOSE, 0, 0); });
    EXPECT_EQ(Console("x"), 0);
    EXPECT_TRUE(seen.buttons.empty());
    EXPECT_EQ(withButtons - seen.editTop, 2 * CharCell().height);  // two rows of buttons
}

}  // namespace
