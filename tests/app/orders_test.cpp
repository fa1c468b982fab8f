// orders_test.cpp - the open orders of register 11 (labels, accounts, totals, closing) and the
// open-orders file: its exact record format, the rewrite after a change, files cut or damaged.
#include "app/orders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/order_entry.h"
#include "app/session.h"
#include "core/files.h"
#include "core/registers.h"
#include "core/reset.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/tempstack.h"
#include "expr/evaluate.h"
#include "expr/variables.h"
#include "support/str_text.h"
#include "support/temp_folder.h"

namespace {

// An order as the line-entry screen makes it: quantity (4), name (10), code (4), price (7);
// `maxRows` line rows and the header row, whose column 2 holds the label.
struct Line {
    std::string quantity, name, code, price;
};

class OrdersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RuntimeReset(), 0);
        ASSERT_EQ(VariablesInit(), 0);
        ASSERT_TRUE(folder_.Make("velmora-orders-"));
        folder_.Enter();
    }
    void TearDown() override {
        FileFailWritesAfter(0);
        OrdersFreeAll();
        RuntimeReset();
        folder_.Remove();
    }

    static u16 AddOrder(const std::string& label, const std::vector<Line>& lines, u16 maxRows = 5) {
        LineTable t = LineTableMake(4, static_cast<u16>(maxRows + 1), LINE_MODE_DOCUMENT);
        const u16 widths[4] = {4, 10, 4, 7};
        for (u16 w : widths) EXPECT_EQ(LineAddColumn(t, w, 0), 0);
        t.maxRows = maxRows;
        EXPECT_EQ(OrderHeaderCellSet(t, kLabelColumn, V(label)), 0);
        for (size_t i = 0; i < lines.size(); ++i) {
            i32 r = static_cast<i32>(i + 1);
            EXPECT_EQ(LineCellSet(t, r, 1, V(lines[i].quantity)), 0);
            EXPECT_EQ(LineCellSet(t, r, 2, V(lines[i].name)), 0);
            EXPECT_EQ(LineCellSet(t, r, 3, V(lines[i].code)), 0);
            EXPECT_EQ(LineCellSet(t, r, 4, V(lines[i].price)), 0);
        }
        t.currentRow = static_cast<u16>(lines.size());
        return OrderAppend(t);
    }
    static std::string Labels() {
        TempScope scope;
        return S(OrderLabels());
    }
    static std::string Cell(u16 order, i32 row, u16 column) {
        TempScope scope;
        return S(LineCell(*OrderAt(order), row, column));
    }
    static std::string Fixed(const char* name) {
        TempScope scope;
        return S(EvaluateString(V(name)));
    }

    TempFolder folder_;
};

// Little-endian 16-bit words.
std::string W(u16 v) {
    return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
}

TEST_F(OrdersTest, RecordHasTheFileFormatByteForByte) {
    AddOrder("Mesa 2", {{"2", "Cortado", "0102", "1.30"}}, 1);
    ASSERT_EQ(OrdersWrite(), 0);
    // Counters: N 4, W 25, R 1, current row 1, rows in use 1, mode 2 (DOCUMENT).
    std::string header = std::string(12, '\0') + W(4) + W(25) + std::string(4, '\0') + W(1) + W(1) +
                         W(1) + std::string(8, '\0') + '\x02' + '\0';
    std::string arrays =
        W(0) + W(4) + W(14) + W(18) + W(4) + W(10) + W(4) + W(7) + std::string(8, '\0');
    std::string rows =
        "2   Cortado   01021.30   "
        "    Mesa 2               ";
    EXPECT_EQ(ReadFile(kSessionFile), header + arrays + rows);
    EXPECT_FALSE(std::filesystem::exists(kSessionFileNew));
}

