// scanner_test.cpp - a barcode scanner on a serial port (a pseudo-terminal here) polled on a
// framework window: a scan arrives at the screen as the serial event, and the code is read
// from the scanner's port.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/registers.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/sysvars.h"
#include "platform/serial/serial.h"
#include "platform/winsys/queue.h"
#include "platform/winsys_fake_display.h"
#include "support/str_text.h"
#include "ui/uisystem.h"
#include "ui/window.h"

namespace {

struct Scan {
    WinHandle window;
    u16 event;
    std::string code;
};
std::vector<Scan> gScans;

// The screen's handler of the serial event: the code is read from the scanner's port.
StatusCode ScreenEvent(WinHandle window, u16 event) {
    constexpr u16 kSerialEvent = 23;
    if ((event & 0xff) == kSerialEvent)
        gScans.push_back(Scan{window, event, SerialRead(SerialScannerPort(), 64)});
    return 0;
}

class ScannerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RuntimeReset();
        WsSetDisplay(&display);
        WsUseVirtualClock(true);
        WinScreenHooks.eventDispatcher.set(&ScreenEvent);
        gScans.clear();
        controller = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(controller, 0);
        ASSERT_EQ(grantpt(controller), 0);
        ASSERT_EQ(unlockpt(controller), 0);
        setenv("VELMORA_COM1", ptsname(controller), 1);
        window = WinOpen(KIND_MANTDLG, 0, StrLit("Products"), 0, 5, 2, FrameWindowProc);
        ASSERT_NE(window, 0u);
    }
    void TearDown() override {
        RuntimeReset();
        WsSetDisplay(nullptr);
        unsetenv("VELMORA_COM1");
        close(controller);
    }
    void Scanned(const std::string& code) {
        ASSERT_EQ(write(controller, code.data(), code.size()), ssize_t(code.size()));
        usleep(20000);
    }
    static void Wait(u32 ms) {
        WsAdvanceClock(ms);
        WinPump(0);
    }
    StepDisplay display;
    int controller = -1;
    WinHandle window = 0;
};

TEST_F(ScannerTest, ScanArrivesAsTheSerialEvent) {
    ASSERT_EQ(SerialScannerStart(window, StrLit("COM1:9600,8,N,1")), 0);
    u16 port = SerialScannerPort();
    ASSERT_LT(port, SERIAL_PORTS);
    EXPECT_EQ(WordGet(SV_SERIAL), i16(port | SERIAL_SCANNER_FLAG));
    Wait(SERIAL_POLL_MS);
    EXPECT_TRUE(gScans.empty());  // nothing scanned yet

    Scanned("4006381333931\r");
    Wait(SERIAL_POLL_MS);
    ASSERT_EQ(gScans.size(), 1u);
    EXPECT_EQ(gScans[0].window, window);
    EXPECT_EQ(gScans[0].event, u16((port << 8) | 23));
    EXPECT_EQ(gScans[0].code, "4006381333931\r");
    Wait(SERIAL_POLL_MS);
    EXPECT_EQ(gScans.size(), 1u);  // read: nothing waits any more

    SerialScannerStop();
    EXPECT_EQ(WordGet(SV_SERIAL), 0);
    Scanned("1");
    Wait(SERIAL_POLL_MS);
    EXPECT_EQ(gScans.size(), 1u);
}

TEST_F(ScannerTest, NewSetUpReplacesTheScannerAndFailuresAreReported) {
    ASSERT_EQ(SerialScannerStart(window, StrLit("COM1:9600,8,N,1")), 0);
    // Set up again on the same device: the old port is closed first, so the device is free.
    ASSERT_EQ(SerialScannerStart(window, StrLit("COM1:19200,8,N,1")), 0);
    u16 open = 0;
    for (u16 port = 0; port < SERIAL_PORTS; ++port) open += SerialIsOpen(port);
    EXPECT_EQ(open, 1);
    for (const char* bad : {"COM1:", "COM1:9600,8,Q,1", "COM9:9600,8,N,1"}) {
        StatusDetailClear();
        EXPECT_EQ(SerialScannerStart(window, StrFromC(bad)), DEVICEIOERROR) << bad;
        EXPECT_EQ(S(StatusDetail()), bad);
        EXPECT_EQ(WordGet(SV_SERIAL), 0) << bad;
        EXPECT_EQ(SerialScannerPort(), kNotFound);
    }
}

}  // namespace
