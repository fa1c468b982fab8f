// lockwait_test.cpp - the lock-wait notice: a topmost pop-up centred on the screen, sized by
// its text, repainted with a new text and gone with an empty one.
#include "shell/lockwait.h"

#include <gtest/gtest.h>

#include "core/reset.h"
#include "core/strvalue.h"
#include "data/datafile.h"
#include "platform/display/display.h"
#include "platform/winsys/window.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/uisystem.h"

namespace {

class LockWaitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RuntimeReset();
        WinSystemInit();
        SetFixedScreenSize(240, 294);
        FontSlotAdd(26, 9, 700, StrLit("System"));
        WsSetScreenCell(9, 26);
        LockWaitRegister();
    }
    void TearDown() override { WinSystemReset(); }
};

TEST_F(LockWaitTest, ShowsRepaintsAndEnds) {
    ASSERT_EQ(WaitNotice(StrLit("products\r\nWaiting")), 0);
    std::vector<WinHandle> windows = WsTopLevelWindows();
    ASSERT_EQ(windows.size(), 1u);
    WinHandle notice = windows[0];
    EXPECT_TRUE(WsExStyle(notice) & EXSTYLE_TOPMOST);
    WsRect r = WsWindowRect(notice);
    EXPECT_EQ(r.width(), 8 * 9);          // the longest line
    EXPECT_EQ(r.height(), (2 + 3) * 26);  // two lines and three rows
    EXPECT_EQ(r.left, (240 - r.width()) / 2);
    EXPECT_EQ(r.top, (294 - r.height()) / 2);
    EXPECT_NE(ScreenDump().find("products"), std::string::npos);

    ASSERT_EQ(WaitNotice(StrLit("accounts")), 0);
    EXPECT_EQ(WsTopLevelWindows().size(), 1u);  // the same pop-up, repainted
    EXPECT_NE(ScreenDump().find("accounts"), std::string::npos);
    EXPECT_EQ(ScreenDump().find("products"), std::string::npos);

    WaitNoticeEnd();
    EXPECT_FALSE(WsIsWindow(notice));
    EXPECT_TRUE(WsTopLevelWindows().empty());
}

TEST_F(LockWaitTest, ALongLineIsCutToTheScreen) {
    ASSERT_EQ(WaitNotice(StrLit("a name far too long for the narrow screen of Velmora")), 0);
    EXPECT_EQ(WsWindowRect(WsTopLevelWindows()[0]).width(), 240 - 10);
    WaitNoticeEnd();
}

}  // namespace
