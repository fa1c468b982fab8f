// linetable_test.cpp - the document line table: column layout, cells and appended rows,
// trimming, modes and the limits that keep every access inside the row block.
#include "maint/linetable.h"

#include <gtest/gtest.h>

#include <string>

#include "core/memblock.h"
#include "core/registers.h"
#include "core/reset.h"
#include "core/status_codes.h"
#include "expr/variables.h"
#include "support/str_text.h"

namespace {

class LineTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RuntimeReset(), 0);
        ASSERT_EQ(VariablesInit(), 0);
    }
    // Some tests have already freed the table themselves, so a second LineTableFree on it has to
    // be harmless.
    void TearDown() override { LineTableFree(table_); }

    // Three columns of widths 4, 10 and 6.
    void Make(u16 maxRows = 0) {
        // A maxRows of 0 selects kLineDefaultRows. The column count is fixed here, and the row
        // block exists only once the last of the three columns has been added.
        table_ = LineTableMake(3, maxRows, LINE_MODE_DOCUMENT);
        ASSERT_EQ(LineAddColumn(table_, 4, 0), 0);
        ASSERT_EQ(LineAddColumn(table_, 10, 7), 0);
        ASSERT_EQ(LineAddColumn(table_, 6, 0), 0);
    }
    std::string Cell(i32 row, u16 column) { return S(LineCell(table_, row, column)); }

    LineTable table_;
};

// Each offset is the sum of the widths before it: 0, 4, then 4 + 10 = 14. A fourth column is
// refused, and its error stays in the table's status while the row width remains 20.
TEST_F(LineTableTest, ColumnsLayOutEndToEndAndOneTooManyIsKept) {
    Make();
    EXPECT_EQ(table_.rowWidth, 20);
    EXPECT_EQ(table_.columnOffsets[0], 0);
    EXPECT_EQ(table_.columnOffsets[1], 4);
    EXPECT_EQ(table_.columnOffsets[2], 14);
    EXPECT_EQ(table_.columnAttributes[1], 7);
    EXPECT_EQ(table_.maxRows, kLineDefaultRows);
    ASSERT_NE(table_.rows, nullptr);
    EXPECT_EQ(LineAddColumn(table_, 2, 0), DATAOUTBOUND);
    EXPECT_EQ(table_.status, DATAOUTBOUND);
    EXPECT_EQ(table_.rowWidth, 20);
}

TEST_F(LineTableTest, RowBlockOfSixtyFourKilobytesIsRefused) {
    table_ = LineTableMake(2, 1000, LINE_MODE_DOCUMENT);
    ASSERT_EQ(LineAddColumn(table_, 30, 0), 0);
    // The size is known only with the last column, so the refusal comes here: 66,000 bytes exceed
    // 65,536, while the first column alone needed 30,000.
    EXPECT_EQ(LineAddColumn(table_, 36, 0), MEMORYALLOCERR);  // 1000 x 66 bytes
    EXPECT_EQ(table_.rows, nullptr);
    EXPECT_EQ(LineCellSet(table_, 1, 1, V("x")), MEMORYALLOCERR);
}

TEST_F(LineTableTest, WritingRowFiveAppendsBlankRowsAndReadsStayInsideRowsInUse) {
    Make();
    ASSERT_EQ(LineCellSet(table_, 5, 2, V("Tea")), 0);
    EXPECT_EQ(table_.rowsInUse, 5);
    EXPECT_EQ(WordGet(SV_LLST), 5);
    EXPECT_EQ(Cell(5, 2), "Tea       ");
    EXPECT_EQ(Cell(3, 2), std::string(10, ' '));
    // A row past those in use reads as empty text, whereas the skipped row 3 reads as ten blanks;
    // columns 0 and 4 lie outside 1 to 3 and read as empty too.
    EXPECT_EQ(Cell(6, 2), "");
    EXPECT_EQ(Cell(5, 0), "");
    EXPECT_EQ(Cell(5, 4), "");
    table_.currentRow = 5;
    EXPECT_EQ(Cell(kLineCurrentRow, 2), "Tea       ");
    EXPECT_EQ(S(LineRow(table_)), "    Tea             ");
    // A longer text is cut to the column.
    ASSERT_EQ(LineCellSet(table_, kLineCurrentRow, 1, V("123456")), 0);
    EXPECT_EQ(Cell(5, 1), "1234");
}

