// open_orders_acceptance_test.cpp - the open orders as a user and the next run see them: their
// labels, the accounts still free, the total, closing an order, the tree's level lengths, and
// the open-orders file checked byte for byte against its record layout (written out here by
// hand, field by field) and read back, whole and cut.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/order_entry.h"
#include "app/orders.h"
#include "app/session.h"
#include "core/registers.h"
#include "core/reset.h"
#include "core/status_codes.h"
#include "core/sysvars.h"
#include "expr/variables.h"
#include "maint/linetable.h"
#include "support/eval_text.h"
#include "support/str_text.h"
#include "support/temp_folder.h"

namespace {

// One order as the test builds it: its columns, its lines and its label.
struct OrderSpec {
    std::vector<u16> widths;
    std::vector<u16> attributes;
    u16 lineRows;  // the maximum rows of its lines (the header row comes after them)
    u8 mode;
    std::vector<std::vector<std::string>> lines;  // cells of rows 1, 2, ...
    std::string label;
};

// The cafe's line: quantity, name, code, unit price, amount.
OrderSpec CafeOrder(const std::string& label, std::vector<std::vector<std::string>> lines) {
    return {{4, 24, 4, 7, 9}, {5, 6, 7, 8, 0}, 47, LINE_MODE_DOCUMENT, std::move(lines), label};
}

class OpenOrdersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.Make("velmora-open-orders-"));
        folder_.Enter();
        ASSERT_EQ(RuntimeReset(), 0);
        ASSERT_EQ(VariablesInit(), 0);
    }
    void TearDown() override {
        OrdersFreeAll();
        folder_.Remove();
    }

    // Makes the order's table as the order entry does (its lines below, the header row last)
    // and appends it to the open orders.
    static u16 Open(const OrderSpec& spec) {
        LineTable table =
            LineTableMake(static_cast<u16>(spec.widths.size()), spec.lineRows + 1, spec.mode);
        for (size_t c = 0; c < spec.widths.size(); ++c)
            EXPECT_EQ(LineAddColumn(table, spec.widths[c], spec.attributes[c]), 0);
        table.maxRows = spec.lineRows;
        EXPECT_EQ(OrderHeaderCellSet(table, kLabelColumn, V(spec.label)), 0);
        for (size_t r = 0; r < spec.lines.size(); ++r)
            for (size_t c = 0; c < spec.lines[r].size(); ++c)
                EXPECT_EQ(LineCellSet(table, static_cast<i32>(r + 1), static_cast<u16>(c + 1),
                                      V(spec.lines[r][c])),
                          0);
        table.currentRow = static_cast<u16>(spec.lines.size());
        return OrderAppend(table);
    }

    static std::string Cell(u16 order, i32 row, u16 column) {
        return S(LineCell(*OrderAt(order), row, column));
    }

    TempFolder folder_;
};

// --- the record, by hand: every field at its offset, little-endian ---

void PutU16(std::string& out, u16 v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}

std::string Padded(const std::string& text, u16 width) {
    std::string cell = text.substr(0, width);
    cell.resize(width, ' ');
    return cell;
}

std::string RecordOf(const OrderSpec& spec) {
    const u16 n = static_cast<u16>(spec.widths.size());
    u16 w = 0;
    for (u16 width : spec.widths) w = static_cast<u16>(w + width);
    std::string rec(12, '\0');                         // bytes 0..11: no meaning
    PutU16(rec, n);                                    // 12: column count
    PutU16(rec, w);                                    // 14: row width
    rec.append(4, '\0');                               // 16: no meaning
    PutU16(rec, spec.lineRows);                        // 20: maximum rows
    PutU16(rec, static_cast<u16>(spec.lines.size()));  // 22: current row
    PutU16(rec, static_cast<u16>(spec.lines.size()));  // 24: rows in use
    rec.append(8, '\0');                               // 26: no meaning
    rec += static_cast<char>(spec.mode);               // 34: table mode
    rec += '\0';                                       // 35: no meaning
    u16 offset = 0;                                    // 36: offsets, widths, attributes
    for (u16 width : spec.widths) {
        PutU16(rec, offset);
        offset = static_cast<u16>(offset + width);
    }
    for (u16 width : spec.widths) PutU16(rec, width);
    for (u16 attribute : spec.attributes) PutU16(rec, attribute);
    for (u16 r = 1; r <= spec.lineRows + 1; ++r) {  // the lines, then the header row
        std::string row;
        for (size_t c = 0; c < n; ++c) {
            std::string text;
            if (r <= spec.lines.size() && c < spec.lines[r - 1].size()) text = spec.lines[r - 1][c];
            if (r == spec.lineRows + 1 && c + 1 == kLabelColumn) text = spec.label;
            row += Padded(text, spec.widths[c]);
        }
        rec += row;
    }
    return rec;
}

// --- labels, accounts, totals, closing ---

