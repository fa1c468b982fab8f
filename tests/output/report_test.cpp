// report_test.cpp - the report engine: documents and their directives, layout lines, record
// selection with limits, page breaks with the page header and repeated lines, totals, the
// module's two forms and the failures that must leave no output behind.
#include "output/report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/lines.h"
#include "core/registers.h"
#include "output/output_fixture.h"
#include "output/report_internal.h"
#include "support/proc_file.h"

namespace {

// A text mask of n positions.
std::string Text(int n) {
    return std::string(static_cast<size_t>(n), '\\');
}

// The expected outputs beside this file.
const std::string kGolden = std::filesystem::path(__FILE__).parent_path().string() + "/golden/";

// A page header (title with the page number, column heads), one line per record with totals,
// a running total repeated at every page break, and the grand total.
const std::string kItemList =
    "01001Item list                   Page ##\x17_DEVPAG\r\n"
    "03001Code|Name        |  Qty|   Price\x17'','','',''\r\n"
    "05001\\\\\\\\|\\\\\\\\\\\\\\\\\\\\\\\\|#####|#####,.\x19 /TOTALBASE%:1\r\n"
    "06001Running      |#####|########,.2\x18\x18'',_#(3),_#(4)\r\n"
    "07001Total        |#####|########,.2\x18'',_#(3),_#(4)\r\n";

StatusCode Report(const std::string& device, const std::string& document,
                  const std::string& condition = "") {
    ReportRequest r;
    r.device = V(device);
    r.document = V(document);
    r.condition = V(condition);
    return ReportRun(r);
}

class ReportTest : public OutputTest {
  protected:
    // Twelve items in code order; their names sort differently.
    static void TwelveItems() {
        Items({"A001|Apples|10|1.5", "A002|Bread|2|2.25", "A003|Butter|1|3.1", "A004|Cheese|3|4.75",
               "A005|Coffee|1|7.9", "A006|Eggs|12|0.3", "A007|Flour|2|1.2", "A008|Honey|1|5.5",
               "A009|Milk|6|0.95", "A010|Oranges|8|0.6", "A011|Rice|4|1.8", "A012|Tea|2|3.4"});
    }
};

TEST_F(ReportTest, ItemListToAFileMatchesTheGoldenOutput) {
    TwelveItems();
    WriteFile("LIST.DOC", kItemList);
    ASSERT_EQ(Report("list.txt /LP:12 /WD:40", "LIST.DOC"), 0) << Detail();
    EXPECT_EQ(ReadFile("list.txt"), ReadFile(kGolden + "item_list.txt"));
}

// The codes of the printed item lines of a report file, in order.
std::string Codes(const std::string& text) {
    std::string codes;
    for (size_t at = text.find("A0"); at != std::string::npos; at = text.find("A0", at + 4))
        codes += text.substr(at + 2, 2) + " ";
    return codes;
}

// One line per record: the item's code.
const std::string kCodes = "01001" + Text(4) +
                           "\x19"
                           "CODE{1}\r\n";

void PushSet(const std::string& set) {
    ASSERT_EQ(AreaPush(AREA_PARAMSETS, V(set)), 0);
}

TEST_F(ReportTest, LimitsOnASecondKeyIncludeKeysStartingWithTheUpperLimit) {
    TwelveItems();
    WriteFile("CODES.DOC", kCodes);
    PushSet("LIMITS$=\"'B','M'\":INDEX%=2");
    ASSERT_EQ(Report("codes.txt", "CODES.DOC"), 0) << Detail();
    // Bread, Butter, Cheese, Coffee, Eggs, Flour, Honey, Milk in name order.
    EXPECT_EQ(Codes(ReadFile("codes.txt")), "02 03 04 05 06 07 08 09 ");
}

TEST_F(ReportTest, ConditionsOfTheCallerTheSetAndTheBlockAreJoined) {
    TwelveItems();
    WriteFile("CODES.DOC", "01001" + Text(4) +
                               "\x19"
                               "CODE{1} /COND$:\"PRICE{1}<5\"\r\n");
    PushSet("COND$=\"QTY{1}>1\"");
    ASSERT_EQ(Report("codes.txt", "CODES.DOC", "CODE{1}<'A010'"), 0) << Detail();
    EXPECT_EQ(Codes(ReadFile("codes.txt")), "01 02 04 06 07 09 ");
    // A block condition beginning with 1&& replaces the report's own.
    WriteFile("ALL.DOC", "01001" + Text(4) +
                             "\x19"
                             "CODE{1} /COND$:\"1&&QTY{1}>5\"\r\n");
    ASSERT_EQ(Report("all.txt", "ALL.DOC"), 0) << Detail();
    EXPECT_EQ(Codes(ReadFile("all.txt")), "01 06 09 10 ");
}

TEST_F(ReportTest, CombineConditionsTable) {
    struct Case {
        const char *a, *b, *expected;
    };
    for (Case c :
         {Case{"", "", ""}, Case{"A>1", "", "A>1"}, Case{"", "B", "B"},
          Case{"A>1", "B<2", "(A>1)&&(B<2)"}, Case{"1&&A", "B", "A"}, Case{"A", "1&&B", "B"}}) {
        TempScope scope;
        EXPECT_EQ(S(CombineConditions(V(c.a), V(c.b), StrLit("&&"))), c.expected) << c.a << c.b;
    }
}

TEST_F(ReportTest, DeviceListsBecomeDeviceTexts) {
    Run("PRN$='LPT1,LP=66'");
    struct Case {
        const char *list, *expected;
    };
    for (Case c : {Case{"", ""}, Case{"'CON'", "CON"}, Case{"  LPT1 ", "LPT1"},
                   Case{"LPT1,LP:66,WD:40", "LPT1 /LP:66 /WD:40"}, Case{"PRN$", "LPT1 /LP=66"},
                   Case{"PRN$,WD:80", "LPT1 /LP=66 /WD:80"},
                   Case{"'out.txt',TITLE:'a,b'", "out.txt /TITLE:'a,b'"}}) {
        TempScope scope;
        EXPECT_EQ(S(ReportDeviceText(V(c.list))), c.expected) << c.list;
    }
}

TEST_F(ReportTest, RecordBlockOptions) {
    TwelveItems();
    struct Case {
        const char* options;
        const char* device;
        const char* codes;
    };
    // BRKEND$ ends the range; BREAK$ and MAXLINE% break the page (the header repeats).
    const Case cases[] = {
        {" /BRKEND$:\"CODE{1}>'A003'\"", "x.txt", "01 02 03 "},
        {" /BREAK$:\"CODE{1}=='A002'\"", "x.txt /LP:20", "01 02 03 04 05 06 07 08 09 10 11 12 "},
    };
    for (const Case& c : cases) {
        WriteFile("OPT.DOC", "01001Head\x17''\r\n03001" + Text(4) +
                                 "\x19"
                                 "CODE{1}" +
                                 c.options + "\r\n");
        ASSERT_EQ(Report(c.device, "OPT.DOC"), 0) << c.options << Detail();
        EXPECT_EQ(Codes(ReadFile("x.txt")), c.codes) << c.options;
    }
    // BREAK$ is tested on the next record: A002 starts page 2 (20 lines of 2 bytes and more).
    std::string paged = ReadFile("x.txt");
    EXPECT_EQ(paged.substr(0, 14), "Head\r\n\r\nA001\r\n");
    EXPECT_EQ(paged.substr(4 + 4 + 20 * 2, 14), "Head\r\n\r\nA002\r\n");
}

TEST_F(ReportTest, PageLimitsAndSteps) {
    TwelveItems();
    struct Case {
        const char* options;
        u16 firstOnPage2;  // index of the first record on the second page
    };
    // LP 10: default limit 7 (rows 2..7); MAXLINE% 4 and -7 (= 3); LINESTEP% 2 (rows 2, 4, 6).
    for (Case c : {Case{"", 6}, Case{" /MAXLINE%:4", 3}, Case{" /MAXLINE%:-7", 2},
                   Case{" /LINESTEP%:2", 3}, Case{" /EXTRASTEP%:1", 3}}) {
        WriteFile("P.DOC", "01001H\x17''\r\n02001" + Text(4) +
                               "\x19"
                               "CODE{1}" +
                               c.options + "\r\n");
        ASSERT_EQ(Report("p.txt /LP:10", "P.DOC"), 0) << Detail();
        std::string text = ReadFile("p.txt");
        std::string page2 = text.substr(text.find("H\r\n", 1));
        EXPECT_EQ(page2.substr(3, 4), "A00" + std::to_string(c.firstOnPage2 + 1)) << c.options;
    }
}

TEST_F(ReportTest, ContinueResumesTheRecordsAtItsRowAfterAPageBreak) {
    TwelveItems();
    // LP 8: records on rows 3 to 5; after a break the header ends above row 5, so the records
    // go on at row 5, one a page.
    WriteFile("CONT.DOC", "01001H\x17''\r\n03001" + Text(4) +
                              "\x19"
                              "CODE{1} /CONTINUE%:5:0\r\n");
    ASSERT_EQ(Report("cont.txt /LP:8", "CONT.DOC"), 0) << Detail();
    std::string text = ReadFile("cont.txt");
    EXPECT_EQ(text.substr(0, 23), "H\r\n\r\nA001\r\nA002\r\nA003\r\n");
    std::string page2 = text.substr(1 + 4 * 3 + 8 * 2);  // eight lines, four of them filled
    EXPECT_EQ(page2.substr(0, 15), "H\r\n\r\n\r\n\r\nA004\r\n");
}

TEST_F(ReportTest, ConditionalLinesAndRelativeRows) {
    Items({"A001|Apples|10|1.5", "A002|Bread|2|2.25"});
    WriteFile("C.DOC", "01001" + Text(4) +
                           "\x19"
                           "CODE{1}\r\n"
                           "00001QTY{1}>5\t(big)\x19''\r\n"
                           "03003end\x18''\r\n");
    ASSERT_EQ(Report("c.txt", "C.DOC"), 0) << Detail();
    EXPECT_EQ(ReadFile("c.txt").substr(0, 26), "A001\r\n(big)\r\nA002\r\n\r\n  end");
}

TEST_F(ReportTest, IncludesAndDynamicLines) {
    WriteFile("HEAD.INC", "01001Title\x17''\r\n     :DYNAMIC_LINE NOTES$\r\n");
    WriteFile("notes.txt", "first note\x17''\r\nsecond\x17''\r\n");
    WriteFile("M.DOC", "     :INCLUDE 'HEAD.INC'\r\n04001Last\x17''\r\n");
    Run("NOTES$='notes.txt'");
    // Dynamic lines are "    1" and the line: row 0, column 1, shown as written.
    ReportDocument document;
    ASSERT_EQ(ReportDocumentLoad(V("M.DOC"), &document), 0) << Detail();
    ASSERT_EQ(document.lines.size(), 4u);
    EXPECT_EQ(AreaCount(AREA_REPORT), 4);
    EXPECT_EQ(S(AreaGet(AREA_REPORT, 1)), "    1first note\x17''");
    EXPECT_TRUE(document.lines[1].follows);
}

TEST_F(ReportTest, BadDocumentsFailWithoutOutput) {
    Items({"A001|Apples|10|1.5"});
    WriteFile("SELF.INC", "     :INCLUDE 'SELF.INC'\r\n");
    WriteFile("LOOP.DOC", "01001x\x17''\r\n     :INCLUDE 'SELF.INC'\r\n");
    WriteFile("MISS.DOC", "     :INCLUDE 'NONE.INC'\r\n");
    WriteFile("NOMARK.DOC", "01001no marker here\r\n");
    WriteFile("TWO.DOC", "01001a\x17'x'\x18\r\n");
    WriteFile("DIGITS.DOC", "AB001a\x17''\r\n");
    WriteFile("NOTAB.DOC", "00001QTY{1}>1 a\x17''\r\n");
    WriteFile("OK.DOC",
              "01001###\x17"
              "FN$MASK(\r\n");
    struct Case {
        const char* document;
        StatusCode status;
        const char* detail;
    };
    const Case cases[] = {
        {"ABSENT.DOC", FILENOTFOUND, "ABSENT.DOC"},
        {"LOOP.DOC", LOOPFAILURE, "SELF.INC"},
        {"MISS.DOC", FILENOTFOUND, "NONE.INC"},
        {"NOMARK.DOC", SINTAXERROR, "NOMARK.DOC: line 1: no line marker"},
        {"TWO.DOC", SINTAXERROR, "TWO.DOC: line 1: more than one line marker"},
        {"DIGITS.DOC", SINTAXERROR, "DIGITS.DOC: line 1: row and column must be digits"},
        {"NOTAB.DOC", SINTAXERROR,
         "NOTAB.DOC: line 1: a conditional line needs a tab after its condition"},
        {"OK.DOC", 0, nullptr},  // a field expression that fails: its error
    };
    for (const Case& c : cases) {
        StatusDetailClear();
        StatusCode status = Report("out.txt", c.document);
        if (c.status != 0) {
            EXPECT_EQ(status, c.status) << c.document;
        } else {
            EXPECT_GE(status, 128) << c.document;
        }
        if (c.detail != nullptr) {
            EXPECT_EQ(Detail(), c.detail) << c.document;
        }
        EXPECT_FALSE(Exists("out.txt")) << c.document;
        EXPECT_FALSE(Exists("out.txt.part")) << c.document;
        EXPECT_EQ(AreaCount(AREA_REPORT), 0) << c.document;
    }
}

TEST_F(ReportTest, FailingLimitsDevicesAndEmptyRangesLeaveNoOutput) {
    TwelveItems();
    WriteFile("CODES.DOC", kCodes);
    WriteFile("out.txt", "previous");
    PushSet("LIMITS$=\"FN$MASK(,'Z'\"");
    EXPECT_GE(Report("out.txt", "CODES.DOC"), 128);
    PopParameterSet();
    EXPECT_EQ(Report("PDF", "CODES.DOC"), FEATUREREMOVED);
    PushSet("LIMITS$=\"'Z'\"");
    EXPECT_EQ(Report("out.txt", "CODES.DOC"), OUTOFDATA);
    PopParameterSet();
    EXPECT_EQ(Report("missing\\out.txt", "CODES.DOC"), FILENOTFOUND);
    EXPECT_EQ(Detail(), "missing\\out.txt");
    EXPECT_EQ(ReadFile("out.txt"), "previous");
    EXPECT_FALSE(Exists("out.txt.part"));
}

TEST_F(ReportTest, AWriteThatFailsKeepsTheOldFile) {
    TwelveItems();
    WriteFile("CODES.DOC", kCodes);
    WriteFile("out.txt", "previous");
    FileFailWritesAfter(1);
    EXPECT_EQ(Report("out.txt", "CODES.DOC"), DISKWRITERROR);
    EXPECT_EQ(ReadFile("out.txt"), "previous");
    EXPECT_FALSE(Exists("out.txt.part"));
}

TEST_F(ReportTest, WideLayoutsWrapAndTheLineWidthOptionWidens) {
    WriteFile("W.DOC", "01001" + Text(8) + "\x17'abcdefgh'\r\n02001" + Text(8) +
                           "\x17'12345678' /WD:10\r\n");
    ASSERT_EQ(Report("w.txt /WD:5 /LP:0", "W.DOC"), 0) << Detail();
    EXPECT_EQ(ReadFile("w.txt"), "abcde\r\nfgh\r\n12345678\r\n");
}

TEST_F(ReportTest, TheModuleRunsFromTheParameterSetOrDirect) {
    TwelveItems();
    WriteFile("CODES.DOC", kCodes);
    PushSet("DEVICE$=\"'set.txt',LP:0\":DOCNAME$=CODES.DOC:LIMITS$=\"'A011'\"");
    ASSERT_EQ(ReportModuleRun(0, V(""), V(""), V(""), V(""), V("")), 0) << Detail();
    EXPECT_EQ(ReadFile("set.txt"), "A011\r\nA012\r\n");
    PopParameterSet();
    PushSet("LIMITS$=\"'A012'\"");
    ASSERT_EQ(ReportModuleRun(1, V("direct.txt /LP:0"), V("CODES.DOC"), V(""), V("items"), V("")),
              0);
    EXPECT_EQ(ReadFile("direct.txt"), "A012\r\n");
    ASSERT_EQ(ReportModuleRun(1, V(""), V("CODES.DOC"), V(""), V("items"), V("")), 0);
    EXPECT_TRUE(Exists("reports.txt"));  // a report without a device
    Run("PRN$='prn.txt'");
    ASSERT_EQ(ReportModuleRun(1, V(""), V("CODES.DOC"), V(""), V("items"), V("")), 0);
    EXPECT_EQ(ReadFile("prn.txt").substr(0, 4), "A012");
}

// "Out of Data" is shown once, by the report: the module ends without a status, so that
// the callers that show a module's status (the RUN option, the order's ticket) do not show
// it again.
u16 gBoxes = 0;
u16 CountBox(StrValue, StrValue, u16) {
    ++gBoxes;
    return 1;
}

TEST_F(ReportTest, AnEmptyRangeIsToldOnceAndEndsTheModule) {
    TwelveItems();
    WriteFile("CODES.DOC", kCodes);
    MessageBoxHook.set(&CountBox);
    gBoxes = 0;
    PushSet("LIMITS$=\"'Z'\"");
    EXPECT_EQ(Report("out.txt", "CODES.DOC"), OUTOFDATA);
    EXPECT_EQ(gBoxes, 1);
    EXPECT_EQ(ReportModuleRun(1, V("out.txt"), V("CODES.DOC"), V(""), V("items"), V("")), 0);
    EXPECT_EQ(gBoxes, 2);
    PopParameterSet();
    EXPECT_FALSE(Exists("out.txt"));
}

TEST_F(ReportTest, ADocumentProcedureIsLoadedForTheReport) {
    Items({"A001|Apples|10|1.5"});
    WriteProc("R.PRC", {"DEF_FN BIG", "'big'", "END"});
    WriteFile("PR.DOC", "01001" + Text(6) +
                            "\x17"
                            "EXEC$('BIG')\r\n");
    ASSERT_EQ(Report("pr.txt /LP:0", "PR.DOC;R.PRC"), 0) << Detail();
    EXPECT_EQ(ReadFile("pr.txt"), "big   \r\n");
    EXPECT_EQ(LoadedProcedureCount(), 0);
    EXPECT_EQ(Report("pr.txt", "PR.DOC;NONE.PRC"), FILENOTFOUND);
}

}  // namespace