TEST_F(OrdersTest, ThreeOrdersReadBackWithTheirLabelsAndLines) {
    AddOrder("Mesa 1", {{"2", "Croissant", "0401", "1.40"}, {"1", "Cortado", "0102", "1.30"}});
    AddOrder("", {});
    AddOrder("Terraza 2", {{"3", "Limonada", "0302", "2.50"}});
    OrderAt(2)->mode = LINE_MODE_NAVIGATION;
    ASSERT_EQ(OrdersWrite(), 0);
    std::string written = ReadFile(kSessionFile);
    OrdersFreeAll();
    ASSERT_EQ(OrderCount(), 0);

    ASSERT_EQ(LoadOrders(), 0);
    ASSERT_EQ(OrderCount(), 3);
    EXPECT_EQ(Labels(), "Mesa 1,2,Terraza 2");  // an empty label is the order's number
    EXPECT_EQ(Cell(0, 2, 2), "Cortado   ");
    EXPECT_EQ(Cell(2, 1, 4), "2.50   ");
    EXPECT_EQ(OrderAt(0)->rowsInUse, 2);
    EXPECT_EQ(OrderAt(0)->currentRow, 2);
    EXPECT_EQ(OrderAt(0)->maxRows, 5);
    EXPECT_EQ(OrderAt(1)->rowsInUse, 0);
    EXPECT_EQ(OrderAt(2)->mode, LINE_MODE_NAVIGATION);
    // A line can still be added up to the last line row, not into the header row.
    EXPECT_EQ(LineCellSet(*OrderAt(1), 5, 1, V("1")), 0);
    EXPECT_EQ(LineCellSet(*OrderAt(1), 6, 1, V("1")), DATAOUTBOUND);
    ASSERT_EQ(LineCellSet(*OrderAt(1), 5, 1, V("")), 0);
    OrderAt(1)->rowsInUse = 0;
    ASSERT_EQ(SaveOrders(), 0);
    EXPECT_EQ(OrderCount(), 0);
    EXPECT_EQ(ReadFile(kSessionFile), written);
}

// A file cut inside its third record, or damaged there, gives the first two orders and 131;
// its bytes are kept aside before the next rewrite replaces the file.
TEST_F(OrdersTest, FileCutOrDamagedInsideARecordKeepsTheOrdersBeforeIt) {
    for (const char* label : {"Mesa 1", "Mesa 2", "Mesa 3"}) AddOrder(label, {{"1", "x", "", "1"}});
    ASSERT_EQ(OrdersWrite(), 0);
    OrdersFreeAll();
    std::string whole = ReadFile(kSessionFile);
    size_t record = whole.size() / 3;
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string badOffset = whole;
    badOffset[2 * record + 36 + 2] = 9;  // the second column's offset
    std::string hugeRows = whole;
    hugeRows[2 * record + 20] = hugeRows[2 * record + 21] = '\xff';
    std::string noColumns = whole;
    noColumns[2 * record + 12] = 0;
    const Case cases[] = {
        {"cut in the header", whole.substr(0, 2 * record + 20)},
        {"cut in the rows", whole.substr(0, whole.size() - 1)},
        {"offsets that do not follow the widths", badOffset},
        {"more rows than a table holds", hugeRows},
        {"no columns", noColumns},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(kSessionFile, c.bytes);
        EXPECT_EQ(LoadOrders(), FILEIO);
        EXPECT_EQ(Labels(), "Mesa 1,Mesa 2");
        EXPECT_EQ(ReadFile(kSessionFileBad), c.bytes);
        OrdersFreeAll();
    }
}

// The rewrite replaces the file whole or not at all: a write that fails leaves the old file.
TEST_F(OrdersTest, FailedRewriteLeavesTheFileAsItWas) {
    AddOrder("Mesa 1", {{"1",
                         "Ca\xf1"
                         "a",
                         "0306", "2.00"}});
    ASSERT_EQ(OrdersWrite(), 0);
    std::string before = ReadFile(kSessionFile);
    ASSERT_EQ(LineCellSet(*OrderAt(0), 2, 1, V("4")), 0);
    FileFailWritesAfter(1);
    EXPECT_EQ(OrdersWrite(), FILEIO);
    FileFailWritesAfter(0);
    EXPECT_EQ(ReadFile(kSessionFile), before);
    EXPECT_FALSE(std::filesystem::exists(kSessionFileNew));
    EXPECT_EQ(OrdersWrite(), 0);
    EXPECT_NE(ReadFile(kSessionFile), before);
}

TEST_F(OrdersTest, NoOpenOrderRemovesTheFileAndNoFileLoadsNothing) {
    AddOrder("Mesa 1", {});
    ASSERT_EQ(OrdersWrite(), 0);
    CloseOrder(0);
    ASSERT_EQ(OrdersWrite(), 0);
    EXPECT_FALSE(std::filesystem::exists(kSessionFile));
    EXPECT_EQ(LoadOrders(), 0);
    EXPECT_EQ(OrderCount(), 0);
}

TEST_F(OrdersTest, AccountsOfOpenOrdersAreNotOfferedAgain) {
    ASSERT_EQ(LoadAccounts(), 0);  // no IDEFS_FILE$: five default accounts
    AddOrder("Account 1", {});
    AddOrder("Account 3", {});
    TempScope scope;
    EXPECT_EQ(S(AvailableAccounts()), "Account 2,Account 4,Account 5");

    WriteFile("accounts.txt", "Mesa 1\r\n\r\n  Sra. Mu\xf1oz \r\nBar, terrace\r\nAccount 3\r\n");
    ASSERT_EQ(EvaluateForStatus(V("IDEFS_FILE$='accounts.txt'")), 0);
    ASSERT_EQ(LoadAccounts(), 0);
    EXPECT_EQ(S(AvailableAccounts()), "Mesa 1,Sra. Mu\xf1oz,'Bar, terrace'");
}

