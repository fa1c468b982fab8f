// spooler_test.cpp - raw printing to print queues: the statuses of a missing default, an
// unknown queue and a refused job, and a document that reaches a real queue's device byte for
// byte with the job's title (the private server of scripts/start-cups).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/reset.h"
#include "core/status.h"
#include "platform/print/print.h"
#include "support/print_server.h"
#include "support/str_text.h"

namespace {

class SpoolerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RuntimeReset();
        unsetenv("PRINTER");  // a default queue comes from the server alone
        unsetenv("LPDEST");
    }
    void TearDown() override {
        RuntimeReset();  // cancels a document left open
        PrintSetServer("");
    }
};

TEST_F(SpoolerTest, NoServerMeansNoDefaultAndNoQueue) {
    PrintSetServer("/nonexistent/velmora-cups.sock");
    EXPECT_EQ(PrintQueueDefault(), "");
    EXPECT_TRUE(PrintQueueList().empty());
    EXPECT_EQ(SpoolerOpen(StrLit(""), StrLit("Velmora")), INTERNALERROR);
    EXPECT_EQ(SpoolerOpen(StrLit("  "), StrLit("Velmora")), INTERNALERROR);
    StatusDetailClear();
    EXPECT_EQ(SpoolerOpen(StrLit("Kitchen"), StrLit("Velmora")), BADINPUTDATA);
    EXPECT_EQ(S(StatusDetail()), "Kitchen");
    EXPECT_EQ(PrinterExists(StrLit("Kitchen")), BADINPUTDATA);
    EXPECT_EQ(PrinterExists(StrLit("")), BADINPUTDATA);
    // Nothing was opened: writes fail, closing has nothing to hand over.
    EXPECT_EQ(SpoolerWrite(StrLit("x")), DEVICEIOERROR);
    EXPECT_EQ(SpoolerClose(), 0);
}

TEST_F(SpoolerTest, DocumentArrivesByteForByte) {
    PrintServer server;
    NEED_PRINTING(server.Use());
    EXPECT_EQ(PrinterExists(StrLit("velmora-test")), 0);
    EXPECT_EQ(PrinterExists(StrLit("reports.txt")), BADINPUTDATA);
    EXPECT_EQ(PrintQueueDefault(), "velmora-test");

    std::string report =
        "\x1b@ORDER 1042\r\n\x0f"
        "2 x Caf\xe9 con leche   3,60\x12\r\n";
    for (int byte = 0; byte < 256; ++byte) report += static_cast<char>(byte);
    report += std::string(20000, '=') + "\r\n\x0c";
    std::string title = "Velmora job " + std::to_string(getpid());
    ASSERT_EQ(SpoolerOpen(StrLit("velmora-test"), V(title)), 0);
    for (size_t at = 0; at < report.size(); at += 5000)
        ASSERT_EQ(SpoolerWrite(V(report.substr(at, 5000))), 0);
    ASSERT_EQ(SpoolerClose(), 0);
    EXPECT_EQ(server.Received(), report);
    EXPECT_NE(server.LastLogLine(title), "") << "the job is titled with the document name";
}

// A queue the running server does not have is refused with its name, as without a server.
TEST_F(SpoolerTest, UnknownQueueOfARunningServerIsReportedWithItsName) {
    PrintServer server;
    NEED_PRINTING(server.Use());
    StatusDetailClear();
    EXPECT_EQ(SpoolerOpen(StrLit("Kitchen"), StrLit("Velmora")), BADINPUTDATA);
    EXPECT_EQ(S(StatusDetail()), "Kitchen");
}

TEST_F(SpoolerTest, EmptyNameUsesTheDefaultQueue) {
    PrintServer server;
    NEED_PRINTING(server.Use());
    ASSERT_EQ(SpoolerOpen(StrLit(""), StrLit("Velmora")), 0);
    ASSERT_EQ(SpoolerWrite(StrLit("to the default queue\r\n")), 0);
    ASSERT_EQ(SpoolerClose(), 0);
    EXPECT_EQ(server.Received(), "to the default queue\r\n");
}

TEST_F(SpoolerTest, RefusedJobIsAnError) {
    PrintServer server;
    NEED_PRINTING(server.Use());
    StatusDetailClear();
    EXPECT_EQ(SpoolerOpen(StrLit("velmora-rejecting"), StrLit("Velmora")), DEVICEIOERROR);
    EXPECT_EQ(S(StatusDetail()).rfind("velmora-rejecting: ", 0), 0u) << S(StatusDetail());
    EXPECT_EQ(SpoolerWrite(StrLit("x")), DEVICEIOERROR);  // nothing is open
    EXPECT_EQ(SpoolerClose(), 0);
}

}  // namespace
