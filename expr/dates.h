// dates.h - calendar arithmetic on date numbers (yyyymmdd) and date texts (YYYYMMDD):
// shifting by days, months or years and differences between two dates.
#pragma once
#include "core/types.h"

// Units of DateShift and DateDifference.
enum : u16 {
    DATE_UNIT_DAYS = 1,
    DATE_UNIT_MONTHS = 2,
    DATE_UNIT_YEARS = 4,
};

// The date number of a text: year (first four characters) * 10000 + month (the two before
// the last two) * 100 + day (the last two); non-digits read as 0.
i32 DateNumber(StrValue text);
// The eight digits of a date number (T); undefined with 163 for a year outside 0..9999, a
// month outside 1..12 or a day outside the month.
StrValue DateText(i32 number);
// The date moved by `amount` units and normalised; another unit only normalises.
i32 DateShift(StrValue text, i32 amount, u16 unit);
// text - other in the unit: years, months, or days (month lengths of text's year; leap days
// of whole years between are not counted); 0 for another unit.
i32 DateDifference(StrValue text, i32 other, u16 unit);
