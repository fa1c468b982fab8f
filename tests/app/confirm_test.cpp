// confirm_test.cpp - confirming an order on a copy of the bundled application: its number,
// its document and the day's totals; a confirmation cut short by a kill or a failed write is
// confirmed again without a second document, and no other order takes its number meanwhile.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/order_entry.h"
#include "app/orders.h"
#include "app/session.h"
#include "builtins/builtins.h"
#include "core/files.h"
#include "core/registers.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "data/exprlink.h"
#include "expr/evaluate.h"
#include "expr/numbers.h"
#include "expr/variables.h"
#include "maint/savejournal.h"
#include "proc/procedure.h"
#include "support/app_run.h"
#include "support/str_text.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

enum : u16 { kProducts = 1, kOrders = 3, kDaily = 4 };

std::string AppFolder() {
    std::string self = __FILE__;
    return self.substr(0, self.rfind("/tests/app/")) + "/apps/velmora";
}

// The order screen's parameters that confirming uses.
const char kOrderParameters[] = "WRITELINS$=\"AMOUNT{ORDERS}=QTY{ORDERS}*PRICE{ORDERS}\"";

struct Line {
    const char* code;
    int quantity;
};

class ConfirmTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.Make("velmora-confirm-"));
        for (const auto& entry : fs::directory_iterator(AppFolder()))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), folder_.path() / entry.path().filename());
        folder_.Enter();
        StartRun();
    }
    void TearDown() override {
        FileFailWritesAfter(0);
        OrdersFreeAll();
        DatReset();
        RuntimeReset();
        folder_.Remove();
    }

    // A run of the program as far as confirming needs: the dictionary, a journal left by a
    // killed run rolled back, the open orders loaded, the order screen's tables open.
    void StartRun() {
        StartAppRun();
        if (HasFatalFailure()) return;
        ASSERT_EQ(SaveRecover(), 0);
        ASSERT_EQ(LoadOrders(), 0);
        ASSERT_LT(DatOpenSet(StrLit("PRODUCTS,DAILY;2,ORDERS;2")), USERCANCELED);
        ASSERT_EQ(AreaPush(AREA_PARAMSETS, StrLit(kOrderParameters)), 0);
    }
    // The end of a run that is killed: nothing is closed or written.
    void KillRun() {
        FileFailWritesAfter(0);
        OrdersFreeAll();
        DatReset();
        RuntimeReset();
    }

    // An open order for `label` whose lines are the products' name, code and price with the
    // quantity: the columns of the line-entry screen, bound to the orders table by name.
    static void OpenOrder(const std::string& label, const std::vector<Line>& lines) {
        LineTable t = LineTableMake(5, 48, LINE_MODE_DOCUMENT);
        const u16 widths[5] = {4, 24, 4, 7, 9}, fields[5] = {5, 6, 7, 8, 0};
        for (u16 c = 0; c < 5; ++c) ASSERT_EQ(LineAddColumn(t, widths[c], fields[c]), 0);
        t.maxRows = 47;
        ASSERT_EQ(OrderHeaderCellSet(t, kLabelColumn, V(label)), 0);
        for (size_t i = 0; i < lines.size(); ++i) {
            TempScope scope;
            ASSERT_EQ(DatFind(kProducts, 1, V(lines[i].code), 0), RESULT_FOUND);
            i32 r = static_cast<i32>(i + 1);
            ASSERT_EQ(LineCellSet(t, r, 1, V(std::to_string(lines[i].quantity))), 0);
            for (u16 c = 2; c <= 4; ++c) {
                u16 field = c == 2 ? 2 : c == 3 ? 1 : 3;  // name, code, price
                ASSERT_EQ(LineCellSet(t, r, c, FieldRead(kProducts, field)), 0);
            }
        }
        t.currentRow = t.rowsInUse;
        ASSERT_NE(OrderAppend(t), kNotFound);
        ASSERT_EQ(OrdersWrite(), 0);
    }
    // The header the order screen prepares: a new record with the date and the account.
    static void PrepareHeader(u16 order) {
        TempScope scope;
        WordSet(SV_USER01, static_cast<i16>(order));
        OrderTotal(order);
        ASSERT_EQ(DatMove(kOrders, MOVE_NEW), RESULT_NEW);
        ASSERT_EQ(FieldPut(kOrders, 3, StrLit("20240611")), 0);
        ASSERT_EQ(FieldPut(kOrders, 4, OrderLabel(order)), 0);
        ASSERT_EQ(FieldPut(kOrders, 9, EvaluateTotal()), 0);
    }
    static StrValue EvaluateTotal() { return NumToText(FixedVariable(StrLit("TT#"))); }

    // The records of order `number`: "line account quantity amount" each.
    static std::vector<std::string> Document(int number) {
        std::vector<std::string> out;
        TempScope scope;
        DatCurrentKey(kOrders, 1);
        std::string key =
            std::string(6 - std::to_string(number).size(), ' ') + std::to_string(number);
        for (StatusCode r = DatFind(kOrders, 1, V(key), FIND_NEAR); r <= RESULT_NOTFOUND;
             r = DatMove(kOrders, MOVE_NEXT)) {
            TempScope each;
            if (S(StrTrim(FieldRead(kOrders, 1), TrimBoth)) != std::to_string(number)) break;
            out.push_back(S(StrTrim(FieldRead(kOrders, 2), TrimBoth)) + " " +
                          S(StrTrim(FieldRead(kOrders, 4), TrimBoth)) + " " +
                          S(StrTrim(FieldRead(kOrders, 5), TrimBoth)) + " " +
                          S(StrTrim(FieldRead(kOrders, 9), TrimBoth)));
        }
        return out;
    }
    // Orders, items and takings of 2024-06-11.
    static std::string Day() {
        TempScope scope;
        if (DatFind(kDaily, 1, StrLit("20240611"), 0) != RESULT_FOUND) return "-";
        return S(StrTrim(FieldRead(kDaily, 2), TrimBoth)) + " " +
               S(StrTrim(FieldRead(kDaily, 3), TrimBoth)) + " " +
               S(StrTrim(FieldRead(kDaily, 4), TrimBoth));
    }

    // Every file of the folder and its bytes, and the folder put back to them.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> out;
        for (const auto& entry : fs::directory_iterator(folder_.path()))
            if (entry.is_regular_file()) out[entry.path().filename()] = ReadFile(entry.path());
        return out;
    }
    void PutFiles(const std::map<std::string, std::string>& files) const {
        for (const auto& entry : fs::directory_iterator(folder_.path()))
            if (entry.is_regular_file() && !files.count(entry.path().filename()))
                fs::remove(entry.path());
        for (const auto& [name, bytes] : files) WriteFile(folder_.path() / name, bytes);
    }

    TempFolder folder_;
};

