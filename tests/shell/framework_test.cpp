// framework_test.cpp - FrameworkRun end to end in a temporary folder: the exit-code rule,
// the start-up probe, the events, the dictionary look-up and its folder switch, and the
// start of the menu or of the RUN module.
#include "shell/framework.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/lines.h"
#include "core/registers.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "shell/modules.h"
#include "support/str_text.h"
#include "support/temp_folder.h"

namespace {

// Each case runs FrameworkRun in a fresh temporary folder, with a command line and a mode, and
// checks the exit code together with what the run did on the way. The fakes for the dictionary,
// the menu and the main loop, the event handler and the message-box hook all record into one
// global, from which they also take their answers. A case therefore sets its answers before Run
// and reads the records after it. Nothing clears that global between two runs of one case unless
// the case assigns a new Observed itself.
std::string Slot(u16 slot) {
    return S(AreaGet(AREA_ENV, slot));
}

// What the run showed and what the fake services and the event handler saw.
struct Observed {
    // Event numbers in the order of arrival. A start-up event carries the mode times 16, so mode 2
    // gives 33 before and 34 after initialization; the exit event is a plain 3.
    std::vector<u16> events;
    std::vector<std::string> boxes;
    struct Load {
        // Values as they stood at the moment of the look-up, the two environment slots included,
        // since a later step of the run may change them.
        std::string folders, prefix, found, apname, help, defaultFolder;
    };
    std::vector<Load> dictionary;
    std::vector<std::string> menus;
    // What the fake menu and the event handler answer; a case sets these, the run does not.
    StatusCode menuAnswer = 0, exitAnswer = 0, beforeAnswer = 0, afterAnswer = 0;
    bool scrstat8 = false;
    i16 trace = 0;
    int loops = 0;
    bool windowOpen = false;
    std::string slotOnBefore;  // slot 2 text written by the first event
};
// The hooks are plain functions without a context argument, so their shared state has to be
// global.
Observed seen;

StatusCode Events(u16 event) {
    seen.events.push_back(event);
    // Matches mode 2 only. With another mode, such as 2 | 4, the first event is 97 and falls
    // through to afterAnswer, and slotOnBefore is not written.
    if (event == 2 * 16 + EVENT_BEFORE_INIT) {
        if (!seen.slotOnBefore.empty()) AreaSet(AREA_ENV, ENV_APNAME, V(seen.slotOnBefore));
        return seen.beforeAnswer;
    }
    if (event == EVENT_EXIT) return seen.exitAnswer;
    return seen.afterAnswer;
}

// Searches the given folders with the real FindInFolders but never opens the file, so an empty
// VLDICC.DAT is enough. The look-up is recorded before the answer, which keeps failed ones in the
// list too.
StatusCode FakeDictionary(StrValue folders, StrValue prefix, StrValue defaultFolder) {
    std::string name = S(prefix) + "DICC.DAT";
    StrValue found = FindInFolders(folders, V(name));
    seen.dictionary.push_back({S(folders), S(prefix), S(found), Slot(ENV_APNAME),
                               Slot(ENV_HELPFOLDER), S(defaultFolder)});
    return found.length > 0 ? 0 : FILENOTFOUND;
}

StatusCode FakeMenu(StrValue call) {
    seen.menus.push_back(S(call));
    seen.scrstat8 = WordTest(SV_SCRSTAT, 8);
    seen.trace = WordGet(SV_TRACE);
    return seen.menuAnswer;
}

bool FakeWindowOpen() {
    return seen.windowOpen;
}
void FakeLoop() {
    ++seen.loops;
}

// Answers at once, so a run that reports a failure does not wait for a user.
u16 CaptureBox(StrValue text, StrValue, u16) {
    seen.boxes.push_back(S(text));
    return 0;
}

class FrameworkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RuntimeReset(), 0);
        MessageBoxHook.set(CaptureBox);
        seen = Observed{};
        ASSERT_TRUE(folder_.Make("framework_test_"));
        // The run starts in a subfolder, which leaves room beside it for APPS or another folder
        // that the first look-up must not see.
        std::filesystem::create_directories(folder_.path() / "work");
        folder_.Enter("work");
    }
    void TearDown() override {
        folder_.Remove();
        RuntimeReset();
    }
    u16 Run(const std::string& commandLine, u8 mode = 2, const char* menu = "VLMENU,1") {
        // Kept in the fixture, so the text stays in place after the call, until the next Run.
        commandLine_ = commandLine;
        return FrameworkRun(nullptr, V(commandLine_), StrLit("VL0001"), StrLit("Velmora"),
                            StrFromC(menu), mode, Events);
    }
    // With `dictionary`, VLDICC.DAT is in the current folder, where the look-up finds it.
    void UseFakes(bool dictionary = true) {
        if (dictionary) std::ofstream("VLDICC.DAT") << "";
        FrameworkServices.loadDictionary.set(FakeDictionary);
        FrameworkServices.windowOpen.set(FakeWindowOpen);
        FrameworkServices.runMainLoop.set(FakeLoop);
        ModuleServicesTable.menuModule.set(FakeMenu);
    }
    TempFolder folder_;
    std::string commandLine_;
};

