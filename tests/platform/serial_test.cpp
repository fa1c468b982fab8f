// serial_test.cpp - serial ports against pseudo-terminal pairs: the device text and its
// failures, the line settings that reach the device, the four slots, writes that arrive or
// stall, reads, and the polling timer that posts the input message.
#include "platform/serial/serial.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/reset.h"
#include "core/status.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "support/str_text.h"

namespace {

// A pseudo-terminal pair: the program opens the device side as its port, the test plays
// the device on the other side.
struct PtyPair {
    int controller = -1;
    std::string device;
    PtyPair() {
        controller = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (controller < 0 || grantpt(controller) != 0 || unlockpt(controller) != 0) return;
        device = ptsname(controller);
    }
    ~PtyPair() { Hangup(); }
    void Hangup() {
        if (controller >= 0) close(controller);
        controller = -1;
    }
    std::string Received() {
        std::string bytes;
        char buffer[4096];
        for (ssize_t n; (n = read(controller, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
        return bytes;
    }
    void Send(const std::string& bytes) {
        ASSERT_EQ(write(controller, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // The line settings as the device side sees them (a pair shares one set).
    termios Settings() {
        termios tio{};
        tcgetattr(controller, &tio);
        return tio;
    }
};

class SerialTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RuntimeReset();
        WsReset();
        WsUseVirtualClock(true);
        for (int n = 0; n < 5; ++n) {
            ASSERT_FALSE(pty[n].device.empty());
            Map(n + 1, pty[n].device);
        }
    }
    void TearDown() override {
        RuntimeReset();  // closes every port
        WsReset();
        for (int n = 1; n <= 9; ++n) unsetenv(("VELMORA_COM" + std::to_string(n)).c_str());
    }
    static void Map(int com, const std::string& device) {
        setenv(("VELMORA_COM" + std::to_string(com)).c_str(), device.c_str(), 1);
    }
    static u16 Open(const std::string& text) { return SerialOpen(V(text), true); }
    PtyPair pty[5];
};

TEST_F(SerialTest, DeviceTextsThatOpenNothing) {
    struct Case {
        const char* text;
        u16 result;
    };
    const Case cases[] = {
        {"COM1", kNotFound},                 // no ":"
        {"COM1:", kNotFound},                // no parameters
        {"COM1:   ", kNotFound},             //
        {"COM1:9600,8", kNotFound},          // no parity
        {"COM1:9600,8,X,1", kNotFound},      // unknown parity
        {"COM1:9600,8, ,1", kNotFound},      //
        {"COM1:12345,8,N,1", kNotFound},     // a rate the port refuses
        {"COM1:9600,9,N,1", kNotFound},      // data bits the port refuses
        {"COM1:fast,8,N,1", kNotFound},      //
        {"COM0:9600,8,N,1", DEVICETIMEOUT},  // no such port name
        {"LPT1:9600,8,N,1", DEVICETIMEOUT},
        {"COM8:9600,8,N,1", DEVICETIMEOUT},  // mapped to a device that is not there
    };
    Map(8, "/nonexistent/tty");
    for (const Case& c : cases) {
        StatusDetailClear();
        EXPECT_EQ(Open(c.text), c.result) << c.text;
        if (c.result == DEVICETIMEOUT) {
            EXPECT_EQ(S(StatusDetail()), c.text);
        }
    }
    // Nothing stayed open: all four slots are still free, and the refused device opens.
    for (u16 port = 0; port < SERIAL_PORTS; ++port) EXPECT_FALSE(SerialIsOpen(port));
    EXPECT_EQ(Open("COM1:9600,8,N,1"), 0);
}

// A pseudo-terminal always keeps 8 data bits and drops the parity-enable bit, so the
// parity shows as its odd and mark/space bits and input parity checking.
TEST_F(SerialTest, LineSettingsReachTheDevice) {
    struct Case {
        const char* text;
        speed_t speed;
        tcflag_t parityKind;
        bool checked, twoStop;
    };
    const Case cases[] = {
        {"COM1:4800,7,E,2", B4800, 0, true, true},
        {"COM1: 9600 , 8 , n , 1", B9600, 0, false, false},
        {"COM1:115200,8,odd,1", B115200, PARODD, true, false},
        {"COM1:1200,5,m,1.5", B1200, PARODD | CMSPAR, true, false},
        {"COM1:19200,6,S", B19200, CMSPAR, true, false},
    };
    for (const Case& c : cases) {
        u16 port = Open(c.text);
        ASSERT_EQ(port, 0) << c.text;
        termios tio = pty[0].Settings();
        EXPECT_EQ(cfgetospeed(&tio), c.speed) << c.text;
        EXPECT_EQ(tio.c_cflag & (PARODD | CMSPAR), c.parityKind) << c.text;
        EXPECT_EQ((tio.c_iflag & INPCK) != 0, c.checked) << c.text;
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.twoStop) << c.text;
        EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u) << c.text;
        EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), 0u) << c.text;
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u) << c.text;  // raw binary line
        SerialClose(port);
    }
}