TEST_F(OpenOrdersTest, LabelsListEveryOrderAndAnEmptyLabelByItsNumber) {
    Open(CafeOrder("Account 1", {}));
    Open(CafeOrder("Account 3", {}));
    Open(CafeOrder("", {}));
    Open(CafeOrder("Sra. Mu\xf1oz  ", {}));
    EXPECT_EQ(S(OrderLabels()), "Account 1,Account 3,3,Sra. Mu\xf1oz");
    EXPECT_EQ(OrderFind(V("Account 3")), 1);
    EXPECT_EQ(OrderFind(V("Account 2")), kNotFound);
}

TEST_F(OpenOrdersTest, AccountsOfOpenOrdersAreNotOfferedAgain) {
    Open(CafeOrder("Account 1", {}));
    Open(CafeOrder("Account 3", {}));
    // No IDEFS_FILE$: the five default accounts.
    ASSERT_EQ(LoadAccounts(), 0);
    EXPECT_EQ(S(AvailableAccounts()), "Account 2,Account 4,Account 5");

    // A file of its own, with CR LF ends: its lines, less the open ones.
    WriteFile("ACCTS.TXT", "Mesa 1\r\nAccount 3\r\nBarra\r\n");
    EXPECT_EQ(EvalText("IDEFS_FILE$='ACCTS.TXT'"), "'ACCTS.TXT'");
    ASSERT_EQ(LoadAccounts(), 0);
    EXPECT_EQ(S(AvailableAccounts()), "Mesa 1,Barra");

    // A file that gives no account falls back to the defaults.
    WriteFile("ACCTS.TXT", "");
    ASSERT_EQ(LoadAccounts(), 0);
    EXPECT_EQ(S(AvailableAccounts()), "Account 2,Account 4,Account 5");
}

TEST_F(OpenOrdersTest, TotalIsQuantityTimesUnitPriceOverTheLines) {
    Open(CafeOrder("Mesa 1", {{"2", "Tea", "0201", "1.50"}, {"3", "Cake", "0401", "2.00"}}));
    Open(CafeOrder("Mesa 2", {{"-1", "Tea", "0201", "1.60"}, {"10", "Caf\xe9", "0101", "1.25"}}));
    Open(CafeOrder("Mesa 3", {}));
    const struct {
        u16 order;
        const char* total;
        const char* lines;
    } cases[] = {{0, "9", "2"}, {1, "10.9", "2"}, {2, "0", "0"}};
    for (const auto& c : cases) {
        OrderTotal(c.order);
        EXPECT_EQ(EvalText("TT#"), c.total) << "order " << c.order;
        EXPECT_EQ(EvalText("_LLST"), c.lines) << "order " << c.order;
    }
}

TEST_F(OpenOrdersTest, ClosingAnOrderMovesTheLaterOnesDownAndTheCurrentOneFollows) {
    const struct {
        int current;
        u16 closed;
        const char* currentAfter;
        const char* labelsAfter;
    } cases[] = {
        {2, 1, "1", "A,C"},  // a later current order moves down with its table
        {1, 1, "0", "A,C"},  // the closed order was the current one
        {0, 0, "0", "B,C"},  // never below 0
        {0, 2, "0", "A,B"},  // an earlier current order stays
        {1, 2, "1", "A,B"},
    };
    for (const auto& c : cases) {
        OrdersFreeAll();
        Open(CafeOrder("A", {}));
        Open(CafeOrder("B", {}));
        Open(CafeOrder("C", {}));
        EvalText("_USER01=" + std::to_string(c.current));
        CloseOrder(c.closed);
        EXPECT_EQ(EvalText("_USER01"), c.currentAfter) << c.current << " " << c.closed;
        EXPECT_EQ(S(OrderLabels()), c.labelsAfter) << c.current << " " << c.closed;
        EXPECT_EQ(OrderCount(), 2);
    }
}

