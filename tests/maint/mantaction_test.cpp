// mantaction_test.cpp - MantAction on a table without a screen: saves only of changed records
// before a move, insertion of a record that was never read, deletion that shows the next
// record, and refused saves that keep the record where it is.
#include "data/record_commands.h"
#include "maint/documents.h"
#include "maint/mant.h"
#include "maint_fixture.h"

namespace {

class MantActionTest : public MaintTest {
  protected:
    void SetUp() override {
        MaintTest::SetUp();
        OpenAll();
        for (const char* code : {"A", "B", "C"}) {
            NewRecord(kItems, {{"CODE", code}, {"GROUP", "01"}, {"STOCK", "1"}});
            ASSERT_EQ(MantSave(ActionCodeOf(CMD_INS), kItems, V(""), V("")), 0);
        }
    }
    static StatusCode Do(u16 command) { return MantAction(kItems, ActionCodeOf(command)); }
    static std::string Code() { return Get(kItems, "CODE"); }
};

TEST_F(MantActionTest, BrowsingSavesOnlyAChangedRecord) {
    ASSERT_EQ(Do(CMD_TOP), RESULT_FOUND);
    EXPECT_EQ(Code(), "A");
    std::string data = ReadFile("items.FD");
    ASSERT_EQ(Do(CMD_NXT), RESULT_FOUND);
    EXPECT_EQ(Code(), "B");
    EXPECT_EQ(ReadFile("items.FD"), data);  // nothing changed, nothing written
    EXPECT_EQ(WordGet(SV_IER), RESULT_FOUND);

    Put(kItems, {{"NAME", "Bread"}});
    ASSERT_EQ(Do(CMD_NXT), RESULT_FOUND);  // B is rewritten before the move
    EXPECT_EQ(Code(), "C");
    ASSERT_EQ(Do(CMD_PRV), RESULT_FOUND);
    EXPECT_EQ(Get(kItems, "NAME"), "Bread");

    // The ends: next past the last gives 2, previous before the first stays on it.
    ASSERT_EQ(Do(CMD_BOT), RESULT_FOUND);
    EXPECT_EQ(Do(CMD_NXT), RESULT_END);
    ASSERT_EQ(Do(CMD_TOP), RESULT_FOUND);
    EXPECT_EQ(Do(CMD_PRV), RESULT_NOTFOUND);
    EXPECT_EQ(Code(), "A");
    EXPECT_EQ(MantAction(kItems, 0), RESULT_NOTFOUND);  // RLD: the last result
}

TEST_F(MantActionTest, ARecordNeverReadIsInsertedAndSaveKeepsItCurrent) {
    ASSERT_EQ(Do(CMD_NEW), RESULT_NEW);
    Put(kItems, {{"CODE", "BB"}, {"GROUP", "02"}});
    ASSERT_EQ(Do(CMD_SVE), RESULT_FOUND);  // a rewrite of nothing read becomes an insertion
    EXPECT_EQ(DatRecordCount(kItems), 4u);
    EXPECT_FALSE(RecordChanged(kItems));
    ASSERT_EQ(Do(CMD_NXT), RESULT_FOUND);
    EXPECT_EQ(Code(), "C");

    // A blank new record is not saved; deleting it is refused with 5.
    ASSERT_EQ(Do(CMD_NEW), RESULT_NEW);
    EXPECT_EQ(Do(CMD_SVE), RESULT_FOUND);
    EXPECT_EQ(DatRecordCount(kItems), 4u);
    EXPECT_EQ(Do(CMD_DEL), 5);
}

TEST_F(MantActionTest, DeletionShowsTheRecordThatFollowed) {
    ASSERT_EQ(Find(kItems, "B"), RESULT_FOUND);
    ASSERT_EQ(Do(CMD_DEL), RESULT_FOUND);
    EXPECT_EQ(Code(), "C");
    EXPECT_EQ(DatRecordCount(kItems), 2u);
    ASSERT_EQ(Do(CMD_DEL), RESULT_END);  // the last one: nothing follows
    ASSERT_EQ(Do(CMD_TOP), RESULT_FOUND);
    EXPECT_EQ(Code(), "A");
}

TEST_F(MantActionTest, ARefusedSaveDoesNotMove) {
    ASSERT_EQ(Find(kItems, "B"), RESULT_FOUND);
    Put(kItems, {{"CODE", "A"}});  // B's key changed into A's, then saved as new
    EXPECT_EQ(Do(CMD_INS), 5);
    EXPECT_EQ(Code(), "A");
    EXPECT_EQ(DatRecordNumber(kItems), 1u);  // still on B's record
    EXPECT_EQ(DatRecordCount(kItems), 3u);
}

}  // namespace
