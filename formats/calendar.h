// calendar.h - calendar rules shared by the value formats and the expression language: date
// numbers yyyymmdd, month lengths (every fourth year a leap year) and today's date.
#pragma once
#include "core/types.h"

// Days of a month: 31 for 1, 3, 5, 7, 8, 10, 12 and any month outside 2..11; 30 for 4, 6, 9,
// 11; February 29 when the year is divisible by 4, else 28.
u16 CalendarMonthLength(i32 year, i32 month);

// A date text read into its parts: the year is the first four characters, the month the two
// before the last two, the day the last two; non-digits read as 0.
struct CalendarDate {
    i32 year = 0, month = 0, day = 0;
};
CalendarDate CalendarSplit(StrValue text);
i32 CalendarNumber(StrValue text);  // year * 10000 + month * 100 + day of CalendarSplit

// True when the parts form a date of years 0..9999.
bool CalendarValid(i32 year, i32 month, i32 day);
// The eight digits YYYYMMDD of a date number (T); undefined with 163 for an impossible date.
StrValue CalendarText(i32 number);

// Today's local date as a date number and as its eight digits (T).
i32 CalendarToday();
StrValue CalendarTodayText();
// Tests fix "today" with a date number; 0 returns to the system clock.
void CalendarSetToday(i32 number);