TEST_F(OrdersTest, TotalIsQuantityTimesUnitPrice) {
    AddOrder("Mesa 1", {{"2", "a", "", "1.50"}, {"3", "b", "", "2.00"}});
    AddOrder("Mesa 2", {{"-1", "a", "", "1.50"}});
    OrderTotal(0);
    EXPECT_EQ(Fixed("TT#"), "9");
    EXPECT_EQ(WordGet(SV_LLST), 2);
    OrderTotal(1);
    EXPECT_EQ(Fixed("TT#"), "-1.5");
    OrderTotal(7);  // no such order: nothing
    EXPECT_EQ(Fixed("TT#"), "0");
}

TEST_F(OrdersTest, ClosingAnOrderMovesTheLaterOnesDown) {
    struct Case {
        i16 current;
        u16 closed;
        i16 after;
        const char* labels;
    };
    const Case cases[] = {
        {2, 1, 1, "A,C"}, {1, 1, 0, "A,C"}, {0, 0, 0, "B,C"}, {0, 1, 0, "A,C"}, {1, 2, 1, "A,B"}};
    for (const Case& c : cases) {
        for (const char* label : {"A", "B", "C"}) AddOrder(label, {});
        WordSet(SV_USER01, c.current);
        CloseOrder(c.closed);
        EXPECT_EQ(WordGet(SV_USER01), c.after) << c.current << "/" << c.closed;
        EXPECT_EQ(Labels(), c.labels);
        OrdersFreeAll();
    }
}

// The number given when a confirmation starts travels in the header row, beside the label.
TEST_F(OrdersTest, GivenNumberIsKeptInTheHeaderRow) {
    AddOrder("Mesa 4", {{"1", "x", "", "1"}});
    AddOrder("Mesa 5", {});
    EXPECT_EQ(OrderGivenNumber(*OrderAt(0)), 0);
    ASSERT_EQ(OrderSetGivenNumber(*OrderAt(0), 1234), 0);
    ASSERT_EQ(OrderSetGivenNumber(*OrderAt(1), 98765),
              0);  // too wide for columns 1 and 3: column 4
    ASSERT_EQ(OrdersWrite(), 0);
    OrdersFreeAll();
    ASSERT_EQ(LoadOrders(), 0);
    EXPECT_EQ(OrderGivenNumber(*OrderAt(0)), 1234);
    EXPECT_EQ(OrderGivenNumber(*OrderAt(1)), 98765);
    EXPECT_EQ(OrdersHighestGivenNumber(), 98765);
    EXPECT_EQ(Labels(), "Mesa 4,Mesa 5");
    EXPECT_EQ(OrderSetGivenNumber(*OrderAt(0), 123456789), DATAOUTBOUND);
}

// While another run holds the folder's open orders, a run may not take them.
TEST_F(OrdersTest, OpenOrdersOfAFolderBelongToOneRun) {
    u16 other = FileOpen(V(kSessionFileOwner), FILE_READWRITE | FILE_QUIET);
    ASSERT_LT(other, FILE_SLOTS);
    ASSERT_EQ(FileLockByte(other, 0, FILE_LOCK_EXCLUSIVE), 0);
    EXPECT_EQ(OrdersClaim(), PERMISSIONDENIED);
    FileClose(other);  // that run ended
    EXPECT_EQ(OrdersClaim(), 0);
    EXPECT_EQ(OrdersClaim(), 0);  // claimed once for the whole run
}

// The product tree's levels: the key length below a key is the first of MENU$ that is longer;
// none means the key is a product.
TEST_F(OrdersTest, LevelBelowAKeyComesFromTheKeyLengths) {
    struct Case {
        const char* levels;
        u16 keyLength, below;
    };
    const Case cases[] = {{"2,4", 0, 2},   {"2,4", 2, 4}, {"2,4", 4, 0}, {"2,4,6", 4, 6},
                          {"2,4,6", 3, 4}, {"", 0, 0},    {"4,2", 2, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(NextLevelLength(V(c.levels), c.keyLength), c.below)
            << c.levels << "/" << c.keyLength;
}

TEST_F(OrdersTest, CurrentKeyHoldsOneText) {
    SetCurrentKey(V("Mesa 1"));
    SetCurrentKey(V("Barra"));
    EXPECT_EQ(AreaCount(AREA_RESULTS), 1);
    EXPECT_EQ(S(CurrentKey()), "Barra");
}

}  // namespace