// The settings of a start: the shop, and the accounts offered for a new order written from the
// ACCOUNTS table in code order, an account added there included.
TEST_F(ConfirmTest, SettingsWriteTheAccountsFileFromTheTable) {
    for (const char* file : {"VLCLCFIX.DAT", "VLCLCUSR.DAT"})
        ASSERT_EQ(EvaluateFile(V(file), true), 0) << file << ": " << S(StatusDetail());
    EXPECT_EQ(S(StringVariable(StrLit("SHOP$"))), "Caf\xe9 Velmora");
    EXPECT_TRUE(DatIsOpen(kOrders));  // the tables open before are open again
    std::string shipped = ReadFile(AppFolder() + "/VLIDEFS.TXT");
    EXPECT_EQ(ReadFile("VLIDEFS.TXT"), shipped);
    ASSERT_EQ(LoadAccounts(), 0);
    EXPECT_EQ(S(AvailableAccounts()).substr(0, 14), "Mesa 1,Mesa 2,");

    ASSERT_LT(DatOpenSet(StrLit("ACCOUNTS;2")), USERCANCELED);
    ASSERT_EQ(DatMove(2, MOVE_NEW), RESULT_NEW);
    ASSERT_EQ(FieldPut(2, 1, StrLit("09")), 0);
    ASSERT_EQ(FieldPut(2, 2, StrLit("Barra 2")), 0);
    ASSERT_EQ(DatInsert(2), RESULT_FOUND);
    ASSERT_LT(DatOpenSet(StrLit("RESTORE")), USERCANCELED);
    ASSERT_EQ(EvaluateFile(V("VLCLCFIX.DAT"), true), 0) << S(StatusDetail());
    EXPECT_NE(ReadFile("VLIDEFS.TXT").find("Para llevar\r\nBarra 2\r\nSra. Mu"), std::string::npos);
}

const std::vector<std::string> kMesa2 = {"0 Mesa 2  3.70", "1 Mesa 2 2 2.60", "2 Mesa 2 1 1.10"};