TEST_F(LineTableTest, WritesOutsideTheTableGive168AndChangeNothing) {
    Make(8);
    ASSERT_EQ(LineCellSet(table_, 2, 1, V("ab")), 0);
    struct Case {
        i32 row;
        // With 8 rows and 3 columns, each case breaks one bound; kLineCurrentRow is refused as
        // well, since no current row has been set yet.
        u16 column;
    } cases[] = {{0, 1}, {1, 0}, {9, 1}, {1, 4}, {kLineCurrentRow, 1}, {70000, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(LineCellSet(table_, c.row, c.column, V("zz")), DATAOUTBOUND)
            << c.row << "," << c.column;
    }
    EXPECT_EQ(table_.rowsInUse, 2);
    EXPECT_EQ(Cell(2, 1), "ab  ");
    // A max rows raised past the block (the caller's own setting) is still kept inside it.
    table_.maxRows = 50;
    // The block was sized for 8 rows of 20 bytes, so row 9 would begin at byte 160, just past its
    // end, whatever maxRows says now.
    EXPECT_EQ(LineCellSet(table_, 9, 1, V("zz")), DATAOUTBOUND);
    table_.currentRow = 40;
    EXPECT_EQ(S(LineRow(table_)), "");
}

// Trimming works from the end and stops at the first row with text: rows 5 and 4 go, row 3 holds
// "x", and the blank rows 1 and 2 before it stay. The current row is set to the last one left.
TEST_F(LineTableTest, TrimDropsTrailingBlankRowsButKeepsOne) {
    Make();
    ASSERT_EQ(LineCellSet(table_, 3, 3, V("x")), 0);
    ASSERT_EQ(LineCellSet(table_, 5, 3, V("\t")), 0);  // tabs count as blank
    LineTrim(table_);
    EXPECT_EQ(table_.rowsInUse, 3);
    EXPECT_EQ(table_.currentRow, 3);

    // Make overwrites table_, so the old blocks must be released first or nothing would refer to
    // them any more.
    LineTableFree(table_);
    Make();
    // Even an empty text appends rows 1 to 4, all blank, which is the case where trimming must
    // leave one row.
    ASSERT_EQ(LineCellSet(table_, 4, 1, V("")), 0);
    LineTrim(table_);
    EXPECT_EQ(table_.rowsInUse, 1);
    EXPECT_EQ(table_.currentRow, 1);

    LineTableFree(table_);
    Make();
    LineTrim(table_);  // no rows at all
    EXPECT_EQ(table_.rowsInUse, 0);
    EXPECT_EQ(table_.currentRow, 0);
}

// Case and surrounding quotes do not matter, and an unknown word, an empty text or an undefined
// value falls back to document mode.
TEST_F(LineTableTest, ModeWords) {
    struct Case {
        const char* text;
        u8 mode;
    } cases[] = {
        {"ALONE", 1}, {"DOCUMENT", 2}, {"NAVIGATION", 4}, {"navigation", 4}, {"'NAVIGATION'", 4},
        {"LIST", 2},  {"", 2}};
    for (const Case& c : cases) EXPECT_EQ(LineModeOf(V(c.text)), c.mode) << c.text;
    EXPECT_EQ(LineModeOf(StrUndefined(163)), LINE_MODE_DOCUMENT);
}

TEST_F(LineTableTest, FreeReleasesBothBlocks) {
    // Counted before Make, so that the difference is exactly what the table itself allocates.
    u16 before = BlockLiveCount();
    Make();
    EXPECT_EQ(BlockLiveCount(), before + 2);
    LineTableFree(table_);
    EXPECT_EQ(BlockLiveCount(), before);
    EXPECT_EQ(table_.rows, nullptr);
    EXPECT_EQ(S(LineCell(table_, 1, 1)), "");
}

}  // namespace
