// dates.h - date values of fields D and F: typed dates read into YYYYMMDD, stored dates shown
// in the language's order in five styles.
#pragma once
#include "core/types.h"

// Display styles of DateShow.
enum : u16 {
    DATE_STORED = 0,   // the stored text itself (today when empty)
    DATE_SHORT = 1,    // 08-29-17
    DATE_NUMERIC = 2,  // 08-29-2017
    DATE_MONTH = 3,    // Aug 2017
    DATE_LONG = 4,     // August 29,2017 (the language's long pattern)
};

// All results are temporaries (T).
// A typed date to the stored eight digits; empty when incomplete or impossible.
StrValue DateRead(StrValue typed);
StrValue DateShow(StrValue stored, u16 style);
// The text itself when not empty or when bit 0x40 of _AUXSTAT is set; otherwise today.
StrValue DateOrDefault(StrValue text);
// "%s-%s-%s" of the three parts in the language's order.
StrValue DateCompose(StrValue year, StrValue month, StrValue day);
// A two-digit year expanded with _BYEAR and _BKYEAR (defaults 2000 and 80).
i32 DateExpandYear(i32 twoDigits);
