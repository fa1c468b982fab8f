// headless_test.cpp - the headless display: the screen dump, input routing from scripts
// (never to disabled windows), message-box answers, expectations and the script grammar.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/script.h"
#include "platform/winsys/controls.h"
#include "platform/winsys/msgbox.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "support/temp_folder.h"

namespace {

// Commands the windows of class Frame received, in order of arrival. It stands outside the fixture
// because ParentProc is a plain function with no way to reach a test's members; SetUp empties it
// so that one test does not see another's clicks.
std::vector<CommandMessage> gCommands;
// Messages from the script runner's failure handler. Tests read them afterwards, so a script that
// is meant to fail does not fail the test by itself.
std::vector<std::string> gFailures;

// Notes each MSG_COMMAND and still hands every message to the default procedure, so recording does
// not change how the window behaves.
LResult ParentProc(WinHandle w, uint32_t m, WParam wp, LParam lp) {
    if (m == MSG_COMMAND) gCommands.push_back(CommandMessage::From(wp, lp));
    return WsDefaultProc(w, m, wp, lp);
}

class HeadlessTest : public ::testing::Test {
  protected:
    // Starts from an empty window system, then sets the cell size and display before a test makes
    // its windows. Cells of 10 x 20 pixels keep the sums easy: the 400 x 300 desktop is 40 columns
    // by 15 rows.
    void SetUp() override {
        WsReset();
        WsSetScreenCell(10, 20);
        display = MakeHeadlessDisplay(WsSize{400, 300});
        WsSetDisplay(display.get());
        WsUseVirtualClock(true);
        gCommands.clear();
        gFailures.clear();
        ScriptRunner::SetFailureHandler([](const std::string& m) { gFailures.push_back(m); });
        WsRegisterClass(WsClassInfo{"Frame", ParentProc});
    }
    // The display is detached here because the unique_ptr member is destroyed after TearDown, and
    // the window system must not be left pointing at it. The cell size is global to the process
    // too, so it is set to 9 x 19 for the tests that follow.
    void TearDown() override {
        ScriptRunner::SetFailureHandler(nullptr);
        WsSetDisplay(nullptr);
        WsReset();
        WsSetScreenCell(9, 19);
    }
    // A window whose client area starts at a cell boundary: frame 3 + caption 18 = 21 pixels.
    WinHandle Window(const char* title, int x, int y, int w, int h) {
        // Sizes are outer sizes in pixels. For a client area of 24 columns by 5 rows, the width is
        // 3 + 240 + 3 = 246 and the height 21 + 100 + 3 = 124.
        return WsCreateWindow(WsCreateParams{"Frame", title, STYLE_CAPTION | STYLE_VISIBLE,
                                             EXSTYLE_DLGMODALFRAME, x, y, w, h, 0, 0});
    }
    // Places a child by cells of the parent's client area: column 12, row 1, 5 columns wide
    // becomes x 120, y 20, width 50. The id is what `click #1500` and the command messages refer
    // to.
    WinHandle Control(WinHandle parent, const char* cls, uint32_t style, const char* text, int col,
                      int row, int cols, uint16_t id, int rows = 1) {
        return WsCreateWindow(WsCreateParams{cls, text, STYLE_CHILD | STYLE_VISIBLE | style, 0,
                                             col * 10, row * 20, cols * 10, rows * 20, parent, id});
    }
    // Parses the text and gives the commands to the display; nothing runs until input is polled. A
    // parse error fails the test, but the ASSERT returns from this helper alone, so the test body
    // goes on.
    void Script(const std::string& text) {
        std::vector<ScriptCommand> commands;
        std::string error;
        ASSERT_TRUE(ScriptParse(text, &commands, &error)) << error;
        display->SetScript(std::move(commands));
    }
    // Runs the script to its end the way the loops do: one look for input, then the queue.
    void Run() {
        for (int guard = 0; guard < 100; ++guard) {
            Message m;
            // Each outer pass may take new input once. After the first message PEEK_NOINPUT is
            // added, so the effects of one command are handled before the next command is looked
            // at.
            uint32_t flags = PEEK_REMOVE;
            while (WsPeekMessage(m, 0, flags)) {
                flags |= PEEK_NOINPUT;
                // The end of the script arrives as MSG_QUIT too, so a script needs no `quit` of
                // its own to end this loop.
                if (m.code == MSG_QUIT) return;
                WsTranslateMessage(m);
                WsDispatchMessage(m);
            }
        }
        FAIL() << "the script did not end";
    }
    std::unique_ptr<Display> display;
};

TEST_F(HeadlessTest, DumpFramesWindowsAndDrawsControlsWhereTheyAre) {
    // Client area of 24 x 5 cells, which gives the 24 characters between the borders and the five
    // rows of the expected dump.
    WinHandle w = Window("Orders", 0, 0, 246, 124);
    Control(w, kButtonClass, 0, "OK", 1, 0, 6, 3100);
    WinHandle edit = Control(w, kEditClass, EDIT_AUTOHSCROLL, "abc", 1, 1, 8, 2000);
    // Five columns starting at column 12, text to the right: three blanks shown as underscores,
    // then 42.
    Control(w, kEditClass, EDIT_RIGHT | EDIT_AUTOHSCROLL, "42", 12, 1, 5, 2001);
    WinHandle off = Control(w, kButtonClass, BUTTON_AUTOCHECKBOX, "Paid", 1, 2, 8, 2002);
    WinHandle list = Control(w, kListBoxClass, 0, "", 12, 2, 8, 3350, 2);
    WsListAdd(list, "Tea");
    WsListAdd(list, "Cake");
    // Index 1 is Cake. The star takes the list's first column, 12, which is why both items' text
    // begins at column 13.
    WsListSelect(list, 1);
    Control(w, kStaticClass, 0, "Total", 1, 4, 6, 4000);
    // The focus puts `>` in the cell left of the edit; disabling the check box puts `~` in the
    // cell left of that one. Both controls start at column 1, which leaves column 0 free for the
    // marks.
    WsSetFocus(edit);
    WsEnableWindow(off, false);
    WsCheckButton(w, 2002, CHECK_ON);
    const char* expected =
        "+- Orders ---------------+\n"
        "| [ OK ]                 |\n"
        "|>abc_____   ___42       |\n"
        "|~[x] Paid    Tea        |\n"
        "|            *Cake       |\n"
        "| Total                  |\n"
        "+------------------------+\n";
    EXPECT_EQ(ScreenDump(), expected);
    // A window on top covers the one below; a disabled window says so; hidden ones are not drawn.
    WinHandle top = Window("Box", 50, 40, 126, 67);
    WsEnableWindow(w, false);
    std::string dump = ScreenDump();
    EXPECT_NE(dump.find("+- Orders (disabled) ---"), std::string::npos);
    // At x 50, y 40 the box's corner falls on character 5 of the dump's third line, cutting the
    // edit after abc. The `>` has moved from the edit to the box's title.
    EXPECT_NE(dump.find("\n| abc+->Box ------+      |\n|~[x]|            |"), std::string::npos)
        << dump;
    WsShowWindow(top, SHOW_HIDE);
    EXPECT_EQ(ScreenDump().find("Box"), std::string::npos);
}

TEST_F(HeadlessTest, ScriptClicksTypesAndPressesKeysOnTheTopWindow) {
    WinHandle w = Window("Main", 0, 0, 246, 127);
    Control(w, kButtonClass, 0, "Orders", 1, 0, 8, 1500);
    Control(w, kButtonClass, 0, "Close day", 1, 1, 8, 1501);
    WinHandle edit = Control(w, kEditClass, EDIT_AUTOHSCROLL, "", 1, 2, 8, 2000);
    WsSetFocus(edit);
    // Covers both ways to name a button: by caption, whatever the case of its letters, and by `#`
    // and its id.
    Script("type ab c\nkey Left\nkey ShiftTab\nclick close DAY\nclick #1500\nexpect ab c\n");
    Run();
    EXPECT_EQ(WsText(edit), "ab c");
    // Typing four characters leaves the caret at 4 and Left moves it to 3; ShiftTab changes
    // neither the text nor the caret.
    EXPECT_EQ(WsEditSelection(edit).start, 3);
    std::vector<uint16_t> clicks;
    // Other notifications may be among the commands, so the button clicks are picked out before
    // their order is compared.
    for (auto& c : gCommands)
        if (c.notification == BUTTON_CLICKED) clicks.push_back(c.id);
    EXPECT_EQ(clicks, (std::vector<uint16_t>{1501, 1500}));
    EXPECT_TRUE(gFailures.empty());
}

// A script types as a keyboard does: letters, digits and the blank reach a control as key
// presses (which its key handlers see) before their characters; other characters come alone.
std::vector<uint16_t> gKeysDown;
// The edit's own procedure, which KeyWatch calls on. It has to be set before keys arrive.
WindowProc gEditProc = nullptr;
// Put in front of the edit's procedure: it notes key presses and passes everything on, without
// which the edit would receive no text.
LResult KeyWatch(WinHandle w, uint32_t m, WParam wp, LParam lp) {
    if (m == MSG_KEYDOWN) gKeysDown.push_back(static_cast<uint16_t>(wp));
    return WsCallProc(gEditProc, w, m, wp, lp);
}

TEST_F(HeadlessTest, ScriptTypesLettersDigitsAndBlanksAsKeys) {
    WinHandle w = Window("Main", 0, 0, 246, 127);
    WinHandle edit = Control(w, kEditClass, EDIT_AUTOHSCROLL, "", 1, 1, 12, 2000);
    gKeysDown.clear();
    gEditProc = WsSetProc(edit, KeyWatch);
    WsSetFocus(edit);
    Script("type aB 4.5\n");
    Run();
    EXPECT_EQ(WsText(edit), "aB 4.5");
    // The small a comes as key A without Shift, the capital B as Shift and then B. The point is
    // missing here though it is in the text, since it arrives as a character alone.
    EXPECT_EQ(gKeysDown, (std::vector<uint16_t>{'A', KEY_SHIFT, 'B', KEY_SPACE, '4', '5'}));
    EXPECT_TRUE(gFailures.empty());
}

TEST_F(HeadlessTest, InputNeverReachesADisabledWindowAndTheScriptSaysSo) {
    WinHandle w = Window("Main", 0, 0, 246, 127);
    WinHandle b = Control(w, kButtonClass, 0, "Orders", 1, 0, 8, 1500);
    WsEnableWindow(b, false);
    Script("click Orders\nclick Missing\nkey Enter\n");
    // The window itself takes input, so the refusal is due to the disabled button.
    WsEnableWindow(w, true);
    Run();
    EXPECT_TRUE(gCommands.empty());
    // Two failures show that the script goes on after the first. The second message also names the
    // button that does exist, to help whoever wrote the script.
    ASSERT_EQ(gFailures.size(), 2u);
    EXPECT_NE(gFailures[0].find("takes no input"), std::string::npos);
    EXPECT_NE(gFailures[1].find("no such button"), std::string::npos);
    EXPECT_NE(gFailures[1].find("'Orders'"), std::string::npos);
}

TEST_F(HeadlessTest, FailedExpectNamesTheLineAndTheText) {
    Window("Main", 0, 0, 246, 127);
    Script("expect Main\n\n# comment\nexpect Nowhere\n");
    Run();
    ASSERT_EQ(gFailures.size(), 1u);
    EXPECT_EQ(gFailures[0], "line 4: expect: the screen does not show 'Nowhere'");
}

TEST_F(HeadlessTest, MessageBoxesAreWindowsTheScriptSeesAndAnswers) {
    WinHandle w = Window("Main", 0, 0, 246, 127);
    std::string dump;
    // WsMessageBox does not return until the box is answered, so the screen with the box on it has
    // to be caught from inside. The failing `expect Nowhere` is the occasion, and just the first
    // failure's dump is kept.
    ScriptRunner::SetFailureHandler([&](const std::string& m) {
        gFailures.push_back(m);
        if (dump.empty()) dump = ScreenDump();
    });
    // One script serves three calls. The first box takes the lines up to `answer no Delete`, whose
    // last word must be in the box's text. In the second, Tab moves from Yes to No and Enter
    // presses it. The third refuses a wrong text and a button it lacks, then takes `answer yes`.
    Script(
        "expect Delete order?\nexpect Nowhere\nanswer no Delete\nkey Tab\nkey Enter\n"
        "answer yes Nothing\nanswer retry\nanswer yes\nanswer ok\n");
    // The first command already sees the box; the box owns the keys while it is open.
    EXPECT_EQ(WsMessageBox(w, "Delete order?", "Confirm", MBOX_YESNO), ANSWER_NO);
    EXPECT_EQ(WsMessageBox(w, "Again?", "Confirm", MBOX_YESNOCANCEL), ANSWER_NO);
    EXPECT_EQ(WsMessageBox(w, "Other", "C", MBOX_YESNO), ANSWER_YES);
    ASSERT_EQ(gFailures.size(), 3u);
    EXPECT_NE(gFailures[0].find("does not show 'Nowhere'"), std::string::npos);
    EXPECT_NE(dump.find("+- Confirm"), std::string::npos) << dump;
    EXPECT_NE(dump.find("| Delete order?"), std::string::npos) << dump;
    EXPECT_NE(dump.find(">[ Yes ] [ No ]"), std::string::npos) << dump;
    // The owner is disabled while its box is open.
    EXPECT_NE(dump.find("+- Main (disabled)"), std::string::npos) << dump;
    EXPECT_NE(gFailures[1].find("not 'Nothing'"), std::string::npos);
    EXPECT_NE(gFailures[2].find("no such button"), std::string::npos);
    // With no box open, `answer` fails; once the script has ended, a box takes its first
    // button and says so on standard error.
    Script("answer ok\n");
    // Run polls with no box on the screen, so `answer` has nothing to act on. It also uses up the
    // script, which the unattended box below depends on.
    Run();
    EXPECT_NE(gFailures.back().find("no message box is open"), std::string::npos);
    testing::internal::CaptureStderr();
    EXPECT_EQ(WsMessageBox(w, "Unattended", "Info", MBOX_RETRYCANCEL), ANSWER_RETRY);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "message box: Info: Unattended\n");
    EXPECT_EQ(WsOpenMessageBox(), 0u);
}

