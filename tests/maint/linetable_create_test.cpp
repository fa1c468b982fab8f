// linetable_create_test.cpp - the columns of LineTableCreate: the current screen's fields,
// then field names, field references and expressions, with attributes for the fields of the
// current data file and the mode from MODE$.
#include "maint/linetable.h"
#include "maint_fixture.h"
#include "screen/screen.h"

namespace {

// LineTableCreate reads the current screen and the current table, so SetUp has to have both in
// place before a test creates its table.
class LineTableCreateTest : public MaintTest {
  protected:
    void SetUp() override {
        MaintTest::SetUp();
        OpenAll();  // SALES is the current table
        ScreenField fields[3];
        fields[0] = Field(kSales, DictFieldByName(kSales, V("CODE")), 4, 'A');
        fields[1] = Field(kSales, DictFieldByName(kSales, V("QTY")), 3, 'N');
        // Table 0 and field 0 tie this field to no data file, so its column is expected with width
        // 8 and attribute 0.
        fields[2] = Field(0, 0, 8, 'A');
        ScreenDefinition partial;
        partial.fieldCount = 3;
        partial.params = V(params_);
        ASSERT_EQ(ScreenBuild(partial, fields, V("LINES")), 0);
        ASSERT_EQ(ScreenNewInstance(), 0);
    }
    void TearDown() override {
        // The table and the screen go first, because the base TearDown resets the runtime they
        // were made in.
        LineTableFree(table_);
        ScreenClose(-1);
        MaintTest::TearDown();
    }
    static ScreenField Field(u16 file, u16 fileField, u16 width, char type) {
        ScreenField f;
        f.file = static_cast<u8>(file);
        f.fileField = fileField;
        f.storageWidth = f.editWidth = f.displayWidth = width;
        f.type = type;
        f.row = 1;
        f.column = 1;
        return f;
    }

    std::string params_ = "FD$=\"_CODE$,_QTY#,_NOTE$\":MODE$=NAVIGATION";
    LineTable table_;
};

TEST_F(LineTableCreateTest, ScreenFieldsThenSpecifications) {
    table_ = LineTableCreate(1, 2, V("_NOTE$, ACCOUNT{SALES}, CODE{ITEMS}, 'abc'+'de'"), 0);
    ASSERT_EQ(table_.status, 0);
    ASSERT_EQ(table_.columnCount, 6);
    // The first two screen fields give 4 and 3, _NOTE$ 8, ACCOUNT 10, CODE of ITEMS 4 and the text
    // 'abcde' 5, which add up to the row width of 34.
    const u16 widths[] = {4, 3, 8, 10, 4, 5};
    const u16 attributes[] = {4, 5, 0, 3, 0, 0};  // fields of SALES, the current table
    for (u16 c = 0; c < 6; ++c) {
        EXPECT_EQ(table_.columnWidths[c], widths[c]) << c;
        EXPECT_EQ(table_.columnAttributes[c], attributes[c]) << c;
    }
    EXPECT_EQ(table_.rowWidth, 34);
    EXPECT_EQ(table_.maxRows, kLineDefaultRows);
    EXPECT_EQ(table_.mode, LINE_MODE_NAVIGATION);
    EXPECT_NE(table_.rows, nullptr);
}

// All three screen fields become columns before the unfinished expression fails; the table then
// keeps that error, has no row block, and hands the same status to a later cell write.
TEST_F(LineTableCreateTest, AFailingColumnStopsTheTable) {
    table_ = LineTableCreate(1, 3, V("(1+"), 12);
    EXPECT_GE(table_.status, USERCANCELED);
    EXPECT_EQ(table_.columnsAdded, 3);
    EXPECT_EQ(table_.rows, nullptr);
    EXPECT_EQ(LineCellSet(table_, 1, 1, V("x")), table_.status);
}

}  // namespace