TEST_F(FrameworkTest, StartupProbeReplacesTheLogAndEndsWith121) {
    std::ofstream("log.txt") << "old contents\r\nmore\r\n";
    EXPECT_EQ(Run("velmora /TRACE:256"), 121);
    // The earlier contents are gone, not appended to.
    EXPECT_EQ(ReadFile("log.txt"), "0,EN\r\n");
    EXPECT_EQ(seen.events, std::vector<u16>{2 * 16 + 1});  // no start-up, no exit event
    EXPECT_TRUE(seen.boxes.empty());                       // 121 is not shown
}

TEST_F(FrameworkTest, StartupProbeWinsOverADictionaryFailure) {
    UseFakes(false);
    EXPECT_EQ(Run("velmora -TRACE=257"), 121);  // no VLDICC.DAT anywhere
    EXPECT_EQ(ReadFile("log.txt"), "0,EN\r\n");
    // Both look-ups took place and failed, which alone would give 164; the probe's 121 takes
    // precedence.
    EXPECT_EQ(seen.dictionary.size(), 2u);
}

TEST_F(FrameworkTest, RunOptionThatNamesNoModuleIs163) {
    EXPECT_EQ(Run("velmora /RUN:menu,X"), 163);
    ASSERT_EQ(seen.boxes.size(), 1u);  // the failure is shown
    // Start-up was complete before the module was looked up, so the exit event is still sent.
    std::vector<u16> events = {33, 34, 3};
    EXPECT_EQ(seen.events, events);
}

TEST_F(FrameworkTest, RunOptionReachesTheModuleAsTyped) {
    UseFakes();
    EXPECT_EQ(Run("velmora /RUN:Menu,1"), 0);
    // The module name is cut off and the rest passed on: "Menu,1" arrives as "1", and
    // "Menu,VLMENU,1" as "VLMENU,1".
    EXPECT_EQ(seen.menus, std::vector<std::string>{"1"});
    EXPECT_TRUE(seen.scrstat8);
    EXPECT_EQ(Run("velmora --run='Menu,VLMENU,1'"), 0);  // name retried in upper case, quotes
    EXPECT_EQ(seen.menus.back(), "VLMENU,1");
}

TEST_F(FrameworkTest, WithoutRunTheMainMenuStarts) {
    UseFakes();
    EXPECT_EQ(Run("velmora /TRACE:6"), 0);
    EXPECT_EQ(seen.menus, std::vector<std::string>{"VLMENU,1"});
    EXPECT_FALSE(seen.scrstat8);
    // 6 is 110 in binary; with the lowest bit added it is 111, which is 7.
    EXPECT_EQ(seen.trace, 7);  // the lowest bit is always set
    EXPECT_EQ(seen.loops, 0);  // no window open
    seen.windowOpen = true;
    EXPECT_EQ(Run("velmora"), 0);
    EXPECT_EQ(seen.loops, 1);
}