// On a program's screen area of 24 x 14 cells a box stands in its middle whatever the
// desktop, its long text wrapped inside it, its buttons centred; Escape answers a question
// without Cancel with No.
TEST_F(HeadlessTest, MessageBoxesStandCentredOnTheScreenAreaWithTheirTextWrapped) {
    // 240 / 10 = 24 columns and 280 / 20 = 14 rows. TearDown does not reset this area, so the test
    // sets it back to 0, 0 before its later ASSERTs can return early.
    WsSetScreenArea(240, 280);
    WinHandle w = Window("Main", 0, 0, 240, 280);
    const std::string text =
        "Error File Opening: the table PRODUCTS could not be opened in the data folder";
    TempFolder folder;
    ASSERT_TRUE(folder.Make("velmora-box-"));
    // The script's `dump box.txt` has no folder in its name, so the working folder decides where
    // the file goes.
    folder.Enter();
    // `expect` reads the wrapped text as one.
    Script("expect " + text + "\ndump box.txt\nkey Esc\n");
    EXPECT_EQ(WsMessageBox(w, text, "Fatal Error Ocurred", MBOX_YESNO), ANSWER_NO);
    // The streamed message is evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(gFailures.empty()) << gFailures.front();
    std::string dump = ReadFile("box.txt");
    folder.Remove();
    WsSetScreenArea(0, 0);
    int written = 0;
    std::vector<std::string> lines;
    // Cuts the dump into lines. It counts on a newline after the last line as well: `at` then
    // becomes the dump's size and the loop ends.
    for (size_t at = 0, end; at < dump.size(); at = end + 1) {
        end = dump.find('\n', at);
        lines.push_back(dump.substr(at, end - at));
    }
    // The box: its frame's left and right columns, and the rows between them.
    int top = -1, left = -1, right = -1;
    // The title finds the box's top edge; the next `+` on that row is its right corner.
    for (size_t r = 0; r < lines.size(); ++r)
        if (size_t at = lines[r].find("+- Fatal"); at != std::string::npos && top < 0) {
            top = static_cast<int>(r);
            left = static_cast<int>(at);
            right = static_cast<int>(lines[r].find('+', at + 1));
        }
    ASSERT_GE(top, 0) << dump;
    EXPECT_LE(right, 24 + 1) << dump;  // within the screen area's 24 columns (and its frame)
    // With the frame the area spans characters 0 to 25, so the gaps are `left` and `25 - right`.
    // An odd remainder cannot be split evenly, hence the allowance of 1.
    EXPECT_LE(std::abs(left - (25 - right)), 1) << dump;
    int r = top + 1;
    // Goes down from the title to the row of buttons; the ASSERT stops it before it would step
    // past the last line.
    for (; lines[size_t(r)].find("[ Yes ]") == std::string::npos; ++r) {
        ASSERT_LT(r + 1, static_cast<int>(lines.size())) << dump;
        EXPECT_EQ(lines[size_t(r)][size_t(right)], '|') << dump;  // no text runs past the frame
        // On a blank row the first character found is the right border itself, which is not less
        // than `right`, so just rows with text are counted.
        if (lines[size_t(r)].find_first_not_of(' ', size_t(left + 1)) < size_t(right)) ++written;
    }
    EXPECT_GE(written, 4) << dump;  // the text over several lines
    size_t yes = lines[size_t(r)].find("[ Yes ]"), no = lines[size_t(r)].find("[ No ]");
    // `[ No ]` is six characters long, so `no + 6` is the column after it. With left 1, right 24
    // and the buttons on 6 to 19, exact centring gives 5 and 4, as the left distance includes the
    // border.
    EXPECT_LE(std::abs((int(yes) - left) - (right - int(no + 6))), 2) << dump;
}

