// dates_test.cpp - typed dates read in the language's order, two-digit years, the five
// display styles, DateCompose and the calendar rules underneath.
#include "formats/dates.h"

#include "core/strvalue.h"
#include "formats/calendar.h"
#include "formats_fixture.h"

using DatesTest = FormatsTest;

// An empty stored text means the typed date must be refused. Otherwise the two are compared
// exactly, padding included.
struct ReadCase {
    const char* typed;
    const char* stored;
};

// With EN the first part is the month, so 25-12-2017 fails on month 25. Six bare digits are taken
// day first even here: 251217 gives 20171225. A text of seven digits matches no date shape and
// comes back unchanged, a fourth part is ignored, and empty input becomes the fixture's today,
// 20240315.
TEST_F(DatesTest, ReadsInMonthDayOrder) {
    UseLanguageCode("EN");
    const ReadCase cases[] = {
        {"12/25/17", "20171225"},
        {"25-12-2017", ""},
        {"251217", "20171225"},
        {"0/12/17", ""},
        {"12/0/17", ""},
        {"12/25", ""},
        {"1/2/0079", "00790102"},
        {"2/30/2024", ""},
        {"2/29/2024", "20240229"},
        {"2/29/2100", "21000229"},
        {"1.2.80", "19800102"},
        {"20171225", "20171225"},
        {"12/25/17/99", "20171225"},
        {"1/105/17", ""},
        {"13/1/17", ""},
        {"", "20240315"},
        {"1234567", "1234567"},
    };
    for (const ReadCase& c : cases) EXPECT_EQ(S(DateRead(StrFromC(c.typed))), c.stored) << c.typed;
    // DE keeps the month-first order; the day-first languages tested here are ES, FR and IT.
    UseLanguageCode("DE");
    EXPECT_EQ(S(DateRead(StrLit("12/25/17"))), "20171225");
}

// The same texts change meaning with the order: 1.2.80 is now 1 February, and 12/25/17 fails
// because 25 lands in the month.
TEST_F(DatesTest, ReadsInDayMonthOrder) {
    UseSpanish();
    const ReadCase cases[] = {
        {"25/12/17", "20171225"}, {"1.2.80", "19800201"}, {"1.2.79", "20790201"},
        {"251217", "20171225"},   {"12/25/17", ""},       {"31-04-2024", ""},
    };
    for (const ReadCase& c : cases) EXPECT_EQ(S(DateRead(StrFromC(c.typed))), c.stored) << c.typed;
    // UseLanguageCode changes only the code, so the locale text set by UseSpanish stays in place
    // through this loop.
    for (const char* code : {"FR", "IT"}) {
        UseLanguageCode(code);
        EXPECT_EQ(S(DateRead(StrLit("25/12/17"))), "20171225") << code;
    }
}

TEST_F(DatesTest, TwoDigitYearsFollowTheSystemVariables) {
    EXPECT_EQ(DateExpandYear(79), 2079);
    EXPECT_EQ(DateExpandYear(80), 1980);
    EXPECT_EQ(DateExpandYear(0), 2000);
    // Base year 1900 with cut 50: 49 is below the cut and gives 1949, while 50 reaches it and
    // falls a century earlier, 1850.
    SetWords(0, 2, 1900, 50);
    EXPECT_EQ(S(DateRead(StrLit("1/2/49"))), "19490102");
    EXPECT_EQ(S(DateRead(StrLit("1/2/50"))), "18500102");
}

TEST_F(DatesTest, EmptyDatesAndAuxstat) {
    EXPECT_EQ(S(DateOrDefault(StrLit(""))), "20240315");
    EXPECT_EQ(S(DateOrDefault(StrLit("x"))), "x");
    // Bit 0x40 of the first word stops an empty date from becoming today. DateOrDefault then
    // leaves it empty, while DateRead and the short style give eight blanks.
    SetWords(0x40);
    EXPECT_EQ(S(DateOrDefault(StrLit(""))), "");
    EXPECT_EQ(S(DateRead(StrLit(""))), "        ");
    EXPECT_EQ(S(DateShow(StrLit(""), DATE_SHORT)), "        ");
}

