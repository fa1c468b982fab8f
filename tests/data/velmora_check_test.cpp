// velmora_check_test.cpp - velmora-check on an application folder: a sound folder passes, each
// kind of damage is named with its table and record, and --repair leaves a sound folder with
// every record still found.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/tool_run.h"

namespace {

// The checker is run as a separate process on a small application folder, and its exit code and
// printed lines are compared. Each test starts from a sound folder built by SetUp and damages it
// as needed. Exit code 0 means sound or repaired, 1 means problems were found, and 2 means the
// command line or dictionary could not be used.
std::string gTool;

// Pads to 10 bytes, the 1-byte CODE plus the 9-byte NAME; any other length would shift the records
// after it.
std::string Rec(const std::string& code, const std::string& name) {
    std::string r = code + name;
    r.resize(10, ' ');
    return r;
}
// Writes each value as four bytes, lowest first, whatever the byte order of the machine.
std::string Ints(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((v >> (8 * b)) & 0xff));
    return out;
}

class VelmoraCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The path is made absolute once, and a value already set is kept.
        if (gTool.empty()) gTool = std::filesystem::absolute("velmora-check").string();
        ASSERT_TRUE(std::filesystem::exists(gTool)) << "velmora-check not found at " << gTool;
        ASSERT_TRUE(folder_.Make("velmora-check-"));
        // Two tables of a CODE (1, key 1) and a NAME (9).
        WriteFile(folder_.path() / "VLDICC.DAT",
                  "01**01ITEMS\r\n01 0001  001 ACODE\r\n01 0002  009 ANAME\r\n"
                  "02**01STOCK\r\n02 0001  001 ACODE\r\n02 0002  009 ANAME\r\n");
        // B is stored before A, so key order differs from record order and the index has something
        // to sort.
        WriteFile(folder_.path() / "items.FD", Rec("B", "bee") + Rec("A", "ant"));
        WriteFile(folder_.path() / "items.DIR", Ints({0, 2, 1, 0}));
        WriteFile(folder_.path() / "stock.FD", Rec("S", "one"));
        WriteFile(folder_.path() / "stock.DIR", Ints({0, 1, 0}));
    }
    void TearDown() override { folder_.Remove(); }
    RunResult Run(const std::string& options) {
        // Error output is merged in, so an empty result means that neither stream printed
        // anything.
        return RunCommand(Quote(gTool) + " " + options + " " + Quote(folder_.path().string()) +
                          " 2>&1");
    }
    TempFolder folder_;
};

TEST_F(VelmoraCheckTest, SoundFolderPasses) {
    RunResult r = Run("");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.lines.empty());
}

TEST_F(VelmoraCheckTest, ProblemsAreNamedAndRepaired) {
    WriteFile(folder_.path() / "items.DIR", Ints({0, 2, 0, 1}));  // out of order
    WriteFile(folder_.path() / "stock.lock", " ");                // left by an ended process
    // Two bytes follow the 10-byte record, too few for a second one.
    WriteFile(folder_.path() / "stock.FD", Rec("S", "one") + "xy");
    RunResult r = Run("");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.lines, (std::vector<std::string>{
                           "items (table 1), record 1, key 1: the key list is out of order at the "
                           "record",
                           "stock (table 2): lock file left by a process that no longer runs",
                           "stock (table 2): the data file ends in a piece of a record"}));
    r = Run("--repair");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.lines.back(), "stock (table 2): repaired");
    // A second plain run proves that the repair lasted on disk.
    r = Run("");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.lines.empty());
    // Sixteen bytes are the four integers of the sound index; anything after them is not compared.
    EXPECT_EQ(ReadFile(folder_.path() / "items.DIR").substr(0, 16), Ints({0, 2, 1, 0}));
    // The repair drops the two loose bytes and keeps the whole record.
    EXPECT_EQ(ReadFile(folder_.path() / "stock.FD"), Rec("S", "one"));
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "stock.lock"));
}

TEST_F(VelmoraCheckTest, BadCommandLinesAndMissingDictionaries) {
    EXPECT_EQ(RunCommand(Quote(gTool) + " 2>/dev/null").exitCode, 2);
    EXPECT_EQ(
        RunCommand(Quote(gTool) + " --apname ZZ " + Quote(folder_.path().string()) + " 2>/dev/null")
            .exitCode,
        2);
}

}  // namespace