// On Velmora's screen area (26 columns of 9 pixels) a box is as wide as its title allows: a
// title as wide as the screen is shown whole (the dash before it left out), a longer one is
// cut after a word, or inside one, with an ellipsis. The dump is UTF-8.
TEST_F(HeadlessTest, MessageBoxTitlesAreShownWholeOrCutWithAnEllipsis) {
    WsSetScreenCell(9, 26);
    WsSetScreenArea(240, 294);
    WinHandle w = Window("Main", 0, 0, 240, 294);
    // 240 / 9 leaves 26 whole columns between the corners. The Spanish title has 24 characters and
    // fits with a blank on each side, but not with a dash as well. The Italian one has 25 and is
    // cut to 23 plus the ellipsis. The 30 characters of the fatal error title are cut after a
    // word, and dashes fill the rest.
    struct Case {
        const char* caption;  // Windows-1252
        const char* title;    // the box's top edge in the dump
    } cases[] = {
        {"Confirm", "+- Confirm ---"},
        {"Information request", "+- Information request -"},
        {"Solicitud de informaci\xf3n", "+ Solicitud de informaci\xc3\xb3n +"},
        {"Se ha producido un error fatal", "+- Se ha producido un\xe2\x80\xa6 ----+"},
        {"Richiesta di informazioni", "+ Richiesta di informazio\xe2\x80\xa6 +"},
    };
    // A new folder for each title means that a box.txt from the case before cannot be read by
    // mistake.
    for (const Case& c : cases) {
        TempFolder folder;
        ASSERT_TRUE(folder.Make("velmora-box-"));
        folder.Enter();
        Script("dump box.txt\nkey Esc\n");
        EXPECT_EQ(WsMessageBox(w, "Delete?", c.caption, MBOX_YESNO), ANSWER_NO);
        std::string dump = ReadFile("box.txt");
        folder.Remove();
        EXPECT_NE(dump.find(c.title), std::string::npos) << c.caption << "\n" << dump;
    }
    WsSetScreenArea(0, 0);
}