// A date that cannot exist keeps the column width in the two fixed-width styles, eight or ten
// blanks, but gives an empty text in the month and stored styles. An unknown style, 5, is empty
// too.
TEST_F(DatesTest, ShowStylesInEnglish) {
    struct Case {
        const char* stored;
        u16 style;
        const char* shown;
    } cases[] = {
        {"20170829", DATE_STORED, "20170829"},
        {"20170829", DATE_SHORT, "08-29-17"},
        {"20170829", DATE_NUMERIC, "08-29-2017"},
        {"20170829", DATE_MONTH, "Aug 2017"},
        {"20170829", DATE_LONG, "August 29,2017"},
        {"20170829", 5, ""},
        {"20170230", DATE_SHORT, "        "},
        {"20170230", DATE_NUMERIC, "          "},
        {"20170230", DATE_MONTH, ""},
        {"20170230", DATE_STORED, ""},
        {"", DATE_STORED, "20240315"},
        {"", DATE_LONG, "March 15,2024"},
        {"garbage!", DATE_NUMERIC, "          "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(DateShow(StrFromC(c.stored), c.style)), c.shown) << c.stored << " " << c.style;
}

// The locale holds only full month names, so Ago is Agosto cut to three letters; the long style
// fills the locale's [D] de [M] de [Y] pattern.
TEST_F(DatesTest, ShowStylesInSpanish) {
    UseSpanish();
    EXPECT_EQ(S(DateShow(StrLit("20170829"), DATE_SHORT)), "29-08-17");
    EXPECT_EQ(S(DateShow(StrLit("20170829"), DATE_NUMERIC)), "29-08-2017");
    EXPECT_EQ(S(DateShow(StrLit("20170829"), DATE_MONTH)), "Ago 2017");
    EXPECT_EQ(S(DateShow(StrLit("20170829"), DATE_LONG)), "29 de Agosto de 2017");
}

TEST_F(DatesTest, ComposeFollowsTheLanguageOrder) {
    EXPECT_EQ(S(DateCompose(StrLit("2017"), StrLit("08"), StrLit("29"))), "08-29-2017");
    UseLanguageCode("IT");
    EXPECT_EQ(S(DateCompose(StrLit("2017"), StrLit("08"), StrLit("29"))), "29-08-2017");
    // An undefined part makes the whole result undefined and keeps its status, 163.
    EXPECT_EQ(StrStatus(DateCompose(StrUndefined(163), StrLit("1"), StrLit("2"))), 163);
}

TEST_F(DatesTest, CalendarRules) {
    EXPECT_EQ(CalendarMonthLength(2100, 2), 29);  // every fourth year, no century rule
    EXPECT_EQ(CalendarMonthLength(2023, 2), 28);
    EXPECT_EQ(CalendarMonthLength(2024, 4), 30);
    EXPECT_EQ(CalendarMonthLength(2024, 13), 31);
    EXPECT_EQ(CalendarNumber(StrLit("20240315")), 20240315);
    // Year, month and day are read as separate fields: x3 counts as month 0 while day 15 survives,
    // hence 20240015.
    EXPECT_EQ(CalendarNumber(StrLit("2024x315")), 20240015);
    EXPECT_EQ(S(CalendarText(790102)), "00790102");
    EXPECT_EQ(S(CalendarText(99991231)), "99991231");
    // A number that is no real date gives status 163: 30 February, a year past 9999, or a
    // negative.
    EXPECT_EQ(StrStatus(CalendarText(20240230)), 163);
    EXPECT_EQ(StrStatus(CalendarText(100000101)), 163);
    EXPECT_EQ(StrStatus(CalendarText(-20240101)), 163);
}
