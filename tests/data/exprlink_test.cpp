// exprlink_test.cpp - field references name{file} in expressions read and assign through the
// record copies of the data-file engine, with the compatibility forms of stored values.
#include "data/exprlink.h"

#include "data_fixture.h"
#include "expr/evaluate.h"
#include "expr/variables.h"

namespace {

// Expressions reach table fields here through the working copy of a record, which tests fill with
// RecordPut or an assignment and read back. Tables must be defined, given keys and opened before a
// reference can work.
class ExprLinkTest : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        ASSERT_EQ(VariablesInit(), 0);
        DataRegisterWithExpr();
    }
    static std::string Eval(const char* text) { return S(EvaluateString(V(text))); }
};

TEST_F(ExprLinkTest, ReferencesReadAndAssignTheWorkingRecord) {
    DefineItems();
    ASSERT_EQ(DictAddFile(2, V("counts"), V("")), 0);
    ASSERT_EQ(DictAddField(V("QTY"), 5, 'N'), 0);
    ASSERT_EQ(DictAddField(V("WHEN"), 6, 'F'), 0);
    ASSERT_EQ(DictDefaultKeys(2), 0);
    ASSERT_EQ(DatOpen(1, 0), RESULT_END);
    ASSERT_EQ(DatOpen(2, 0), RESULT_END);

    // The assignment yields the unpadded value, while the record holds it padded to 9 characters.
    EXPECT_EQ(Eval("NAME{items}='pen'"), "pen");
    EXPECT_EQ(Work(1).substr(1), "pen      ");
    EXPECT_EQ(Eval("NAME{1}"), "pen      ");
    EXPECT_EQ(Eval("{items}"), "1");
    EXPECT_EQ(StrStatus(EvaluateString(V("NAME{7}"))), FILEOUTBOUND);

    ASSERT_EQ(RecordPut(2, COPY_WORK, V("D16  ")), 0);  // a disguised number
    // The stored D marks a number to be combined with 0x55: 16 becomes 69.
    EXPECT_EQ(S(FieldRead(2, 1)), std::to_string(16 ^ 0x55));
    ASSERT_EQ(RecordPut(2, COPY_WORK, V("     A5 1 1")), 0);
    EXPECT_EQ(S(FieldRead(2, 2)), "A5 1 1");
    WordSet(SV_COMPAT, 4);  // compact six-character dates
    // A stands for the decade 200x and blanks count as zeros, so A5 1 1 reads as 20050101.
    EXPECT_EQ(S(FieldRead(2, 2)), "20050101");
    ASSERT_EQ(RecordPut(2, COPY_WORK, V("     991231")), 0);
    EXPECT_EQ(S(FieldRead(2, 2)), "19991231");
    // Writing converts the other way: year 05 is stored as A5.
    ASSERT_EQ(FieldPut(2, 2, V("051231")), 0);
    EXPECT_EQ(S(FieldGet(2, 2, COPY_WORK)), "A51231");
    ASSERT_EQ(FieldPut(2, 2, V("")), 0);
    EXPECT_EQ(S(FieldGet(2, 2, COPY_WORK)), "      ");
}

}  // namespace
