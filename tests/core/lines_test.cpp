// lines_test.cpp - keyed line loading by line kind, joining queued lines, parameter sets
// and the look-up of names in folder lists.
#include "core/lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core.h"
#include "core/reset.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "support/str_text.h"
#include "support/temp_folder.h"

namespace {

// Runs line loading against small files written into a temporary folder that is made and entered
// after the runtime reset. Loaded lines land in AREA_LINEQUEUE, where Queue() reads them back or
// JoinLines turns them into one text; parameter sets end up stacked in AREA_PARAMSETS. The queue
// is shared state, so a test has to drain it before the next load if it wants to compare only new
// lines.
class LinesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RuntimeReset(), 0);
        ASSERT_TRUE(folder_.Make("lines_test_"));
        folder_.Enter();
    }
    void TearDown() override { folder_.Remove(); }
    // Drains by count, not by text, so an empty line is returned as an entry too. Each text is
    // copied out before AreaPop drops its slot.
    std::vector<std::string> Queue() {
        std::vector<std::string> lines;
        while (AreaCount(AREA_LINEQUEUE) > 0) {
            lines.push_back(S(AreaTop(AREA_LINEQUEUE)));
            AreaPop(AREA_LINEQUEUE);
        }
        return lines;
    }
    TempFolder folder_;
};

// One row of the table; an empty taken list stands for "no line matched", which the loop expects
// as kNotFound, not as 0.
struct KindCase {
    u16 kind;
    std::string content;
    const char* key;
    std::vector<std::string> taken;
};

TEST_F(LinesTest, EachLineKindFindsItsKeyAndData) {
    // Mixes both line endings, a blank-padded key and a line that holds just its key. Key "3"
    // therefore takes three lines, the last one as an empty text.
    const std::string keyed = "03 ACCEPT_PRC%=5\r\n04 OTHER=1\r\n 3 BLANKKEY=2\n3\n";
    // In the kind 3 rows the first four characters form the key: " 25 " reads as "0250" and
    // matches "250", while "25  " reads as "2500" and does not.
    const KindCase cases[] = {
        {0, "a\r\nb\n", "0", {"a", "b"}},
        {0, "a\r\nb\n", "", {"a", "b"}},
        {0, "a\nb\n", "3", {}},
        {1, keyed, "3", {"ACCEPT_PRC%=5", "BLANKKEY=2", ""}},
        {1, keyed, "4", {"OTHER=1"}},
        {1, keyed, "5", {}},
        {2, "A03 TEXT;\nA04 NO;\n", "3", {" TEXT"}},
        {3, "0250 Title\n0025 Other\n2500 x\n", "250", {"Title"}},
        {3, " 25  Late\n25   Early\n", "250", {"Late"}},  // blanks in a key read as "0"
        {6, "   12 x\n  12  y\n", "12", {"   12 x"}},
        {4, "07Text\n08Else\n", "7", {"Text"}},
        {5, "x\ny\n", "0", {"x", "y"}},
        {6, "00012 whole\n00013 not\n", "12", {"00012 whole"}},
        {9, "kept\n", "0", {"kept"}},  // unknown kinds read as kind 0
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " key '" + c.key + "'");
        WriteFile("DEF.PPN", c.content);
        u16 count = LoadLines(StrLit("DEF.PPN"), c.kind, StrFromC(c.key), AREA_LINEQUEUE);
        EXPECT_EQ(count, c.taken.empty() ? kNotFound : c.taken.size());
        EXPECT_EQ(Queue(), c.taken);
    }
}

TEST_F(LinesTest, MissingFileTakesNothing) {
    EXPECT_EQ(LoadLines(StrLit("NOSUCH.PPN"), 1, StrLit("3"), AREA_LINEQUEUE), kNotFound);
    EXPECT_EQ(AreaCount(AREA_LINEQUEUE), 0);
}

