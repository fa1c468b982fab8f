// log_test.cpp - the run log and its _TRACE mask, dated entries, the start-up probe and the
// assertions log behind Assert.
#include "shell/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/core.h"
#include "core/registers.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "support/str_text.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Every digit as "9", so that dated entries compare with a fixed text.
std::string DigitsAsNines(std::string text) {
    // text is a copy, so the caller's string stays as it was. The user number changes too,
    // "User:0" into "User:9", and a test that cares about it must look at the raw file.
    for (char& c : text)
        if (c >= '0' && c <= '9') c = '9';
    return text;
}

// -1 stands for "the exit hook was not called".
int exitCode = -1;
std::string boxText;
// Returns instead of ending the process, so control comes back from a failed Assert and the test
// can read what was written.
void RecordExit(int code) {
    exitCode = code;
}
u16 RecordBox(StrValue text, StrValue, u16) {
    boxText = S(text);
    return 0;
}

class LogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RuntimeReset(), 0);
        ASSERT_TRUE(folder_.Make("velmora_log_"));
        folder_.Enter();
        // Lets entries of level 1 through, which the tests below count on; level 2 stays hidden
        // until a test raises the mask.
        WordSet(SV_TRACE, 1);
        AreaSet(AREA_ENV, ENV_APNAME, StrLit("VL0001"));
    }
    void TearDown() override {
        folder_.Remove();
        CoreShutdown();
    }
    TempFolder folder_;
};

TEST_F(LogTest, FileNameFromTheApplicationPrefixOrTheSlot) {
    EXPECT_EQ(S(LogFileName()), "VLlog.txt");
    // Only the two letters at the front count: "XY0002:Help" gives "XYlog.txt".
    AreaSet(AREA_ENV, ENV_APNAME, StrLit("XY0002:Help"));
    EXPECT_EQ(S(LogFileName()), "XYlog.txt");
    std::ofstream("run.log") << "old";
    LogStart(StrLit("run.log"));
    EXPECT_EQ(S(LogFileName()), "run.log");
    EXPECT_FALSE(fs::exists("run.log"));  // started afresh
    // An empty name keeps the one set before and does not go back to the name made from the
    // prefix.
    LogStart(StrLit(""));
    EXPECT_EQ(S(LogFileName()), "run.log");
}

TEST_F(LogTest, WriteHonoursTheTraceMask) {
    LogWrite(StrLit("first"), 1);
    // The level is tested against the mask: 2 & 1 is 0, so nothing is written. With the mask at 3,
    // 2 & 3 is 2 and the same level passes.
    LogWrite(StrLit("hidden"), 2);
    // An undefined value is logged as its error number, not as an empty line.
    LogWrite(StrUndefined(164), 1);
    EXPECT_EQ(ReadFile("VLlog.txt"), "first\r\nError #164\r\n");
    WordSet(SV_TRACE, 3);
    LogWrite(StrLit("second"), 2);
    EXPECT_EQ(ReadFile("VLlog.txt"), "first\r\nError #164\r\nsecond\r\n");
}

TEST_F(LogTest, WriteToAnUnwritableLogIsSkipped) {
    LogStart(StrLit("nowhere/at/all.txt"));
    LogWrite(StrLit("lost"), 1);
    // A run log that can't be opened must not disturb the program, so no error is left behind.
    // LogEntry differs: it reports 164 for such a file.
    EXPECT_EQ(LastError().code, 0);
}