TEST_F(HeadlessTest, DoubleClickOnAListItemAndSleepDrivesTimers) {
    WinHandle w = Window("Pick", 0, 0, 246, 127);
    WinHandle list = Control(w, kListBoxClass, 0, "", 1, 0, 8, 3350, 3);
    for (const char* item : {"Tea", "Cake", "Milk"}) WsListAdd(list, item);
    WsSetTimer(w, 1, 350);
    int ticks = 0;
    Script("dblclick Milk\nsleep 400\n");
    // A loop of its own, since Run does not count timer messages. A pass without a message is no
    // end: it goes on until MSG_QUIT or the twentieth pass.
    for (int guard = 0; guard < 20; ++guard) {
        Message m;
        if (!WsPeekMessage(m, 0, PEEK_REMOVE)) continue;
        if (m.code == MSG_QUIT) break;
        ticks += m.code == MSG_TIMER;
        WsDispatchMessage(m);
    }
    EXPECT_EQ(WsListSelection(list), 2);
    ASSERT_FALSE(gCommands.empty());
    EXPECT_EQ(gCommands.back().notification, LIST_NOTIFY_DBLCLK);
    // A timer of 350 ms fires once within a sleep of 400 ms; a second tick would need 700.
    EXPECT_EQ(ticks, 1);
}

