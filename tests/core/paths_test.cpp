// paths_test.cpp - Windows path texts: slashes outside quotes, joining, extensions, the
// drive/folder/name/extension parts and the file-kind extensions.
#include <gtest/gtest.h>

#include <string>

#include "core/core.h"
#include "core/files.h"
#include "core/reset.h"
#include "core/tempstack.h"
#include "support/str_text.h"

namespace {

// Checks how Windows path texts are converted, joined, split and given extensions, using literal
// texts and creating no files. Most tests run a table of inputs and compare each result as a
// string. Results are left on the temp stack, so every test starts from a reset runtime. An
// undefined input stays undefined and is not treated as an empty path.
class PathsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(RuntimeReset(), 0); }
};

// Both kinds of quote protect the slashes inside them, and a quote that is never closed protects
// the rest of the text.
TEST_F(PathsTest, SlashesOutsideQuotes) {
    struct Case {
        std::string in, out;
    } cases[] = {{"a/b/c", "a\\b\\c"},         {"C:/APP\\X.DAT", "C:\\APP\\X.DAT"},
                 {"'a/b'/c", "'a/b'\\c"},      {"\"x/y\"/z", "\"x/y\"\\z"},
                 {"'open/rest", "'open/rest"}, {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(S(PathSlashes(V(c.in))), c.out) << c.in;
    EXPECT_FALSE(PathSlashes(StrUndefined(163)).defined());
}

// One backslash stands at the joint even if either side already brings it. An empty side adds
// none, so the other side comes back alone.
TEST_F(PathsTest, Join) {
    struct Case {
        std::string dir, name, out;
    } cases[] = {{"C:\\APP", "X.DAT", "C:\\APP\\X.DAT"},
                 {"", "X.DAT", "X.DAT"},
                 {"C:", "X", "C:\\X"},
                 {"C:\\APP\\", "X.DAT", "C:\\APP\\X.DAT"},
                 {"C:\\APP", "\\X.DAT", "C:\\APP\\X.DAT"},
                 {"C:\\APP", "", "C:\\APP"},
                 {"data/sub", "f/g.txt", "data\\sub\\f\\g.txt"}};
    for (const Case& c : cases) EXPECT_EQ(S(PathJoin(V(c.dir), V(c.name))), c.out) << c.dir;
    // An undefined value carries its status code in length, and the join hands that code on.
    EXPECT_EQ(PathJoin(StrUndefined(164), StrLit("X")).length, 164);
    TempMarkT mark = TempMark();
    // Both sides need their slashes converted, yet only the joined result may remain on the temp
    // stack.
    PathJoin(StrLit("a/b"), StrLit("c/d"));
    EXPECT_EQ(TempMark(), mark + 1);  // one result above the mark
}

TEST_F(PathsTest, AddExt) {
    EXPECT_EQ(S(PathAddExt(StrLit("FILE"), StrLit("DAT"))), "FILE.DAT");
    EXPECT_EQ(S(PathAddExt(StrLit("FILE"), StrLit(""))), "FILE");
    EXPECT_EQ(S(PathAddExt(StrLit(""), StrLit("DAT"))), "DAT");
}

// The parts add up as bits: 1 drive, 2 folder, 4 name, 8 extension. Separators appear only between
// chosen parts, so 12 gives "FILE.DAT" but 8 gives "DAT" and 3 ends without a backslash. The
// extension starts at the last dot after the last backslash: "ARCH.TAR.GZ" has the name
// "ARCH.TAR", and "A.B\C" has no extension.
TEST_F(PathsTest, Parts) {
    struct Case {
        std::string path;
        u16 parts;
        std::string out;
    } cases[] = {
        {"C:\\APP\\DATA\\FILE.DAT", 3, "C:\\APP\\DATA"},
        {"C:\\APP\\DATA\\FILE.DAT", 4, "FILE"},
        {"C:\\APP\\DATA\\FILE.DAT", 8, "DAT"},
        {"C:\\APP\\DATA\\FILE.DAT", 7, "C:\\APP\\DATA\\FILE"},
        {"C:\\APP\\DATA\\FILE.DAT", 15, "C:\\APP\\DATA\\FILE.DAT"},
        {"C:\\APP\\DATA\\FILE.DAT", 1, "C:"},
        {"C:\\APP\\DATA\\FILE.DAT", 2, "\\APP\\DATA"},
        {"C:\\APP\\DATA\\FILE.DAT", 12, "FILE.DAT"},
        {"A.B\\C", 8, ""},
        {"A.B\\C", 15, "A.B\\C"},
        {"C:FILE.DAT", 5, "C:FILE"},
        {"C:\\X.DAT", 7, "C:\\X"},
        {"C:\\X.DAT", 3, "C:"},
        {"\\X.DAT", 6, "\\X"},
        {"C:/APP/F.TXT", 6, "\\APP\\F"},
        {"NAME", 15, "NAME"},
        {"NAME.", 15, "NAME."},
        {"ARCH.TAR.GZ", 4, "ARCH.TAR"},
        {"", 15, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S(PathPart(V(c.path), c.parts)), c.out) << c.path << " parts " << c.parts;
    }
}

TEST_F(PathsTest, FileKindExtensions) {
    const char* upper[] = {"", "", "FD", "DIR", "NDX", "TMP", "TXT", ""};
    for (u16 kind = 0; kind < 8; ++kind) EXPECT_EQ(S(FileKindExt(kind)), upper[kind]) << kind;
    // Adding 128 to a kind selects the lower-case form; kind 3 becomes 131 and gives "dir".
    EXPECT_EQ(S(FileKindExt(128 | 3)), "dir");
    EXPECT_EQ(S(FileKindExt(128 | 6)), "txt");
}

}  // namespace
