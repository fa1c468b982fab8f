// backends_test.cpp - devices on the real back-ends: raw documents and printer ports on a
// print queue (the private server of scripts/start-cups), page printing through the print
// dialog, and a serial printer on a pseudo-terminal.
#include "output/backends.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "core/registers.h"
#include "core/sysvars.h"
#include "output/device.h"
#include "output/output_fixture.h"
#include "output/print_dialog.h"
#include "output/report.h"
#include "platform/winsys/controls.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "platform/winsys_fake_display.h"
#include "support/print_server.h"
#include "ui/window.h"

namespace {

// Runs devices over the registered back-ends instead of hooks. The tests open a device by its
// text, write and close it, then compare what the print server or a pseudo-terminal received.
class BackendsTest : public OutputTest {
  protected:
    // PRINTER and LPDEST override the default destination in CUPS, so a developer's own settings
    // would otherwise change which queue is used. The title goes into the environment area before
    // a device is opened, since the first queue test looks for its job under that title.
    void SetUp() override {
        OutputTest::SetUp();
        OutputBackendsRegister();
        ASSERT_EQ(AreaSet(AREA_ENV, ENV_APDESCRIP, V(title)), 0);
        unsetenv("PRINTER");
        unsetenv("LPDEST");
    }
    // The display is detached first and the print server last, so documents and ports that a
    // failed test left open are dropped while the server setting still stands.
    void TearDown() override {
        WsSetDisplay(nullptr);
        RuntimeReset();  // drops documents and ports left open
        WsReset();
        PrintSetServer("");
        unsetenv("VELMORA_LPT1");
        unsetenv("VELMORA_COM1");
        OutputTest::TearDown();
    }
    // Device names that the print system knows are raw printer devices.
    static void KnowPrinters() { WordSet(SV_SYSCOMPAT, 128); }
    static void Write(DeviceHandle& d, const std::string& text) {
        EXPECT_EQ(DeviceWrite(d, V(text)), 0);
    }