TEST_F(HeadlessTest, QuitAndTheEndOfTheScriptEndTheInput) {
    Window("Main", 0, 0, 246, 127);
    Script("quit\nexpect never run\n");
    Message m;
    ASSERT_TRUE(WsPeekMessage(m, 0, PEEK_REMOVE));
    EXPECT_EQ(m.code, MSG_QUIT);
    // Asking again after `quit` gives MSG_QUIT again and does not move on to the next command.
    ASSERT_TRUE(WsPeekMessage(m, 0, PEEK_REMOVE));
    EXPECT_EQ(m.code, MSG_QUIT);
    EXPECT_TRUE(gFailures.empty());
}

TEST_F(HeadlessTest, AProgramThatEndsBeforeItsScriptSaysWhichLineNeverRan) {
    struct Case {
        const char* script;
        int polls;
        const char* report;
    };
    const Case cases[] = {
        {"key Enter\nexpect Total\nquit\n", 1, "script: the program ended before line 2 was run\n"},
        {"key Enter\nquit\n", 1, ""},          // a trailing quit is no loss
        {"quit\nexpect never run\n", 1, ""},   // nothing runs after quit
        {"key Enter\nexpect Total\n", 3, ""},  // the script ran to its end
    };
    for (const Case& c : cases) {
        Window("Total", 0, 0, 246, 127);
        Script(c.script);
        for (int i = 0; i < c.polls; ++i) display->PollInput();
        // Detached first, so that the window system holds no pointer to the display destroyed
        // below.
        WsSetDisplay(nullptr);
        testing::internal::CaptureStderr();
        // The report is written as the display is destroyed, so this has to happen while standard
        // error is captured. A new display follows for the next case and for TearDown.
        display.reset();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report) << c.script;
        display = MakeHeadlessDisplay(WsSize{400, 300});
        WsSetDisplay(display.get());
    }
}