// UseFakes is not called here, so there is neither a dictionary look-up that answers 164 nor a
// menu to start, and the run gives 0 without a message.
TEST_F(FrameworkTest, WithoutMenuWindowTheRunEndsQuietly) {
    EXPECT_EQ(Run("velmora"), 0);
    EXPECT_TRUE(seen.boxes.empty());
    std::vector<u16> events = {33, 34, 3};
    EXPECT_EQ(seen.events, events);
    // The Menu module named by RUN ends the same way as the main menu.
    EXPECT_EQ(Run("velmora /RUN:Menu,1"), 0);
    EXPECT_TRUE(seen.boxes.empty());
}

TEST_F(FrameworkTest, NoMenuAndNoRunIs163) {
    // An empty menu name with no RUN option leaves nothing to start, and the exit event still
    // comes last.
    EXPECT_EQ(Run("velmora", 2, ""), 163);
    EXPECT_EQ(seen.events.back(), EVENT_EXIT);
}

// A menu status other than 0 hides the exit event's answer, and the one that counts becomes 0 if
// it is below 128. So menu 0 with exit 150 gives 150, exit 5 gives 0, and FILENOTFOUND with exit
// 150 stays 164.
TEST_F(FrameworkTest, ExitCodeRule) {
    struct Case {
        StatusCode menu, exit;
        u16 code;
    } cases[] = {
        {0, 0, 0},
        {OUTOFDATA, 0, 0},
        {USERCANCELED, 0, 0},
        {FILENOTFOUND, 0, 164},
        {0, 150, 150},
        {0, 5, 0},
        {FILENOTFOUND, 150, 164},
        {OUTOFDATA, 150, 0},  // a run status, even 127, comes first
    };
    UseFakes();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.menu) + "/" + std::to_string(c.exit));
        // Both answers are set for every case, since the records are not cleared between the runs.
        seen.menuAnswer = c.menu;
        seen.exitAnswer = c.exit;
        EXPECT_EQ(Run("velmora"), c.code);
    }
}

TEST_F(FrameworkTest, EarlyFailuresEndBeforeAnyWindow) {
    UseFakes();
    // A failure of the first event ends the run before the dictionary is looked up. The rule that
    // turns statuses below 128 into 0 does not apply to it.
    seen.beforeAnswer = USERCANCELED;
    EXPECT_EQ(Run("velmora"), USERCANCELED);  // returned as it is, though below 128
    EXPECT_EQ(seen.events, std::vector<u16>{33});
    EXPECT_TRUE(seen.dictionary.empty());

    seen = Observed{};
    // Here the dictionary is found and the second event fails: the failure is shown, and neither
    // the menu nor the exit event follows.
    seen.afterAnswer = 150;
    EXPECT_EQ(Run("velmora"), 150);
    EXPECT_EQ(seen.boxes.size(), 1u);
    EXPECT_TRUE(seen.menus.empty());
    std::vector<u16> events = {33, 34};  // no exit event
    EXPECT_EQ(seen.events, events);
}

TEST_F(FrameworkTest, ApnameChoosesTheDictionaryPrefix) {
    UseFakes();
    std::ofstream("XYDICC.DAT") << "";
    EXPECT_EQ(Run("velmora /APNAME:XY0002"), 0);
    ASSERT_EQ(seen.dictionary.size(), 1u);
    // The prefix is the first two characters of the application code, so XY0002 leads to
    // XYDICC.DAT, although VLDICC.DAT is in the same folder.
    EXPECT_EQ(seen.dictionary[0].prefix, "XY");
    EXPECT_EQ(seen.dictionary[0].found, "XYDICC.DAT");
    EXPECT_EQ(seen.dictionary[0].apname, "XY0002");
    EXPECT_EQ(seen.dictionary[0].defaultFolder, "");

    seen = Observed{};
    // The option is applied after the first event and replaces just the part before the colon:
    // ZZ:Orders becomes XY0002:Orders.
    seen.slotOnBefore = "ZZ:Orders";  // a second field set by the first event is kept
    EXPECT_EQ(Run("velmora /APNAME:XY0002"), 0);
    ASSERT_EQ(seen.dictionary.size(), 1u);
    EXPECT_EQ(seen.dictionary[0].apname, "XY0002:Orders");
}

