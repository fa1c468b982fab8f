// dates.cpp - calendar arithmetic: date numbers and texts, DateShift with its normalisation,
// and DateDifference by years, months or days.
#include "expr/dates.h"

#include <climits>

#include "formats/calendar.h"

namespace {

constexpr i64 kFourYearDays = 1461;  // every fourth year a leap year, no century rule

struct Ymd {
    i64 year = 0, month = 0, day = 0;
};

i64 MonthLength(i64 year, i64 month) {
    return CalendarMonthLength(static_cast<i32>(year % 4), static_cast<i32>(month));
}

// Months brought into 1..12, carrying or borrowing years.
void NormaliseMonth(Ymd& d) {
    i64 m = d.month - 1;
    i64 years = m >= 0 ? m / 12 : -((-m + 11) / 12);
    d.year += years;
    d.month = m - years * 12 + 1;
}

// Days brought into the month: whole four-year spans first (each 1461 days), then month by
// month, moving to the next or the previous month.
void NormaliseDays(Ymd& d) {
    NormaliseMonth(d);
    if (d.day > kFourYearDays) {
        i64 spans = (d.day - 1) / kFourYearDays;
        d.day -= spans * kFourYearDays;
        d.year += spans * 4;
    } else if (d.day < -kFourYearDays) {
        i64 spans = -d.day / kFourYearDays;
        d.day += spans * kFourYearDays;
        d.year -= spans * 4;
    }
    while (d.day > MonthLength(d.year, d.month)) {
        d.day -= MonthLength(d.year, d.month);
        if (++d.month > 12) d.month = 1, ++d.year;
    }
    while (d.day <= 0) {
        if (--d.month < 1) d.month = 12, --d.year;
        d.day += MonthLength(d.year, d.month);
    }
}

i32 NumberOf(const Ymd& d) {
    i64 n = d.year * 10000 + d.month * 100 + d.day;
    if (n > INT32_MAX) return INT32_MAX;
    if (n < INT32_MIN) return INT32_MIN;
    return static_cast<i32>(n);
}

}  // namespace

i32 DateNumber(StrValue text) {
    return CalendarNumber(text);
}

StrValue DateText(i32 number) {
    return CalendarText(number);
}

i32 DateShift(StrValue text, i32 amount, u16 unit) {
    CalendarDate parts = CalendarSplit(text);
    Ymd d{parts.year, parts.month, parts.day};
    if (unit == DATE_UNIT_DAYS) {
        d.day += amount;
    } else if (unit == DATE_UNIT_MONTHS) {
        // The month is settled first, so that the day is kept within the month reached.
        d.month += amount;
        NormaliseMonth(d);
        if (d.day > MonthLength(d.year, d.month)) d.day = MonthLength(d.year, d.month);
    } else if (unit == DATE_UNIT_YEARS) {
        d.year += amount;
    }
    NormaliseDays(d);
    return NumberOf(d);
}

i32 DateDifference(StrValue text, i32 other, u16 unit) {
    CalendarDate t = CalendarSplit(text);
    i32 by = other / 10000, bm = other / 100 % 100, bd = other % 100;
    i64 dy = t.year - by, dm = t.month - bm, dd = t.day - bd;
    if (unit == DATE_UNIT_YEARS) return static_cast<i32>(dy);
    if (unit == DATE_UNIT_MONTHS) return static_cast<i32>(12 * dy + dm);
    if (unit != DATE_UNIT_DAYS) return 0;
    i64 between = 0;
    for (i32 m = bm; m < t.month; ++m) between += MonthLength(t.year, m);
    for (i32 m = t.month; m < bm; ++m) between -= MonthLength(t.year, m);
    return static_cast<i32>(365 * dy + dd + between);
}
