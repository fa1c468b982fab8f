// calendar.cpp - month lengths, date numbers and texts, and today's local date.
#include "formats/calendar.h"

#include <ctime>

#include "core/reset.h"
#include "core/tempstack.h"

namespace {

// Date number that CalendarToday returns in place of the clock's date. The value 0 means no
// override, so 0 itself can never be forced as today.
i32 todayOverride = 0;

void ForgetTodayOverride() {
    todayOverride = 0;
}
const bool kTodayReset = ResetEnrol("today's date", ResetLayer::Formats, &ForgetTodayOverride);

// A part of a date text read as an integer: leading blanks skipped, any other non-digit
// makes the part 0.
i32 ReadPart(const char* p, u16 length) {
    u16 i = 0;
    while (i < length && p[i] == ' ') ++i;
    if (i == length) return 0;
    i32 value = 0;
    for (; i < length; ++i) {
        // A blank after the first digit also makes the part 0: " 5" reads as 5, but "5 " reads as
        // 0.
        if (p[i] < '0' || p[i] > '9') return 0;
        value = value * 10 + (p[i] - '0');
    }
    return value;
}

}  // namespace

u16 CalendarMonthLength(i32 year, i32 month) {
    switch (month) {
        case 2:
            return year % 4 == 0 ? 29 : 28;
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        default:
            return 31;
    }
}

// The year is taken from the front and the month and day from the back, so the parts of a short
// text overlap: "0829" gives year 829, month 8 and day 29.
CalendarDate CalendarSplit(StrValue text) {
    CalendarDate date;
    if (!text.defined()) return date;
    u16 n = text.length;
    date.year = ReadPart(text.text, n < 4 ? n : 4);
    if (n >= 4)
        date.month = ReadPart(text.text + n - 4, 2);
    else if (n >= 3)
        date.month = ReadPart(text.text, 1);
    if (n >= 2)
        date.day = ReadPart(text.text + n - 2, 2);
    else
        date.day = ReadPart(text.text, n);
    return date;
}

i32 CalendarNumber(StrValue text) {
    CalendarDate d = CalendarSplit(text);
    return d.year * 10000 + d.month * 100 + d.day;
}

bool CalendarValid(i32 year, i32 month, i32 day) {
    if (year < 0 || year > 9999 || month < 1 || month > 12) return false;
    // The month is checked first because CalendarMonthLength answers 31 for a month such as 0 or
    // 13.
    return day >= 1 && day <= CalendarMonthLength(year, month);
}

StrValue CalendarText(i32 number) {
    if (number < 0) return StrUndefined(163);
    i32 year = number / 10000, month = number / 100 % 100, day = number % 100;
    // Passing this test also caps the number at 99991231, so the eight digits below always hold
    // it. Year 829 gets a leading zero: 8290101 becomes "08290101".
    if (!CalendarValid(year, month, day)) return StrUndefined(163);
    char* p = TempAllocPtr(8, 255);
    if (p == nullptr) return StrUndefined(145);
    for (i32 i = 7, v = number; i >= 0; --i, v /= 10) p[i] = static_cast<char>('0' + v % 10);
    return StrValue{p, 8};
}

i32 CalendarToday() {
    if (todayOverride != 0) return todayOverride;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0: 117, 7 and 29 give 20170829.
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

StrValue CalendarTodayText() {
    return CalendarText(CalendarToday());
}

void CalendarSetToday(i32 number) {
    // The number is stored unchecked; an impossible date shows up only when CalendarTodayText
    // returns undefined with 163.
    todayOverride = number;
}
