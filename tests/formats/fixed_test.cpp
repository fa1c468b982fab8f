// fixed_test.cpp - FixedNumber texts: reading, default formatting, rounding division and
// rounding to decimals.
#include "formats/fixed.h"

#include <climits>

#include "formats_fixture.h"

using FixedTest = FormatsTest;

// The value is the number times ten to the precision, with halves rounded away from zero: 1.235 at
// precision 2 is 123.5 hundredths, so 124. A D exponent counts only straight after whole digits:
// 15D2 is 1500, kept as 150000, but 1.5D2 stays 1.5, kept as 150.
TEST_F(FixedTest, ReadsNumberTexts) {
    struct Case {
        const char* text;
        u16 precision;
        StatusCode status;
        i64 value;
    } cases[] = {
        {"1.235", 2, 0, 124},
        {"-1.235", 2, 0, -124},
        {"1.234", 2, 0, 123},
        {"-0.005", 2, 0, -1},
        {"15D2", 2, 0, 150000},
        {"1.5D2", 2, 0, 150},
        {"  7 \t", 2, 0, 700},
        {"", 2, 0, 0},
        {"abc", 2, 0, 0},
        {"12x", 0, 0, 12},
        {"1.2.3", 2, 0, 120},
        {"+4.5", 1, 0, 45},
        {".5", 4, 0, 5000},
        {"-9223372036854775808", 0, 0, INT64_MIN},
        {"123456789012345678901", 0, 163, 0},  // integer part of 21 characters
        {"99999999999999999999", 0, 163, 0},   // 20 characters, beyond 64 bits
        {"92233720368547758.07", 2, 0, INT64_MAX},
        {"92233720368547758.08", 2, 163, 0},
        {"92233720368547758.07", 3, 163, 0},
        {"1D99", 0, 163, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that a refused text still writes 0 to the output.
        i64 value = -1;
        EXPECT_EQ(FixedFromText(StrFromC(c.text), c.precision, &value), c.status) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    i64 value = -1;
    // An undefined text reads as zero with status 0; its own 163 is not passed on.
    EXPECT_EQ(FixedFromText(StrUndefined(163), 2, &value), 0);
    EXPECT_EQ(value, 0);
}

// Trailing zeros of the fraction are dropped, and the point with them when nothing is left.
// INT64_MIN is included because its magnitude does not fit in an i64.
TEST_F(FixedTest, DefaultFormatting) {
    struct Case {
        i64 n;
        u16 precision;
        const char* text;
    } cases[] = {
        {150, 2, "1.5"},  {100, 2, "1"},
        {-5, 2, "-0.05"}, {0, 2, "0"},
        {7, 0, "7"},      {12345, 4, "1.2345"},
        {-10, 1, "-1"},   {INT64_MIN, 2, "-92233720368547758.08"},
    };
    for (const Case& c : cases) EXPECT_EQ(S(FixedText(c.n, c.precision)), c.text) << c.n;
}

// Halves move away from zero whatever the signs. Division by zero gives 0, and INT64_MIN / -1,
// which would overflow, is held at INT64_MAX.
TEST_F(FixedTest, RoundingDivisionForEverySign) {
    struct Case {
        i64 a, b, q;
    } cases[] = {
        {250, 100, 3},
        {-250, 100, -3},
        {249, 100, 2},
        {60, 100, 1},
        {4, 3, 1},
        {2, -3, -1},
        {-2, -3, 1},
        {5, 0, 0},
        {INT64_MIN, -1, INT64_MAX},
        {INT64_MAX, 2, INT64_MAX / 2 + 1},
    };
    for (const Case& c : cases) EXPECT_EQ(FixedDivide(c.a, c.b), c.q) << c.a << "/" << c.b;
}

// The arguments are value, decimals wanted and precision kept, and the result stays at the kept
// precision: 1.25 to one decimal is 130, not 13.
TEST_F(FixedTest, RoundsToDecimals) {
    EXPECT_EQ(FixedRound(123456, -2, 2), 120000);  // 1234.56 to hundreds
    EXPECT_EQ(FixedRound(150, 3, 2), 150);         // more decimals than kept
    EXPECT_EQ(FixedRound(125, 1, 2), 130);
    EXPECT_EQ(FixedRound(-125, 1, 2), -130);
    EXPECT_EQ(FixedRound(-125, 0, 2), -100);
    EXPECT_EQ(FixedRound(5, -30, 2), 0);
}

TEST_F(FixedTest, PrecisionFollowsPrecisWithDefault) {
    EXPECT_EQ(FixedPrecision(), 2);  // no system variables yet
    SetWords(0, 3);
    EXPECT_EQ(FixedPrecision(), 3);
    // A precision of 9 comes back as 4.
    SetWords(0, 9);
    EXPECT_EQ(FixedPrecision(), 4);
    EXPECT_EQ(FixedScale(4), 10000);
}
