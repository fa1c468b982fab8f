// times.h - times of day held as milliseconds since midnight: the clock, reading "hh:mm:ss.f"
// texts, writing them in five shapes, and spans across midnight.
#pragma once
#include "core/types.h"

constexpr i32 kDayMilliseconds = 86400000;

// Modes of TimeText (bits): 1 ":" between fields, 2 seconds, 4 ".mmm".
enum : u16 {
    TIME_COLONS = 1,
    TIME_SECONDS = 2,
    TIME_MILLIS = 4,
};

i32 TimeNow();  // the local time of day
// "hh:mm:ss" read from the right (one field seconds, two minutes and seconds), "hhmm" or
// "hhmmss" without colons, an optional ".fraction"; empty gives TimeNow.
i32 TimeParse(StrValue text);
StrValue TimeText(i32 milliseconds, u16 mode);  // T: mode 0 hhmm, 1 hh:mm, 3 hh:mm:ss, 7 ...mmm
i32 Elapsed(i32 start, i32 end);                // end - start, plus a day when negative
// Tests fix the clock with milliseconds since midnight; -1 returns to the system clock.
void TimeSetNow(i32 milliseconds);