TEST_F(LinesTest, BareNameIsLookedUpInTheApplicationFolders) {
    WriteFile("second/MENU.PPN", "01 FOUND\n");
    // The test creates no folder "first", so the search must go on past it to reach "second".
    ASSERT_EQ(AreaSet(AREA_ENV, ENV_APPFOLDER, StrLit("first,second")), 0);
    EXPECT_EQ(LoadLines(StrLit("MENU.PPN"), 1, StrLit("1"), AREA_LINEQUEUE), 1);
    EXPECT_EQ(Queue(), std::vector<std::string>{"FOUND"});
}

TEST_F(LinesTest, JoinLinesTakesFromTheHeadOfTheQueue) {
    for (const char* line : {"A=1", "", "B=2", "C=3"}) AreaPush(AREA_LINEQUEUE, StrFromC(line));
    // The count of 3 includes the empty line: "A=1", "" and "B=2" are taken and "C=3" stays
    // queued.
    EXPECT_EQ(S(JoinLines(3, StrLit(":"))), "A=1:B=2");  // empty lines add no separator
    EXPECT_EQ(Queue(), std::vector<std::string>{"C=3"});
    EXPECT_EQ(S(JoinLines(2, StrLit(":"))), "");  // an empty queue joins to nothing
}

TEST_F(LinesTest, ParameterSetsStackUp) {
    WriteFile("PED.PPN", "03 ACCEPT_PRC%=5\n03 WINNAME$=ORDERS\n04 DEVICE$=LPT1\n");
    EXPECT_EQ(S(CurrentParameterSet()), "");
    EXPECT_EQ(PushParameterSet(StrLit("PED.PPN"), 1, StrLit("3")), 0);
    EXPECT_EQ(S(CurrentParameterSet()), "ACCEPT_PRC%=5:WINNAME$=ORDERS");
    EXPECT_EQ(PushParameterSet(StrLit("PED.PPN"), 1, StrLit("4")), 0);
    EXPECT_EQ(S(CurrentParameterSet()), "DEVICE$=LPT1");

    // A key without lines pushes nothing, so a caller that pops afterwards would remove an older
    // set. PushParameterSetOrEmpty pushes an empty set instead, which keeps pushes and pops
    // paired.
    EXPECT_EQ(PushParameterSet(StrLit("PED.PPN"), 1, StrLit("9")), kNotFound);
    EXPECT_EQ(AreaCount(AREA_PARAMSETS), 2);  // nothing pushed
    EXPECT_EQ(PushParameterSetOrEmpty(StrLit("PED.PPN"), 1, StrLit("9")), 0);
    EXPECT_EQ(AreaCount(AREA_PARAMSETS), 3);
    EXPECT_EQ(S(CurrentParameterSet()), "");

    // These two pops remove the empty set and the DEVICE$ set, which uncovers the first one again.
    PopParameterSet();
    PopParameterSet();
    EXPECT_EQ(S(CurrentParameterSet()), "ACCEPT_PRC%=5:WINNAME$=ORDERS");
    PopParameterSet();
    PopParameterSet();  // popping an empty stack is harmless
    EXPECT_EQ(AreaCount(AREA_PARAMSETS), 0);
    EXPECT_EQ(AreaCount(AREA_LINEQUEUE), 0);  // the queue was consumed
}

TEST_F(LinesTest, FindInFoldersTriesTheNameThenEachFolder) {
    WriteFile("HERE.DAT", "x");
    WriteFile("b/THERE.DAT", "x");
    // The same name exists in b and c, so the order of the folder list alone decides which one is
    // found.
    WriteFile("c/THERE.DAT", "x");
    EXPECT_EQ(S(FindInFolders(StrLit("a,b,c"), StrLit("HERE.DAT"))), "HERE.DAT");
    EXPECT_EQ(S(FindInFolders(StrLit("a,b,c"), StrLit("THERE.DAT"))), "b\\THERE.DAT");
    EXPECT_EQ(S(FindInFolders(StrLit("c,b"), StrLit("THERE.DAT"))), "c\\THERE.DAT");
    EXPECT_EQ(S(FindInFolders(StrLit("a"), StrLit("NONE.DAT"))), "");
    EXPECT_EQ(S(FindInFolders(StrLit(""), StrLit(""))), "");
}

}  // namespace