TEST_F(LogTest, EntryHasBannerTextAndTrailer) {
    ASSERT_EQ(LogEntry(StrLit("Something happened"), StrLit("entries.log")), 0);
    // The second entry must be added after the first, each with a banner and trailer of its own.
    ASSERT_EQ(LogEntry(StrLit("Again"), StrLit("entries.log")), 0);
    const std::string banner =
        std::string(29, '*') + "\r\n Date:99-99-9999 - Time:99:99 - User:9\r\n";
    const std::string trailer = "\r\n" + std::string(22, '*') + "\r\n\r\n";
    EXPECT_EQ(DigitsAsNines(ReadFile("entries.log")),
              banner + "Something happened" + trailer + banner + "Again" + trailer);
    // Read without DigitsAsNines, which would hide the real user number.
    EXPECT_NE(ReadFile("entries.log").find(" - User:0\r\nAgain"), std::string::npos);
    // With no file name the entry goes to the run log.
    ASSERT_EQ(LogEntry(StrLit("to the log"), StrLit("")), 0);
    EXPECT_NE(ReadFile("VLlog.txt").find("to the log"), std::string::npos);
}

TEST_F(LogTest, EntryToAFileThatCannotBeOpened) {
    EXPECT_EQ(LogEntry(StrLit("x"), StrLit("missing/folder/x.log")), 164);
    EXPECT_NE(S(StatusDetail()).find("missing/folder/x.log"), std::string::npos);
}

TEST_F(LogTest, StartupProbe) {
    EXPECT_EQ(StartupProbe(), 0);
    // With the mask at 1 the probe leaves no file at all.
    EXPECT_FALSE(fs::exists("log.txt"));
    std::ofstream("log.txt") << "an older run\r\n";
    // 0x101 is the 1 of SetUp plus the bit 0x100. The probe now returns 121 and replaces the older
    // text of log.txt instead of adding to it.
    WordSet(SV_TRACE, 0x101);
    AreaSet(AREA_ENV, ENV_LANGUAGE, StrLit("EN"));
    EXPECT_EQ(StartupProbe(), 121);
    EXPECT_EQ(ReadFile("log.txt"), "0,EN\r\n");
}

TEST_F(LogTest, AssertWritesTheAssertionsLog) {
    LogInstallHooks();
    // Set after LogInstallHooks, so that the test's own hooks hold even where that call sets the
    // same ones.
    AssertExitHook.set(&RecordExit);
    MessageBoxHook.set(&RecordBox);
    exitCode = -1;
    Assert(true, StrLit("Fine"));
    EXPECT_FALSE(fs::exists("assertions.log"));
    Assert(false, StrLit("DataFileCtrl"));
    // Asks only that the exit hook was called, whatever the code it got.
    EXPECT_NE(exitCode, -1);
    EXPECT_EQ(boxText, "DataFileCtrl");
    std::string text = ReadFile("assertions.log");
    EXPECT_EQ(text.rfind("*****************************\r\n Date:", 0), 0u);
    EXPECT_NE(text.find("\r\nDataFileCtrl\r\n**********************\r\n\r\n"), std::string::npos);
}

// An index repaired at an open is told in the run log: the table, its data file and why.
TEST_F(LogTest, AnIndexRepairedAtItsOpenIsLogged) {
    LogInstallHooks();
    ASSERT_EQ(DictAddFile(1, V("items"), V("")), 0);
    ASSERT_EQ(DictAddField(V("CODE"), 1, 'A'), 0);
    ASSERT_EQ(DictDefaultKeys(DictFileCount()), 0);
    std::ofstream("items.FD") << "AB";
    // This text is no index, so the open has to build a new one from items.FD.
    std::ofstream("items.DIR") << "damaged";
    ASSERT_EQ(DatOpen(1, 0), RESULT_FOUND);
    DatReset();
    EXPECT_EQ(ReadFile("VLlog.txt"),
              "Table items (items.FD) repaired at its open: its index did not describe its data "
              "file and was rebuilt from it (status 144)\r\n");
    // Empties the log but keeps the file, so anything read below comes from the second open. That
    // open returns the same RESULT_FOUND as the first, and only the log can tell whether a repair
    // took place.
    std::ofstream("VLlog.txt", std::ios::trunc).close();
    ASSERT_EQ(DatOpen(1, 0), RESULT_FOUND);  // sound now: nothing to tell
    DatReset();
    EXPECT_EQ(ReadFile("VLlog.txt"), "");
}

}  // namespace