TEST_F(ConfirmTest, ConfirmedOrderIsNumberedAfterTheLastAndCountedInItsDay) {
    OpenOrder("Mesa 2", {{"0102", 2}, {"0404", 1}});
    PrepareHeader(0);
    ASSERT_EQ(ConfirmOrder(), 0) << S(StatusDetail());
    {
        // The table stands on the order's header, for its ticket.
        TempScope scope;
        EXPECT_EQ(S(StrTrim(FieldRead(kOrders, 1), TrimBoth)), "7");
        EXPECT_EQ(S(StrTrim(FieldRead(kOrders, 2), TrimBoth)), "0");
    }
    EXPECT_EQ(Document(7), kMesa2);
    EXPECT_EQ(Day(), "1 3 3.70");
    // The number stays with the open order until it is closed.
    EXPECT_EQ(OrderGivenNumber(*OrderAt(0)), 7);
}

TEST_F(ConfirmTest, OrderWithoutLinesWritesNothing) {
    OpenOrder("Mesa 2", {});
    PrepareHeader(0);
    EXPECT_EQ(ConfirmOrder(), 0);
    EXPECT_TRUE(Document(7).empty());
    EXPECT_EQ(OrderGivenNumber(*OrderAt(0)), 0);
}

// Killed after the document was written and before the order was closed: the next run finds
// the order open with its number; confirming it again rewrites the same document.
TEST_F(ConfirmTest, KillAfterTheDocumentConfirmsAgainWithoutASecondDocument) {
    OpenOrder("Mesa 2", {{"0102", 2}, {"0404", 1}});
    PrepareHeader(0);
    ASSERT_EQ(ConfirmOrder(), 0);
    KillRun();
    StartRun();
    ASSERT_EQ(OrderCount(), 1);
    EXPECT_EQ(OrderGivenNumber(*OrderAt(0)), 7);
    EXPECT_EQ(Document(7), kMesa2);
    PrepareHeader(0);
    ASSERT_EQ(ConfirmOrder(), 0);
    EXPECT_EQ(Document(7), kMesa2);
    EXPECT_TRUE(Document(8).empty());
    EXPECT_EQ(Day(), "1 3 3.70");  // counted once
}

// A write that fails anywhere in a confirmation (the k-th write, for every k until one
// completes) leaves either no document and the order open, or the whole document; after the
// run is killed there, confirming the order again writes it once, and its day counts it once.
TEST_F(ConfirmTest, AFailedWriteAnywhereInAConfirmationLosesNothingAndWritesItOnce) {
    OpenOrder("Mesa 2", {{"0102", 2}, {"0404", 1}});
    ASSERT_EQ(DatCloseAll(), 0);
    std::map<std::string, std::string> before = Files();
    for (int k = 0;; ++k) {
        SCOPED_TRACE("failing from write " + std::to_string(k));
        KillRun();
        PutFiles(before);
        StartRun();
        PrepareHeader(0);
        FileFailWritesLater(k, 1000);
        StatusCode status = ConfirmOrder();
        KillRun();
        StartRun();
        ASSERT_EQ(OrderCount(), 1);
        std::vector<std::string> document = Document(7);
        EXPECT_TRUE(document.empty() || document == kMesa2);
        i32 given = OrderGivenNumber(*OrderAt(0));
        EXPECT_TRUE(given == 0 || given == 7) << given;
        if (!document.empty()) {
            EXPECT_EQ(given, 7);
        }
        PrepareHeader(0);
        ASSERT_EQ(ConfirmOrder(), 0) << S(StatusDetail());
        EXPECT_EQ(Document(7), kMesa2);
        EXPECT_TRUE(Document(8).empty());
        EXPECT_EQ(Day(), "1 3 3.70");
        if (status == 0 || HasFailure()) break;
    }
}

// An order whose confirmation stopped after its number was given keeps that number: an order
// confirmed meanwhile takes the next one.
TEST_F(ConfirmTest, NumberGivenToAnOpenOrderIsNotGivenAgain) {
    OpenOrder("Mesa 2", {{"0102", 2}, {"0404", 1}});
    OpenOrder("Barra", {{"0306", 3}});
    ASSERT_EQ(OrderSetGivenNumber(*OrderAt(0), 7), 0);
    PrepareHeader(1);
    ASSERT_EQ(ConfirmOrder(), 0);
    CloseOrder(1);
    EXPECT_EQ(Document(8), (std::vector<std::string>{"0 Barra  6.00", "1 Barra 3 6.00"}));
    PrepareHeader(0);
    ASSERT_EQ(ConfirmOrder(), 0);
    EXPECT_EQ(Document(7), kMesa2);
    EXPECT_EQ(Day(), "2 6 9.70");
}

}  // namespace