TEST_F(HeadlessTest, ScriptGrammarErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Lines are counted from 1 and an empty one counts, as the second case shows. An argument of
    // nothing but blanks is the same as none.
    const Case cases[] = {
        {"press Enter", "script line 1: unknown command 'press'"},
        {"\nkey Hyper", "script line 2: unknown key 'Hyper'"},
        {"answer maybe",
         "script line 1: answer must be yes, no, ok, cancel, retry, abort or ignore"},
        {"sleep soon", "script line 1: sleep needs milliseconds"},
        {"click", "script line 1: click needs an argument"},
        {"expect   ", "script line 1: expect needs an argument"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(ScriptParse(c.text, &commands, &error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    std::vector<ScriptCommand> commands;
    std::string error;
    // Accepted here: a command word in capitals, a line ending in CR LF, and `dump` and `dblclick`
    // without an argument.
    ASSERT_TRUE(ScriptParse("KEY ctrl+]\r\nkey F11\nkey CtrlEnd\ntype  two  \ndump\ndblclick\n",
                            &commands, &error));
    ASSERT_EQ(commands.size(), 6u);
    // One blank after the command word is taken as the separator; the others belong to the
    // argument, so a script can type leading and trailing blanks.
    EXPECT_EQ(commands[3].argument, " two  ");
    EXPECT_EQ(commands[3].line, 4);
}

TEST_F(HeadlessTest, OnlyARegularFileIsReadAsAScriptNeverWaitedOn) {
    TempFolder folder;
    ASSERT_TRUE(folder.Make("velmora-script-"));
    std::string fifo = (folder.path() / "pipe.script").string();
    // Opening a pipe for reading normally waits for a writer, and this one has none, so a loader
    // that opened it first could hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    WriteFile(folder.path() / "ok.script", "key Enter\nquit\n");
    std::filesystem::create_directory(folder.path() / "dir.script");
    std::vector<ScriptCommand> commands;
    for (std::string path :
         {fifo, (folder.path() / "dir.script").string(), std::string("/dev/null")}) {
        std::string error;
        EXPECT_FALSE(ScriptLoad(path, &commands, &error)) << path;
        EXPECT_NE(error.find("is not a file (a folder, a device or a pipe)"), std::string::npos)
            << error;
    }
    std::string error;
    EXPECT_TRUE(ScriptLoad((folder.path() / "ok.script").string(), &commands, &error)) << error;
    // Exactly the two commands of the good file: the refused paths left nothing behind in the
    // shared list.
    EXPECT_EQ(commands.size(), 2u);
}

TEST_F(HeadlessTest, ScreenshotOnHeadlessSaysWhyAndTheRunGoesOn) {
    Window("Main", 0, 0, 246, 127);
    Script("screenshot shot.png\nexpect Main\n");
    testing::internal::CaptureStderr();
    Run();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "script line 1: screenshot shot.png: the HEADLESS display takes no pictures (the "
              "SDL display does)\n");
    // A screenshot that cannot be taken is reported on standard error and does not count as a
    // script failure, so the same script can run on either display.
    EXPECT_TRUE(gFailures.empty());
}

TEST_F(HeadlessTest, CrashEndsTheProcessAsAKillWould) {
    Window("Main", 0, 0, 246, 127);
    Script("crash\nexpect never run\n");
    // EXPECT_EXIT runs the statement in a child process, so the kill does not end the test
    // program. SIGKILL cannot be caught, which means no destructor or exit handler runs. The empty
    // pattern accepts whatever is on standard error.
    EXPECT_EXIT(Run(), testing::KilledBySignal(SIGKILL), "");
}

TEST_F(HeadlessTest, DisplaySelectRefusesUnknownDisplaysAndUnreadableScripts) {
    std::string error;
    EXPECT_FALSE(DisplaySelect("VGA", "", &error));
    EXPECT_NE(error.find("unknown display 'VGA'"), std::string::npos);
    EXPECT_FALSE(DisplaySelect("headless", "/nonexistent/x.script", &error));
    EXPECT_NE(error.find("cannot read the script"), std::string::npos);
    // The name is matched whatever its case. Success replaces the fixture's display as the window
    // system's current one, and DisplayShutdown has to undo that, as the last check confirms.
    EXPECT_TRUE(DisplaySelect("Headless", "", &error));
    EXPECT_STREQ(DisplayCurrent()->name(), "HEADLESS");
    EXPECT_EQ(WsCurrentDisplay(), DisplayCurrent());
    DisplayShutdown();
    EXPECT_EQ(WsCurrentDisplay(), nullptr);
}

}  // namespace
