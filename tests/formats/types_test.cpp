// types_test.cpp - type letters, FitToWidth, the display and storage forms of every kind of
// type, NormalizeNumber and FormatForType, in English and with a decimal-comma language.
#include "formats/types.h"

#include "core/status.h"
#include "formats_fixture.h"

using TypesTest = FormatsTest;

TEST_F(TypesTest, LetterClasses) {
    EXPECT_TRUE(TypeIsValid('A'));
    EXPECT_TRUE(TypeIsValid('9'));
    EXPECT_FALSE(TypeIsValid('0'));
    EXPECT_FALSE(TypeIsValid('P'));  // handled as text, but not an accepted letter
    EXPECT_FALSE(TypeIsValid('\0'));
    EXPECT_TRUE(TypeIsRightAligned('L'));
    EXPECT_FALSE(TypeIsNumeric('L'));
    EXPECT_TRUE(TypeIsLeftText('P'));
    EXPECT_EQ(TypeDecimals('2'), 2);
    EXPECT_EQ(TypeDecimals('N'), 0);

    // The first character is the type, even when it is a digit, and the rest is the width: 26 is
    // type 2 with width 6. A zero or absent width, a trailing character, or a width too large for
    // 16 bits is refused.
    FieldSpec spec;
    ASSERT_TRUE(FieldSpecParse(StrLit("A30"), &spec));
    EXPECT_EQ(spec.letter, 'A');
    EXPECT_EQ(spec.width, 30);
    ASSERT_TRUE(FieldSpecParse(StrLit("26"), &spec));
    EXPECT_EQ(spec.letter, '2');
    EXPECT_EQ(spec.width, 6);
    EXPECT_FALSE(FieldSpecParse(StrLit("A0"), &spec));
    EXPECT_FALSE(FieldSpecParse(StrLit("A"), &spec));
    EXPECT_FALSE(FieldSpecParse(StrLit("A3x"), &spec));
    EXPECT_FALSE(FieldSpecParse(StrLit("A99999"), &spec));
}