TEST(ProductTreeLevels, NextLengthIsTheFirstLevelLongerThanTheKey) {
    const struct {
        const char* levels;
        u16 keyLength;
        u16 next;
    } cases[] = {
        {"2,4", 0, 2},   {"2,4", 2, 4},   {"2,4", 4, 0},  // a key of the last level is a product
        {"2,4,6", 4, 6}, {"2,4,6", 6, 0}, {"2,4", 3, 4}, {"", 0, 0}, {"3", 0, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextLevelLength(V(c.levels), c.keyLength), c.next)
            << c.levels << " after " << c.keyLength;
}

// --- the open-orders file ---

TEST_F(OpenOrdersTest, FileHoldsOneRecordPerOrderInTheirOrderAndReadsBack) {
    const OrderSpec specs[] = {
        CafeOrder("Mesa 2", {{"3", "Cortado", "0102", "1.30", "3.90"},
                             {"-1", "Caf\xe9 cr\xe8me", "0106", "2.10", "-2.10"}}),
        CafeOrder("", {}),
        // Another shape: three columns, a few rows, navigation mode.
        {{4, 10, 6}, {0, 7, 0}, 3, LINE_MODE_NAVIGATION, {{"1", "Tea", "x"}}, "Barra"},
    };
    std::string want;
    for (const OrderSpec& spec : specs) {
        Open(spec);
        want += RecordOf(spec);
    }
    ASSERT_EQ(OrdersWrite(), 0);
    EXPECT_EQ(ReadFile(kSessionFile), want);
    EXPECT_FALSE(std::filesystem::exists(kSessionFileNew));

    OrdersFreeAll();
    ASSERT_EQ(LoadOrders(), 0);
    ASSERT_EQ(OrderCount(), 3);
    EXPECT_EQ(S(OrderLabels()), "Mesa 2,2,Barra");
    EXPECT_EQ(Cell(0, 2, 2), Padded("Caf\xe9 cr\xe8me", 24));
    EXPECT_EQ(Cell(0, 1, 1), "3   ");
    EXPECT_EQ(Cell(2, 1, 2), Padded("Tea", 10));
    const LineTable& third = *OrderAt(2);
    EXPECT_EQ(third.maxRows, 3);
    EXPECT_EQ(third.rowsInUse, 1);
    EXPECT_EQ(third.currentRow, 1);
    EXPECT_EQ(third.mode, LINE_MODE_NAVIGATION);
    EXPECT_EQ(third.columnAttributes[1], 7);
    // Written again unchanged, the file is the same bytes.
    ASSERT_EQ(OrdersWrite(), 0);
    EXPECT_EQ(ReadFile(kSessionFile), want);
}

TEST_F(OpenOrdersTest, NoOpenOrderLeavesNoRecordAndNoFileIsNoError) {
    ASSERT_EQ(LoadOrders(), 0);  // no file
    EXPECT_EQ(OrderCount(), 0);
    Open(CafeOrder("Mesa 1", {{"1", "Tea", "0201", "1.50"}}));
    ASSERT_EQ(OrdersWrite(), 0);
    CloseOrder(0);
    ASSERT_EQ(OrdersWrite(), 0);
    EXPECT_EQ(ReadFile(kSessionFile), "");  // removed, or empty
    ASSERT_EQ(LoadOrders(), 0);
    EXPECT_EQ(OrderCount(), 0);
}

TEST_F(OpenOrdersTest, FileCutInsideARecordKeepsTheOrdersBeforeIt) {
    const OrderSpec first = CafeOrder("Mesa 1", {{"2", "Tea", "0201", "1.50"}});
    const OrderSpec second = CafeOrder("Mesa 2", {{"1", "Cake", "0401", "2.00"}});
    const std::string whole = RecordOf(first) + RecordOf(second);
    const size_t start = RecordOf(first).size();
    const size_t cuts[] = {
        start + 1,              // inside the counters
        start + 35,             // one byte short of the counters
        start + 36 + 7,         // inside the column arrays
        start + 36 + 30 + 100,  // inside the rows
        whole.size() - 1,       // the last byte missing
    };
    for (size_t cut : cuts) {
        OrdersFreeAll();
        std::filesystem::remove(kSessionFileBad);
        WriteFile(kSessionFile, whole.substr(0, cut));
        EXPECT_EQ(LoadOrders(), FILEIO) << "cut at " << cut;
        ASSERT_EQ(OrderCount(), 1) << "cut at " << cut;
        EXPECT_EQ(S(OrderLabels()), "Mesa 1");
        EXPECT_EQ(Cell(0, 1, 2), Padded("Tea", 24));
        EXPECT_EQ(ReadFile(kSessionFileBad), whole.substr(0, cut)) << "cut at " << cut;
    }
}

TEST_F(OpenOrdersTest, RecordThatDescribesNoLineTableStopsTheLoad) {
    const OrderSpec good = CafeOrder("Mesa 1", {{"2", "Tea", "0201", "1.50"}});
    const std::string first = RecordOf(good);
    auto withU16 = [](std::string rec, size_t at, u16 v) {
        rec[at] = static_cast<char>(v & 0xff);
        rec[at + 1] = static_cast<char>(v >> 8);
        return rec;
    };
    const std::string bad[] = {
        withU16(first, 12, 0),     // no column
        withU16(first, 14, 47),    // row width not the sum of the widths
        withU16(first, 24, 48),    // more rows in use than lines
        withU16(first, 36, 3),     // first column not at offset 0
        withU16(first, 20, 2000),  // a row block of 64 KB or more
    };
    for (const std::string& second : bad) {
        OrdersFreeAll();
        WriteFile(kSessionFile, first + second + first);
        EXPECT_EQ(LoadOrders(), FILEIO);
        EXPECT_EQ(OrderCount(), 1);
    }
}

}  // namespace
