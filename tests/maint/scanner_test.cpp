// scanner_test.cpp - ScannerCheck: nothing without SCANDEF$ or CHKSCAN, 148 until a serial
// layer opens ports, the port in _SERIAL when it opens, 172 with SCANDEF$ when it does not.
#include "maint/mant.h"
#include "maint_fixture.h"
#include "screen/screen.h"

namespace {

class ScannerTest : public MaintTest {
  protected:
    void Screen(const char* params) {
        text_ = params;
        ScreenDefinition partial;
        partial.params = V(text_);
        ASSERT_EQ(ScreenBuild(partial, nullptr, V("SCAN")), 0);
        ASSERT_EQ(ScreenNewInstance(), 0);
    }
    void TearDown() override {
        ScreenClose(-1);
        MaintTest::TearDown();
    }
    std::string text_;
};

StatusCode OpensPortTwo(StrValue, WinHandle, u16* port) {
    *port = 2;
    return 0;
}
StatusCode CannotOpen(StrValue, WinHandle, u16*) {
    return DEVICEIOERROR;
}

TEST_F(ScannerTest, PortOpenedOnlyWhenAskedFor) {
    Screen("FD$=\"_A$\":SCANDEF$=\"COM1:9600\"");
    EXPECT_EQ(ScannerCheck(), 0);  // no CHKSCAN: nothing to do
    ASSERT_EQ(EvaluateForStatus(StrLit("CHKSCAN$=''")), 0);
    EXPECT_EQ(ScannerCheck(), FEATUREREMOVED);
    EXPECT_EQ(S(StatusDetail()), "SCANDEF$");

    ScannerPortHook.set(&CannotOpen);
    EXPECT_EQ(ScannerCheck(), DEVICEIOERROR);
    EXPECT_EQ(S(StatusDetail()), "COM1:9600");
    EXPECT_EQ(WordGet(SV_SERIAL), 0);

    ScannerPortHook.set(&OpensPortTwo);
    EXPECT_EQ(ScannerCheck(), 0);
    EXPECT_EQ(WordGet(SV_SERIAL), 0x102);
}

TEST_F(ScannerTest, NoScannerWithoutScandef) {
    Screen("FD$=\"_A$\"");
    ASSERT_EQ(EvaluateForStatus(StrLit("CHKSCAN$=''")), 0);
    ScannerPortHook.set(&CannotOpen);
    EXPECT_EQ(ScannerCheck(), 0);
}

}  // namespace
