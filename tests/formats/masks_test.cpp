// masks_test.cpp - numeric and text masks, ApplyMask's choice between them, default masks
// and mask specifications with the decimals shorthand.
#include "formats/masks.h"

#include "core/strvalue.h"
#include "formats_fixture.h"

using MasksTest = FormatsTest;

struct MaskCase {
    const char* mask;
    const char* value;
    const char* result;
};

TEST_F(MasksTest, NumericMasksInDisplayMode) {
    const MaskCase cases[] = {
        {"#,###.##", "1234.5", "1,234.50"},
        {"#,###.##", "12.5", "   12.50"},
        {"#,###.##", "1234567.5", " 1234568"},  // comma given up, point moved, rounded
        {"#####.##", ".5", "    0.50"},
        {"#####.##", "-5", "   -5.00"},
        {"#####.##", "-.5", "   -0.50"},
        {"#####.##", "", "        "},
        {"#####.##", "12.50-", "   12.50"},  // trailing non-digits dropped
        {"#####.##", "1.005", "    1.01"},   // halves away from zero
        {"#####.##", "-1.005", "   -1.01"},
        {"#####.##", "9.999", "   10.00"},
        {"###", "123456", "456"},  // no point to move: lost on the left
        {"0000", "42", "0042"},
        {"$ ###.## EUR", "5", "$   5.00 EUR"},
        {"##,###,###", "1234567", " 1,234,567"},
        {"##,###", "12", "    12"},
        {"#,.2", "1.5", "2..2"},    // a comma after the last digit position counts and is given up
        {"###,", "123", "123,"},    // a last comma has nothing to take
        {"Total", "12", "Total"},   // no placeholder at all
        {"#####", "abc", "#####"},  // a numeric mask cannot show a text
    };
    for (const MaskCase& c : cases)
        EXPECT_EQ(S(ApplyMask(StrFromC(c.mask), StrFromC(c.value), MASK_DISPLAY)), c.result)
            << c.mask << " <- '" << c.value << "'";
}

TEST_F(MasksTest, TextMasks) {
    const MaskCase cases[] = {
        {"\\\\\\\\", "ABCDE", "ABCD"},
        {"\\\\-\\\\", "1234", "12-34"},  // sequential
        {"?\?-?\?", "1234", "12-4 "},    // positional: the dash hides the third character
        {"(\\  \\)", "AB", "(AB  )"},    // the blank run becomes placeholders
        {"(\\ x\\)", "AB", "(A xB)"},    // not all blanks: left as literals
        {"\\\\\\", "A", "A  "},
        {"##-\\\\", "abcd", "##-ab"},  // numeric first placeholder, text positions
    };
    for (const MaskCase& c : cases)
        EXPECT_EQ(S(ApplyMask(StrFromC(c.mask), StrFromC(c.value), MASK_DISPLAY)), c.result)
            << c.mask << " <- '" << c.value << "'";
    EXPECT_EQ(S(TextMask(StrLit("?\\?"), StrLit("XYZ"), 0)), "XYZ");  // '?' acts as '\'
    EXPECT_EQ(S(TextMask(StrLit("0?"), StrLit("XYZ"), 3)), "0Y");
}

TEST_F(MasksTest, ModesAndLanguage) {
    StrValue mask = StrLit("#,###.##");
    EXPECT_EQ(S(ApplyMask(mask, StrLit("12"), MASK_TEXT)), "#,###.##");
    EXPECT_EQ(S(ApplyMask(mask, StrLit("1234.5"), MASK_CANONICAL)), "1,234.50");
    UseSpanish();
    EXPECT_EQ(S(ApplyMask(mask, StrLit("1234.5"), MASK_DISPLAY)), "1.234,50");
    EXPECT_EQ(S(ApplyMask(mask, StrLit("1234.5"), MASK_CANONICAL)), "1,234.50");
    EXPECT_EQ(S(NumberMask(mask, StrLit("1234.5"), true)), "1,234.50");
}

TEST_F(MasksTest, UndefinedValuesPassThrough) {
    EXPECT_EQ(StrStatus(ApplyMask(StrLit("###"), StrUndefined(163), MASK_DISPLAY)), 163);
    EXPECT_EQ(StrStatus(NumberMask(StrLit("###"), StrUndefined(145), false)), 145);
    EXPECT_EQ(StrStatus(MaskFromSpec(StrUndefined(159))), 159);
}

TEST_F(MasksTest, MaskKindIsTheFirstPlaceholderOutsideQuotes) {
    EXPECT_EQ(MaskKind(StrLit("ab\\#")), 0);
    EXPECT_EQ(MaskKind(StrLit("'#'??")), 1);
    EXPECT_EQ(MaskKind(StrLit("$#0")), 2);
    EXPECT_EQ(MaskKind(StrLit("0#")), 3);
    EXPECT_EQ(MaskKind(StrLit("none")), kNotFound);
}

TEST_F(MasksTest, DefaultMasks) {
    struct Case {
        char type;
        u16 width;
        const char* mask;
    } cases[] = {
        {'2', 8, "#####.##"}, {'2', 3, "###"}, {'1', 3, "#.#"},  {'N', 4, "####"},
        {'A', 3, "\\\\\\"},   {'L', 1, "\\"},  {'D', 2, "\\\\"}, {'C', 5, ""},
        {'F', 5, ""},         {'T', 5, ""},    {'0', 5, ""},     {'A', 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(S(DefaultMask(c.type, c.width, true)), c.mask) << c.type;
    UseSpanish();
    EXPECT_EQ(S(DefaultMask('2', 8, false)), "#####,##");
    EXPECT_EQ(S(DefaultMask('2', 8, true)), "#####.##");
}

TEST_F(MasksTest, MaskSpecifications) {
    struct Case {
        const char* spec;
        const char* mask;
    } cases[] = {
        {"A5", "\\\\\\\\\\"},
        {"28", "#####.##"},
        {"#,.2", "#.##"},
        {"########,.2", "####,###.##"},
        {"#,###", "#,###"},
        {"X1.5", "X1.5"},
        {"$#####,.2 EUR", "$#,###.## EUR"},
        {"0000,.0", "000,000"},
    };
    for (const Case& c : cases) EXPECT_EQ(S(MaskFromSpec(StrFromC(c.spec))), c.mask) << c.spec;
}

TEST_F(MasksTest, MaskParametersReplaceTheDecimals) {
    AreaSet(AREA_ENV, ENV_MASKPARAMS, StrLit("3,1"));
    EXPECT_EQ(S(MaskFromSpec(StrLit("#####,."))), "###.###");    // field 1
    EXPECT_EQ(S(MaskFromSpec(StrLit("#####,.1"))), "##,###.#");  // field 2
}
