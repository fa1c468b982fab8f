// scanner_test.cpp - the barcode scanner of the maintenance dialog, a pseudo-terminal standing
// in for it: the port opened when CHKSCAN and SCANDEF$ ask for it and closed with the dialog,
// a scanned code finding the record of its key (or making a new one) in the code field and
// filling any other field through CHKSCAN, and a scan that waits for its dialog.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/modparams.h"
#include "data/record_commands.h"
#include "maint/mant.h"
#include "maint_fixture.h"
#include "platform/serial/serial.h"
#include "platform/winsys/constants.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "platform/winsys_fake_display.h"
#include "screen/controls.h"
#include "screen/screen.h"
#include "screen/screenset.h"
#include "support/proc_file.h"
#include "support/program_screen.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/uisystem.h"
#include "ui/window.h"

namespace {

// Answers every box at once: a question with `confirm`, any other box with its first button.
class AnswerDisplay : public StepDisplay {
  public:
    std::vector<std::string> boxes;  // their texts
    int confirm = ANSWER_YES;
    std::optional<int> AnswerBox(const WsBoxRequest& box) override {
        boxes.push_back(box.text);
        return (box.type & MBOX_BUTTONMASK) == MBOX_YESNO ? confirm : box.defaultAnswer;
    }
};

enum : u16 { kCode = 1, kGroup = 2, kName = 3 };  // fields of the ITEMS screens
constexpr const char kScanDefinition[] = "COM1:9600,8,N,1";

class ScannerTest : public MaintTest {
  protected:
    void SetUp() override {
        MaintTest::SetUp();
        StartWindows();
        scanner = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(scanner, 0);
        ASSERT_EQ(grantpt(scanner), 0);
        ASSERT_EQ(unlockpt(scanner), 0);
        setenv("VELMORA_COM1", ptsname(scanner), 1);
        // Two items to find: A Apples and B Bread.
        ASSERT_LT(DatOpenSet(StrLit("ITEMS;2,TOTALS;2")), USERCANCELED);
        NewRecord(kItems, {{"CODE", "A"}, {"GROUP", "01"}, {"NAME", "Apples"}, {"STOCK", "5"}});
        ASSERT_EQ(DatInsert(kItems), 0);
        NewRecord(kItems, {{"CODE", "B"}, {"GROUP", "02"}, {"NAME", "Bread"}, {"STOCK", "3"}});
        ASSERT_EQ(DatInsert(kItems), 0);
        CloseAll();
    }
    void TearDown() override {
        MaintTest::TearDown();
        WsSetDisplay(nullptr);
        unsetenv("VELMORA_COM1");
        close(scanner);
    }

    // The program's window set-up over a fresh runtime, with the screens and maintenance
    // dialogs, module parameters missing from their screen read from variables.
    void StartWindows() {
        StartProgramScreen(&display);
        ScreenRegister();
        MaintRegister();
        ParamVariableHook.set(&VariableParameter);
    }
    static StrValue VariableParameter(StrValue name) { return StrCopy(StringVariable(name)); }