// The mode's bits decide: 2 requires a dictionary, adding 4 lets the run go on without one, and 0
// looks for none. With 8 the look-up is skipped for the application code that was passed in,
// VL0001, but any other code is looked up in both places and fails with 164.
TEST_F(FrameworkTest, MissingDictionaryByMode) {
    UseFakes(false);
    EXPECT_EQ(Run("velmora", 2), FILENOTFOUND);
    EXPECT_EQ(seen.events, std::vector<u16>{33});  // 164 skips the start-up event
    EXPECT_EQ(seen.boxes.size(), 1u);

    seen = Observed{};
    EXPECT_EQ(Run("velmora", 2 | 4), 0);  // optional dictionary
    std::vector<u16> events = {2 * 16 + 1 + 64, 2 * 16 + 2 + 64, 3};
    EXPECT_EQ(seen.events, events);

    seen = Observed{};
    EXPECT_EQ(Run("velmora", 0), 0);
    EXPECT_TRUE(seen.dictionary.empty());
    EXPECT_EQ(Run("velmora /APNAME:VL0001", 8), 0);  // the built-in application
    EXPECT_TRUE(seen.dictionary.empty());
    EXPECT_EQ(Run("velmora /APNAME:XY0002", 8), FILENOTFOUND);
    EXPECT_EQ(seen.dictionary.size(), 2u);
}

TEST_F(FrameworkTest, ShortApplicationCodeIs156AndTheStartUpEventDecides) {
    UseFakes();
    // One character is too few for the two-character prefix, so no look-up is made. The second
    // event's 0 replaces the 156 and the menu starts.
    EXPECT_EQ(Run("velmora /APNAME:X"), 0);  // 156 still gets the start-up event, which answers 0
    EXPECT_TRUE(seen.dictionary.empty());
    EXPECT_EQ(seen.menus.size(), 1u);
}

TEST_F(FrameworkTest, DictionaryIsFoundInTheApplicationsFolderAfterTheSwitch) {
    UseFakes(false);
    // APPS lies beside the current folder, so just the second look-up, made after the folder
    // switch, can find the file.
    std::filesystem::create_directories(folder_.path() / "APPS");
    std::ofstream(folder_.path() / "APPS" / "VLDICC.DAT") << "";
    EXPECT_EQ(Run("velmora"), 0);
    ASSERT_EQ(seen.dictionary.size(), 2u);
    EXPECT_EQ(seen.dictionary[0].found, "");
    const std::string& folders = seen.dictionary[1].folders;
    // Guards the substr below, whose start would wrap around to a huge number for a text under 5
    // characters.
    ASSERT_GE(folders.size(), 5u);
    EXPECT_EQ(folders.substr(folders.size() - 5), "\\APPS");
    EXPECT_EQ(seen.dictionary[1].prefix, "VL");
    EXPECT_EQ(seen.dictionary[1].found, folders + "\\VLDICC.DAT");
    EXPECT_EQ(seen.dictionary[1].help, folders + "\\Help");  // follows the folder
    EXPECT_EQ(seen.menus.size(), 1u);
}

TEST_F(FrameworkTest, DpathOptionNamesTheSecondFolder) {
    UseFakes(false);
    std::filesystem::create_directories(folder_.path() / "other");
    std::ofstream(folder_.path() / "other" / "VLDICC.DAT") << "";
    std::string other = (folder_.path() / "other").string();
    // The quotes keep the path's case; an unquoted option value would be turned into upper case.
    EXPECT_EQ(Run("velmora /DPATH:'" + other + "'"), 0);
    ASSERT_EQ(seen.dictionary.size(), 2u);
    EXPECT_EQ(seen.dictionary[1].folders, other);
}

}  // namespace