    // The process id tells this run's jobs from those of another run in the server's log.
    std::string title = "Velmora " + std::to_string(getpid());
    PrintServer server;
};

// Class 0x90 passes bytes through untouched: the \xe9 arrives as \xe9, while the printer port test
// below sees its text translated. The comparison comes after DeviceClose, because the job is
// handed over only then.
TEST_F(BackendsTest, ReportOnAQueueArrivesByteForByte) {
    NEED_PRINTING(server.Use());
    KnowPrinters();
    DeviceHandle d = DeviceOpen(V("velmora-test /LP:0"));
    ASSERT_EQ(d.status, 0);
    EXPECT_EQ(d.deviceClass, 0x90);
    std::string report;
    for (std::string line :
         {"VELMORA            ORDER 1042\r\n", "2 x Caf\xe9 con leche    3,60\r\n",
          "1 x Tostada          1,90\r\n", "TOTAL               5,50\r\n\x0c"}) {
        Write(d, line);
        report += line;
    }
    EXPECT_EQ(DeviceClose(d), 0);
    EXPECT_EQ(server.Received(), report);
    EXPECT_NE(server.LastLogLine(title), "") << "the job carries the application's title";
}

// The item list of the report tests, printed on the queue instead of into a file: the queue
// receives exactly the golden file's bytes.
TEST_F(BackendsTest, ReportDocumentOnAQueueMatchesTheGoldenOutput) {
    NEED_PRINTING(server.Use());
    KnowPrinters();
    Items({"A001|Apples|10|1.5", "A002|Bread|2|2.25", "A003|Butter|1|3.1", "A004|Cheese|3|4.75",
           "A005|Coffee|1|7.9", "A006|Eggs|12|0.3", "A007|Flour|2|1.2", "A008|Honey|1|5.5",
           "A009|Milk|6|0.95", "A010|Oranges|8|0.6", "A011|Rice|4|1.8", "A012|Tea|2|3.4"});
    WriteFile("LIST.DOC",
              "01001Item list                   Page ##\x17_DEVPAG\r\n"
              "03001Code|Name        |  Qty|   Price\x17'','','',''\r\n"
              "05001\\\\\\\\|\\\\\\\\\\\\\\\\\\\\\\\\|#####|#####,.\x19 /TOTALBASE%:1\r\n"
              "06001Running      |#####|########,.2\x18\x18'',_#(3),_#(4)\r\n"
              "07001Total        |#####|########,.2\x18'',_#(3),_#(4)\r\n");
    ReportRequest request;
    request.device = StrLit("velmora-test /LP:12 /WD:40");
    request.document = StrLit("LIST.DOC");
    ASSERT_EQ(ReportRun(request), 0) << Detail();
    // The path is built from this source file's own path, so the golden file is found whatever the
    // working directory is, as long as the sources stay where they were compiled.
    std::string golden =
        std::filesystem::path(__FILE__).parent_path().string() + "/golden/item_list.txt";
    EXPECT_EQ(server.Received(), ReadFile(golden));
}

// VELMORA_LPT1 names the queue behind the port, so it must be set before the open. The \xf1
// becomes \xa4, and the control code \x0f leaves no byte behind.
TEST_F(BackendsTest, PrinterPortPrintsOnItsQueueInThePrinterCodePage) {
    NEED_PRINTING(server.Use());
    setenv("VELMORA_LPT1", "velmora-test", 1);
    DeviceHandle d = DeviceOpen(V("LPT1"));
    ASSERT_EQ(d.status, 0);
    Write(d, "A\xf1o\x0f\r\n");
    EXPECT_EQ(DeviceClose(d), 0);
    EXPECT_EQ(server.Received(), "A\xa4o\r\n");  // code page 850, no sequences in record 0
}

// A refusal shows at the open, before any text is written. An abandoned document is the harder
// case, as it already holds text when it is dropped.
TEST_F(BackendsTest, RefusedAndAbandonedDocumentsPrintNothing) {
    NEED_PRINTING(server.Use());
    KnowPrinters();
    DeviceHandle refused = DeviceOpen(V("velmora-rejecting"));
    EXPECT_EQ(refused.status, DEVICEIOERROR);
    // Finding the text at position 0 means the detail starts with the queue's name; the reason
    // after it is left open.
    EXPECT_EQ(Detail().rfind("velmora-rejecting: ", 0), 0u) << Detail();

    DeviceHandle d = DeviceOpen(V("velmora-test"));
    ASSERT_EQ(d.status, 0);
    Write(d, "half a report\r\n");
    DeviceAbandon(d);
    // A job handed over arrives well within this time (see the test above).
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_FALSE(Exists(server.Output()));
}

// The print dialog is driven as a user would: each poll of the display is one action.
class PageDeviceTest : public BackendsTest {
  protected:
    void SetUp() override {
        BackendsTest::SetUp();
        WsReset();
        WsSetDisplay(&display);
    }
    // Looked up afresh at each step, because the dialog exists only while DeviceOpen is running.
    static WinHandle Dialog() { return WinTop(); }
    // Presses and releases the mouse two pixels inside the button's corner, so the click takes the
    // same way through the window system as a real one. The dialog must be the top window at that
    // moment.
    static void Click(u16 id) {
        WinHandle button = WsChildById(Dialog(), id);
        WsRect r = WsWindowRect(button);
        WsPoint at{r.left + 2, r.top + 2};
        WsDeliverMouse(WsMouseAction::Down, at);
        WsDeliverMouse(WsMouseAction::Up, at);
    }
    StepDisplay display;
};

TEST_F(PageDeviceTest, DialogListsTheQueuesAndPrintsOnTheChosenOne) {
    NEED_PRINTING(server.Use());
    // A build with cairo still needs the Poppler tools, because pdfinfo and pdftotext read the
    // printed page back at the end of this test.
    NEED_PRINTING(PagePrintBuilt() ? PopplerMissing() : "built without cairo: no page printing");
    std::string listed;
    // Both steps run inside DeviceOpen, one for each poll. The first only reads the list and its
    // selection, the second presses Print, so the list is recorded before the dialog closes.
    display.steps = {[&] {
                         WinHandle list = WsChildById(Dialog(), PRINTDLG_LIST);
                         for (int i = 0; i < WsListCount(list); ++i)
                             listed += WsListItem(list, i) + ";";
                         listed += "selected " + WsListItem(list, WsListSelection(list));
                     },
                     [] { Click(PRINTDLG_PRINT); }};
    KnowPrinters();
    // The device name ends at the first of the four options, so "/LANDSCAPE" follows one.
    DeviceHandle d = DeviceOpen(V("WINPRN /LP:36 /LANDSCAPE"));
    ASSERT_EQ(d.status, 0);
    EXPECT_EQ(listed, "velmora-rejecting;velmora-test;selected velmora-test");
    Write(d, "LANDSCAPE PAGE\r\n");
    EXPECT_EQ(DeviceClose(d), 0);
    std::string pdf = folder_.Host("received.pdf");
    WriteFile(pdf, server.Received());
    std::string info = CommandOutput("pdfinfo '" + pdf + "'");
    // A4 is 595.2 points wide and 841.92 high when upright; the larger number standing first shows
    // that /LANDSCAPE took effect.
    EXPECT_NE(info.find("841.92 x 595.2 pts (A4)"), std::string::npos) << info;
    EXPECT_EQ(CommandOutput("pdftotext '" + pdf + "' -").rfind("LANDSCAPE PAGE", 0), 0u);
}

TEST_F(PageDeviceTest, CancelledDialogPrintsNothing) {
    NEED_PRINTING(server.Use());
    KnowPrinters();
    struct Case {
        const char* how;
        std::function<void()> action;
    };
    const Case cases[] = {
        {"Escape", [] { WsDeliverKey(WsKeyInput{KEY_ESCAPE}); }},
        {"Cancel", [] { Click(PRINTDLG_CANCEL); }},
        {"input ends", [] {}},
    };
    for (const Case& c : cases) {
        // The count of polls goes back to 0 so that each case begins with its own first step.
        display.polls = 0;
        display.steps = {c.action};
        // With no steps at all the display has no input to give, and the dialog must end as
        // cancelled instead of waiting forever.
        if (std::string(c.how) == "input ends") display.steps.clear();
        DeviceHandle d = DeviceOpen(V("WINPRN"));
        EXPECT_EQ(d.status, USERCANCELED) << c.how;
        EXPECT_EQ(WinCount(), 0u) << c.how;  // the dialog is gone
        // The next case starts from an empty window system, with the display attached again in the
        // same order as in SetUp.
        WsReset();
        WsSetDisplay(&display);
    }
    // One wait serves all three cases, since a job from any of them would leave the output file.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(Exists(server.Output()));
}

// The controller end plays the printer, and VELMORA_COM1 gives the device the terminal end.
TEST_F(BackendsTest, SerialPrinterOnAPseudoTerminal) {
    int controller = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(controller, 0);
    ASSERT_EQ(grantpt(controller), 0);
    ASSERT_EQ(unlockpt(controller), 0);
    setenv("VELMORA_COM1", ptsname(controller), 1);
    DeviceHandle d = DeviceOpen(V("COM1:9600,8,N,1"));
    ASSERT_EQ(d.status, 0);
    Write(d, "Caf\xe9 1,80\r\n");
    EXPECT_EQ(DeviceClose(d), 0);
    char buffer[64];
    // The controller is non-blocking, so a missing text makes read return -1 and the comparison
    // fail on an empty string instead of hanging the test.
    ssize_t n = read(controller, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), "Caf\x82 1,80\r\n");  // code page 850
    close(controller);
    DeviceHandle missing = DeviceOpen(V("COM2:9600,8,N,1"));  // /dev/ttyS1 is not there here
    // The expectation holds only on a machine without that port, so it is skipped where one
    // exists.
    if (access("/dev/ttyS1", F_OK) != 0) {
        EXPECT_EQ(missing.status, DEVICETIMEOUT);
    }
    // A port without speed and format answers kNotFound, a different result from the DEVICETIMEOUT
    // of a port with no terminal behind it.
    DeviceHandle bare = DeviceOpen(V("COM1:"));
    EXPECT_EQ(bare.status, kNotFound);
}

}  // namespace
