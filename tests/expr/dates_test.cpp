// dates_test.cpp - date arithmetic (DateShift, DateDifference, DateText), times of day
// (TimeParse, TimeText, Elapsed) and the removed child-process operation.
#include "expr/dates.h"

#include <gtest/gtest.h>

#include <string>

#include "core/core.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/child.h"
#include "expr/times.h"
#include "support/str_text.h"

namespace {

// Each test starts from a reset runtime, and a failed reset stops it before its body. The time of
// day is state shared by the whole process, so it is put back to -1 afterwards; otherwise the 1234
// set for parsing an empty time would reach later tests.
class DateHelpersTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(RuntimeReset(), 0); }
    void TearDown() override { TimeSetNow(-1); }
};

// Months clamp to the last day, so January 31 plus one month is February 29, but years roll over:
// February 29 plus one year is March 1. Days count a leap year every fourth year, 2100 included,
// hence 146100 days (400 x 365.25) for 400 years. An amount of 0 still normalises: February 30
// becomes March 1, and day 0 the last day of the month before.
TEST_F(DateHelpersTest, DateShiftNormalises) {
    struct Case {
        const char* date;
        i32 amount;
        u16 unit;
        i32 result;
    } cases[] = {
        {"20240131", 1, DATE_UNIT_MONTHS, 20240229},
        {"20240229", 1, DATE_UNIT_YEARS, 20250301},
        {"20240301", -1, DATE_UNIT_DAYS, 20240229},
        {"20231231", 1, DATE_UNIT_DAYS, 20240101},
        {"21000228", 1, DATE_UNIT_DAYS, 21000229},
        {"20240115", -1, DATE_UNIT_MONTHS, 20231215},
        {"20240131", 13, DATE_UNIT_MONTHS, 20250228},
        {"20240331", -13, DATE_UNIT_MONTHS, 20230228},
        {"20240315", 3650, DATE_UNIT_DAYS, 20340313},
        {"20000101", 146100, DATE_UNIT_DAYS, 24000101},
        {"20000101", -1461, DATE_UNIT_DAYS, 19960101},
        {"20240315", -100000, DATE_UNIT_DAYS, 17500602},
        {"20240230", 0, 3, 20240301},
        {"20241301", 0, 0, 20250101},
        {"20240100", 0, 0, 20231231},
        {"20240315", 0, DATE_UNIT_DAYS, 20240315},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateShift(StrFromC(c.date), c.amount, c.unit), c.result)
            << c.date << " " << c.amount << " unit " << c.unit;
}

// The result is the first date less the second, so it turns negative when they are swapped. Months
// compare year and month alone: 2 x 12 + 1 - 11 = 14, although the last month is not full. An
// unknown unit gives 0.
TEST_F(DateHelpersTest, DateDifferenceByUnit) {
    EXPECT_EQ(DateDifference(StrLit("20240315"), 20240101, DATE_UNIT_DAYS), 74);
    EXPECT_EQ(DateDifference(StrLit("20240315"), 20240101, DATE_UNIT_MONTHS), 2);
    EXPECT_EQ(DateDifference(StrLit("20240315"), 20240101, DATE_UNIT_YEARS), 0);
    EXPECT_EQ(DateDifference(StrLit("20240315"), 20240101, 3), 0);
    EXPECT_EQ(DateDifference(StrLit("20240101"), 20240315, DATE_UNIT_DAYS), -74);
    EXPECT_EQ(DateDifference(StrLit("20250315"), 20240101, DATE_UNIT_DAYS), 365 + 14 + 59);
    EXPECT_EQ(DateDifference(StrLit("20250115"), 20231120, DATE_UNIT_MONTHS), 14);
}

TEST_F(DateHelpersTest, DateTextAndNumber) {
    EXPECT_EQ(S(DateText(20240229)), "20240229");
    EXPECT_EQ(S(DateText(101)), "00000101");
    // Unlike DateShift, DateText does not normalise: a day that is not in the calendar gives a
    // text with status 163.
    for (i32 bad : {20230229, 20241301, 20240431, 20240100, 100000101, -5})
        EXPECT_EQ(StrStatus(DateText(bad)), 163) << bad;
    EXPECT_EQ(DateNumber(StrLit("20240315")), 20240315);
    EXPECT_EQ(DateNumber(StrLit("2024-3-15")), 20240015);  // wrong shape: parts read as 0
}

// With colons the last part is seconds, so 12:30 is 750 seconds, and of four parts the last three
// count: 2:3:4 is 7384 seconds. Without colons four or six digits are read as hours first; other
// lengths give 0. Digits beyond milliseconds are cut, and an empty text gives the current time.
TEST_F(DateHelpersTest, TimeParse) {
    struct Case {
        const char* text;
        i32 ms;
    } cases[] = {
        {"12:30", 750000},   {"12:30:05.5", 45005500},
        {"1230", 45000000},  {"123005", 45005000},
        {":5", 5000},        {"5", 0},
        {"12345", 0},        {"1:2:3:4", 7384000},
        {".25", 250},        {"10:00.1234", 600123},
        {"00:00:00.007", 7},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeParse(StrFromC(c.text)), c.ms) << c.text;
    TimeSetNow(1234);
    EXPECT_EQ(TimeParse(StrLit("")), 1234);
}

// The mode adds 1 for colons, 2 for seconds and 4 for milliseconds. Times outside the day wrap: -1
// is the last millisecond before midnight.
TEST_F(DateHelpersTest, TimeTextModes) {
    struct Case {
        i32 ms;
        u16 mode;
        const char* text;
    } cases[] = {
        {45005500, 7, "12:30:05.500"}, {45005500, 1, "12:30"},    {45005500, 0, "1230"},
        {45005500, 2, "123005"},       {45005500, 3, "12:30:05"}, {45005500, 4, "1230.500"},
        {-1, 3, "23:59:59"},           {86400000, 1, "00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(TimeText(c.ms, c.mode)), c.text) << c.ms << " " << c.mode;
}

// An end before the start is taken as the next day: 86400000 - 86000000 + 1000 = 401000. Equal
// times give 0, so a full day cannot be told from none.
TEST_F(DateHelpersTest, ElapsedAcrossMidnight) {
    EXPECT_EQ(Elapsed(86000000, 1000), 401000);
    EXPECT_EQ(Elapsed(1000, 5000), 4000);
    EXPECT_EQ(Elapsed(5000, 5000), 0);
}

TEST_F(DateHelpersTest, ProcessChildIsRemoved) {
    EXPECT_EQ(ProcessChild(2, StrLit("\"index.html\"")), FEATUREREMOVED);
    EXPECT_EQ(S(StatusDetail()), "ProcessChild");
}

}  // namespace