// Text is cut or padded on the right, while numbers are padded on the left and lose decimals by
// rounding: 1234.5678 in seven places becomes 1234.57. A date in six places loses its century,
// from the left.
TEST_F(TypesTest, FitToWidthByType) {
    struct Case {
        char type;
        const char* value;
        u16 width;
        const char* result;
    } cases[] = {
        {'A', "abc", 5, "abc  "},
        {'A', "abcdef", 4, "abcd"},
        {'P', "pw", 3, "pw "},
        {'N', " 42\t", 5, "   42"},
        {'2', "1234.5678", 7, "1234.57"},
        {'N', "12345678.9", 8, "12345679"},
        {'L', "1", 1, "1"},
        {'D', "20171225", 6, "171225"},
        {'D', "20171225", 8, "20171225"},
        {'F', "1712", 6, "1712  "},
        {'V', "xyz", 3, "   "},
        {'T', "ab", 2, "  "},
        {'A', "", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(FitToWidth(c.type, StrFromC(c.value), c.width)), c.result)
            << c.type << " '" << c.value << "'";
}

// Decimals may be rounded away but whole digits may not, and the sign takes a place: -12345678
// needs nine characters, so width 8 gives an undefined value with status 168.
TEST_F(TypesTest, FitToWidthRejectsIntegerPartsThatDoNotFit) {
    for (const char* value : {"123456789", "123456789.5", "-12345678"}) {
        StrValue r = FitToWidth('N', StrFromC(value), 8);
        EXPECT_FALSE(r.defined()) << value;
        EXPECT_EQ(StrStatus(r), 168) << value;
    }
    // A value that arrives undefined keeps its own status, 145, instead of getting 168.
    StrValue undefined = FitToWidth('A', StrUndefined(145), 4);
    EXPECT_EQ(StrStatus(undefined), 145);
}

// An empty or blank number shows as blanks, while a stored 0 shows as 0.00, so the two stay
// distinct on screen. For dates the width picks the style: 8 gives the two-digit year, 10 the full
// year, and 5 only blanks. Width 0xffff means no fitting, so the text keeps its own length.
TEST_F(TypesTest, DisplayFormEnglish) {
    struct Case {
        char type;
        const char* stored;
        u16 width;
        const char* shown;
    } cases[] = {
        {'2', "   12.50", 8, "   12.50"},
        {'2', "", 8, "        "},
        {'2', "0", 8, "    0.00"},
        {'2', "-5", 8, "   -5.00"},
        {'N', "42", 6, "    42"},
        {'N', "  ", 3, "   "},
        {'L', "1", 3, "YES"},
        {'L', "0", 3, "NO "},
        {'L', " ", 3, "   "},
        {'L', "", 3, "   "},
        {'L', "x", 2, "NO"},
        {'A', "ab", 4, "ab  "},
        {'A', "abc", 0xffff, "abc"},
        {'F', "", 8, "        "},
        {'F', "", 10, "          "},
        {'D', "", 8, "03-15-24"},
        {'D', "20170829", 10, "08-29-2017"},
        {'D', "20170829", 8, "08-29-17"},
        {'D', "20170230", 8, "        "},
        {'D', "20170829", 5, "     "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(DisplayForm(c.type, StrFromC(c.stored), c.width)), c.shown)
            << c.type << " '" << c.stored << "'";
}

// Type C turns the blanks around its digits into zeros, so "  12" in five places is 00120, but an
// empty text stays blank. Type B drops letters and keeps digits and blanks: 1a2 b3 becomes 12 3.
// An eight-digit whole number that fills width 8 is stored without its decimals, and a date that
// cannot be read is stored as blanks.
TEST_F(TypesTest, StorageFormEnglish) {
    struct Case {
        char type;
        const char* text;
        u16 length;
        const char* stored;
    } cases[] = {
        {'C', "12", 5, "12000"},
        {'C', "  12", 5, "00120"},
        {'C', "", 5, "     "},
        {'B', "1a2 b3", 6, "12 3  "},
        {'L', "y", 1, "1"},
        {'L', "N", 1, "0"},
        {'L', "x", 1, " "},
        {'L', "", 1, " "},
        {'2', "12.5", 8, "   12.50"},
        {'2', "-5", 8, "   -5.00"},
        {'2', "1.239", 8, "    1.24"},
        {'N', "007", 4, "   7"},
        {'2', " 12.50 ", 8, "   12.50"},
        {'2', "12345678", 8, "12345678"},
        {'D', "12/25/17", 8, "20171225"},
        {'D', "0/12/17", 8, "        "},
        {'D', "12/25/17", 6, "171225"},
        {'A', "abc", 5, "abc  "},
        {'T', "xy", 0xffff, "xy"},
        {'2', "12.5", 0xffff, "12.50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(StorageForm(c.type, StrFromC(c.text), c.length)), c.stored)
            << c.type << " '" << c.text << "'";
}

// Storing fails with 168 rather than cutting a number that is too long; -1234 has five characters
// for four places.
TEST_F(TypesTest, StorageFormRefusesToDropDigits) {
    StrValue r = StorageForm('2', StrLit("123456789"), 8);
    EXPECT_EQ(StrStatus(r), 168);
    r = StorageForm('N', StrLit("-1234"), 4);
    EXPECT_EQ(StrStatus(r), 168);
}

// The comma exists only on the typed and shown side: 12,5 is stored as 12.50 and shown again as
// 12,50. The yes and no letters come from the locale words NO,SI, so s is yes and y is no longer
// an answer.
TEST_F(TypesTest, DecimalCommaLanguage) {
    UseSpanish();
    EXPECT_EQ(S(DisplayForm('2', StrLit("   12.50"), 8)), "   12,50");
    EXPECT_EQ(S(StorageForm('2', StrLit("12,5"), 8)), "   12.50");
    EXPECT_EQ(S(StorageForm('L', StrLit("s"), 1)), "1");
    EXPECT_EQ(S(StorageForm('L', StrLit("y"), 1)), " ");
    EXPECT_EQ(S(DisplayForm('L', StrLit("1"), 2)), "SI");
    EXPECT_EQ(S(DisplayForm('D', StrLit("20170829"), 8)), "29-08-17");
    // Stored numbers keep the canonical form whatever the language.
    EXPECT_EQ(S(FormatForType('2', StrLit("12.5"), 8)), "   12.50");
}

// Reading stops at the first character that cannot continue the number, so 12-3 gives 12 and, with
// a decimal point language, 1,234 gives 1. Leading zeros go but one is kept before a point or
// alone, a D exponent passes through, and whole digits are cut at twenty.
TEST_F(TypesTest, NormalizeNumber) {
    struct Case {
        const char* typed;
        const char* canonical;
    } english[] = {
        {"  12.50 ", "12.50"},
        {"007", "7"},
        {"0", "0"},
        {"00", "0"},
        {"0.5", "0.5"},
        {"-12", "-12"},
        {"12-3", "12"},
        {"1,234", "1"},
        {"abc", ""},
        {"1.5D2", "1.5D2"},
        {"-0.5", "-0.5"},
        {"123456789012345678901234", "12345678901234567890"},
    };
    for (const Case& c : english)
        EXPECT_EQ(S(NormalizeNumber(StrFromC(c.typed))), c.canonical) << c.typed;
    // From here the comma is the decimal sign and becomes a point in the canonical text.
    UseSpanish();
    EXPECT_EQ(S(NormalizeNumber(StrLit("0,5"))), "0.5");
    EXPECT_EQ(S(NormalizeNumber(StrLit("12,5"))), "12.5");
    EXPECT_EQ(StrStatus(NormalizeNumber(StrUndefined(163))), 163);
}

TEST_F(TypesTest, FormatForType) {
    EXPECT_EQ(S(FormatForType('2', StrLit("12.5"), 8)), "   12.50");
    EXPECT_EQ(S(FormatForType('N', StrLit("7"), 3)), "  7");
    EXPECT_EQ(S(FormatForType('A', StrLit("ab"), 3)), "ab ");
}

// Each form must leave exactly one text on the temporary stack, whatever it used on the way.
// Nothing is released between the two calls, so the mark rises by one and then by two; a leftover
// intermediate text would break these counts.
TEST_F(TypesTest, ResultsFollowTheStackRule) {
    TempMarkT mark = TempMark();
    StrValue r = DisplayForm('2', StrLit("1234.5"), 10);
    EXPECT_EQ(S(r), "   1234.50");
    EXPECT_EQ(TempMark(), mark + 1);
    r = StorageForm('L', StrLit("y"), 1);
    EXPECT_EQ(TempMark(), mark + 2);
}