    // Opens the maintenance dialog of ITEMS with screen `screen` of the fixture.
    StatusCode Open(int screen) {
        std::string text = "ITEMS," + std::to_string(screen) + ",26,8,ITEMS";
        StatusCode status = MantDialogOpen(V(text), 0x52, -1);
        WinPump(0);
        dialog = status == 0 ? WinTop() : 0;
        return status;
    }
    // The scanner sends `bytes`; the next poll finds them.
    void Scanned(const std::string& bytes) {
        ASSERT_EQ(write(scanner, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        usleep(20000);
        WsAdvanceClock(SERIAL_POLL_MS);
        WinPump(0);
    }
    std::string Shown(u16 field) const {
        std::string text = WsText(WsChildById(dialog, u16(ID_FIELD_FIRST + field - 1)));
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    void CursorTo(u16 field) {
        ASSERT_EQ(ScreenGoField(field), 0);
        WsSetFocus(WsChildById(dialog, u16(ID_FIELD_FIRST + field - 1)));
        WinPump(0);
    }
    void Click(u16 command) {
        ScreenEvent(dialog, EventCode((command << 8) | EVENT_BUTTON));
        WinPump(0);
    }
    void Close() {
        WsSendMessage(dialog, MSG_CLOSE);
        WinPump(0);
    }

    AnswerDisplay display;
    int scanner = -1;
    WinHandle dialog = 0;
};

TEST_F(ScannerTest, PortOpensWhenAskedForAndClosesWithTheDialog) {
    struct Case {
        const char* why;
        const char* check;  // CHKSCAN$, or "proc" for a procedure entry, or null for none
        int screen;
        const char* scanVariable;  // SCANDEF$ as a variable
        bool opens;
    };
    const Case cases[] = {
        {"no CHKSCAN", nullptr, 3, nullptr, false},
        {"no SCANDEF$", "", 1, nullptr, false},
        {"SCANDEF$ of the screen", "", 3, nullptr, true},
        {"SCANDEF$ as a variable", "", 1, kScanDefinition, true},
        {"CHKSCAN a procedure entry", "proc", 3, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StartRun();
        StartWindows();
        if (c.check != nullptr && std::string(c.check) == "proc") {
            WriteProc("CHK.PRC", {"DEF_FN CHKSCAN", "_$(30)", "END"});
            u16 number = 0;
            ASSERT_EQ(LoadProcedure(StrLit("CHK.PRC"), &number), 0);
        } else if (c.check != nullptr) {
            ASSERT_EQ(AssignByName(StrLit("CHKSCAN$"), V(c.check), true), 0);
        }
        if (c.scanVariable != nullptr) {
            ASSERT_EQ(AssignByName(StrLit("SCANDEF$"), V(c.scanVariable), true), 0);
        }
        ASSERT_EQ(Open(c.screen), 0);
        u16 port = SerialScannerPort();
        EXPECT_EQ(port != kNotFound, c.opens);
        if (!c.opens) {
            EXPECT_EQ(WordGet(SV_SERIAL), 0);
            Close();
            continue;
        }
        EXPECT_EQ(WordGet(SV_SERIAL), i16(port | SERIAL_SCANNER_FLAG));
        EXPECT_EQ(SerialScannerWindow(), dialog);
        Scanned("B\r");  // the check reaches the screen whatever its form
        EXPECT_EQ(Shown(kName), "Bread");
        Close();
        EXPECT_FALSE(WsIsWindow(dialog));
        EXPECT_FALSE(SerialIsOpen(port));
        EXPECT_EQ(WordGet(SV_SERIAL), 0);
    }
}

TEST_F(ScannerTest, PortThatCannotOpenKeepsTheDialogShut) {
    ASSERT_EQ(AssignByName(StrLit("CHKSCAN$"), StrLit(""), true), 0);
    setenv("VELMORA_COM1", "/nonexistent/scanner", 1);
    StatusDetailClear();
    EXPECT_EQ(Open(3), DEVICEIOERROR);
    EXPECT_EQ(S(StatusDetail()), kScanDefinition);
    EXPECT_EQ(WinTop(), 0u);
    EXPECT_EQ(ScreenCount(), 0);
    EXPECT_EQ(WordGet(SV_SERIAL), 0);
}

TEST_F(ScannerTest, CodeInTheKeyFieldBringsUpItsRecordOrANewOne) {
    ASSERT_EQ(AssignByName(StrLit("CHKSCAN$"), StrLit(""), true), 0);
    ASSERT_EQ(Open(3), 0);
    EXPECT_EQ(Shown(kName), "Apples");  // the cursor is on the code
    Scanned("B\r");
    EXPECT_EQ(Shown(kName), "Bread");
    Scanned("A");  // a code arrives in pieces: nothing happens before its end
    EXPECT_EQ(Shown(kName), "Bread");
    Scanned("\r\n");
    EXPECT_EQ(Shown(kName), "Apples");
    Scanned("A\r\nB\r\n");  // two codes in one read: the last one stays
    EXPECT_EQ(Shown(kName), "Bread");
    EXPECT_TRUE(display.boxes.empty());

    // An unknown code: a new record with that code, told as a key not found, and Save inserts
    // it without touching the record that was on the screen.
    Scanned("C\r");
    EXPECT_EQ(display.boxes, std::vector<std::string>{"Key not Found"});
    EXPECT_EQ(Shown(kCode), "C");
    EXPECT_EQ(Shown(kName), "");
    EXPECT_EQ(DatLastResult(kItems), RESULT_NEW);
    Click(CMD_SVE);
    Close();
    EXPECT_EQ(Find(kItems, "C"), RESULT_FOUND);
    EXPECT_EQ(Find(kItems, "B"), RESULT_FOUND);
    EXPECT_EQ(Get(kItems, "NAME"), "Bread");
}

TEST_F(ScannerTest, CodeInAnotherFieldFillsItThroughChkscan) {
    ASSERT_EQ(AssignByName(StrLit("CHKSCAN$"), StrLit("'*'+_$(30)"), true), 0);
    ASSERT_EQ(Open(3), 0);
    CursorTo(kName);
    Scanned("Crumble\r");
    EXPECT_EQ(Shown(kName), "*Crumble");
    EXPECT_EQ(Shown(kCode), "A");
    EXPECT_TRUE(RecordChanged(kItems));  // typed, not saved

    // CHKSCAN refuses a code with an empty value, and a failing CHKSCAN is shown.
    ASSERT_EQ(AssignByName(StrLit("CHKSCAN$"), StrLit("''"), true), 0);
    Scanned("Dates\r");
    EXPECT_EQ(Shown(kName), "*Crumble");
    ASSERT_EQ(AssignByName(StrLit("CHKSCAN$"), StrLit("_$(30"), true), 0);
    Scanned("Eggs\r");
    EXPECT_EQ(Shown(kName), "*Crumble");
    EXPECT_EQ(display.boxes.size(), 1u);
    EXPECT_EQ(AreaCount(AREA_RESULTS), 0);  // the scanned codes did not stay behind
}

TEST_F(ScannerTest, UnsavedChangesAreAskedForAndAScanWaitsForItsDialog) {
    ASSERT_EQ(AssignByName(StrLit("CHKSCAN$"), StrLit(""), true), 0);
    ASSERT_EQ(Open(3), 0);
    CursorTo(kName);
    Scanned("Crumble\r");
    CursorTo(kCode);

    display.confirm = ANSWER_NO;  // the changed Apples stay on the screen
    Scanned("B\r");
    EXPECT_EQ(display.boxes, std::vector<std::string>{"Posible loss of data. Please Confirm"});
    EXPECT_EQ(Shown(kName), "Crumble");
    EXPECT_EQ(Shown(kCode), "A");

    // Another window on top: the scan waits on the port until the dialog is back on top.
    WinHandle above = WinOpen(KIND_MANTDLG, 0, StrLit("Above"), 0, 10, 3, FrameWindowProc);
    ASSERT_NE(above, 0u);
    display.confirm = ANSWER_YES;
    Scanned("B\r");
    EXPECT_EQ(Shown(kName), "Crumble");
    WsDestroyWindow(above);
    WsAdvanceClock(SERIAL_POLL_MS);
    WinPump(0);
    EXPECT_EQ(Shown(kName), "Bread");
    EXPECT_EQ(display.boxes.size(), 2u);
}

}  // namespace