TEST_F(SerialTest, FourSlotsAndOneOwnerPerDevice) {
    EXPECT_EQ(Open("COM1:9600,8,N,1"), 0);
    EXPECT_EQ(Open("COM1:9600,8,N,1"), DEVICETIMEOUT);  // the device is taken
    EXPECT_EQ(Open("COM2:9600,8,N,1"), 1);
    EXPECT_EQ(Open("com3:9600,8,N,1"), 2);
    EXPECT_EQ(Open("COM4:9600,8,N,1"), 3);
    EXPECT_EQ(Open("COM5:9600,8,N,1"), kNotFound);  // no free slot
    SerialClose(1);
    SerialClose(1);  // closing twice, or a port that does not exist, does nothing
    SerialClose(SERIAL_PORTS);
    EXPECT_EQ(Open("COM5:9600,8,N,1"), 1);
    RuntimeReset();
    for (u16 port = 0; port < SERIAL_PORTS; ++port) EXPECT_FALSE(SerialIsOpen(port));
    EXPECT_EQ(Open("COM1:9600,8,N,1"), 0);
}

TEST_F(SerialTest, WritesArriveOrFail) {
    u16 port = Open("COM1:9600,8,N,1");
    ASSERT_EQ(port, 0);
    std::string bytes("ticket\r\n\x00\x1b\xff end", 16);
    EXPECT_EQ(SerialWrite(port, V(bytes)), 0);
    EXPECT_EQ(pty[0].Received(), bytes);
    EXPECT_EQ(SerialWrite(1, V(bytes)), DEVICEIOERROR);  // not open
    EXPECT_EQ(SerialWrite(SERIAL_PORTS, V(bytes)), DEVICEIOERROR);

    // Nobody reads on the other side: once the line's buffer is full the write gives up.
    std::string block(65535, 'x');
    auto start = std::chrono::steady_clock::now();
    StatusCode status = 0;
    for (int n = 0; n < 64 && status == 0; ++n) status = SerialWrite(port, V(block));
    EXPECT_EQ(status, DEVICEIOERROR);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    u16 second = Open("COM2:9600,8,N,1");
    pty[1].Hangup();  // the device went away
    EXPECT_EQ(SerialWrite(second, V(bytes)), DEVICEIOERROR);
}

TEST_F(SerialTest, ReadsTakeWhatIsWaiting) {
    u16 port = Open("COM1:9600,8,N,1");
    EXPECT_EQ(SerialRead(port, 64), "");
    pty[0].Send("4006381333931\r");
    usleep(20000);
    EXPECT_EQ(SerialRead(port, 4), "4006");
    EXPECT_EQ(SerialRead(port, 64), "381333931\r");
    EXPECT_EQ(SerialRead(3, 64), "");
}

// The window that receives the poll message, as the screens' window does.
std::vector<Message> gPosted;
LResult RecordingProc(WinHandle w, uint32_t m, WParam wp, LParam lp) {
    if (m == MSG_SERIAL_POLL) gPosted.push_back(Message{w, m, wp, lp});
    return WsDefaultProc(w, m, wp, lp);
}

void Pump() {
    Message m;
    while (WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT)) WsDispatchMessage(m);
}

TEST_F(SerialTest, PollingPostsTheInputMessage) {
    WsRegisterClass(WsClassInfo{"Scanner", RecordingProc});
    WinHandle window = WsCreateWindow(WsCreateParams{"Scanner", "scan", 0, 0, 0, 0, 10, 10, 0, 0});
    gPosted.clear();
    EXPECT_EQ(SerialPoll(window, 0), kNotFound);  // not open
    Open("COM1:9600,8,N,1");
    u16 port = Open("COM2:9600,8,N,1");
    ASSERT_EQ(port, 1);
    ASSERT_EQ(SerialPoll(window, port), 0);

    WsAdvanceClock(SERIAL_POLL_MS);
    Pump();
    EXPECT_TRUE(gPosted.empty());  // nothing waiting yet

    pty[1].Send("12345\r");
    usleep(20000);
    WsAdvanceClock(SERIAL_POLL_MS - 1);
    Pump();
    EXPECT_TRUE(gPosted.empty());  // not due yet
    WsAdvanceClock(1);
    Pump();
    ASSERT_EQ(gPosted.size(), 1u);
    EXPECT_EQ(gPosted[0].window, window);
    EXPECT_EQ(gPosted[0].wParam, WParam(port));
    EXPECT_EQ(gPosted[0].lParam, 6);

    // Read, the port is quiet again; closed, it polls no more.
    EXPECT_EQ(SerialRead(port, 64), "12345\r");
    WsAdvanceClock(SERIAL_POLL_MS);
    Pump();
    EXPECT_EQ(gPosted.size(), 1u);
    pty[1].Send("9");
    usleep(20000);
    SerialClose(port);
    WsAdvanceClock(SERIAL_POLL_MS);
    Pump();
    EXPECT_EQ(gPosted.size(), 1u);
}

TEST(SerialDeviceTest, PortNamesMapToHostDevices) {
    unsetenv("VELMORA_COM2");
    setenv("VELMORA_COM3", "/dev/ttyUSB0", 1);
    EXPECT_EQ(SerialHostDevice(StrLit("COM1")), "/dev/ttyS0");
    EXPECT_EQ(SerialHostDevice(StrLit("com2")), "/dev/ttyS1");
    EXPECT_EQ(SerialHostDevice(StrLit("COM3")), "/dev/ttyUSB0");
    EXPECT_EQ(SerialHostDevice(StrLit("COM12")), "/dev/ttyS11");
    for (const char* name : {"COM", "COM0", "COMX", "LPT1", "COM1/../../etc/passwd", ""})
        EXPECT_EQ(SerialHostDevice(StrFromC(name)), "") << name;
    unsetenv("VELMORA_COM3");
}

}  // namespace
