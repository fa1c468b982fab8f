// times.cpp - times of day in milliseconds: the clock, TimeParse, TimeText and Elapsed.
#include "expr/times.h"

#include <chrono>
#include <ctime>

#include "core/reset.h"
#include "core/status_codes.h"
#include "core/strvalue.h"
#include "core/tempstack.h"

namespace {

// A value of 0 or more replaces the system clock in TimeNow, and a negative one means the system
// clock is read. So 0 is a real setting, midnight, and not "unset".
i32 clockOverride = -1;

void ForgetClockOverride() {
    clockOverride = -1;
}
// Initialising this constant is what makes the enrolment call; its value is not read here.
const bool kClockReset = ResetEnrol("clock", ResetLayer::Expr, &ForgetClockOverride);

// The leading digits of a text as a number (0 without any), capped far above a day.
i64 LeadingNumber(StrValue v) {
    i64 n = 0;
    // The cap is tested before multiplying, so n stays at or below 999999999, and the later
    // products with 3600 and 1000 fit in 64 bits. Digits past the cap are passed over without
    // changing n.
    for (u16 i = 0; i < v.length && v.text[i] >= '0' && v.text[i] <= '9'; ++i)
        if (n < 100000000) n = n * 10 + (v.text[i] - '0');
    return n;
}

// Milliseconds of the fraction after ".": at most three digits are used.
i64 Fraction(StrValue digits) {
    i64 value = 0;
    u16 used = 0;
    while (used < digits.length && used < 3 && digits.text[used] >= '0' && digits.text[used] <= '9')
        value = value * 10 + (digits.text[used++] - '0');
    // Missing places are filled with zeros, so ".5" goes 5, 50, 500 and means 500 ms, while
    // ".1234" stops at 123.
    for (u16 i = used; i < 3; ++i) value *= 10;
    return used == 0 ? 0 : value;
}

// Hours, minutes and seconds of the time part, in seconds.
i64 ClockSeconds(StrValue time) {
    if (StrFindChar(time, ':', Plain) == kNotFound) {
        // Without colons the length selects the layout: "0930" gives 9 * 3600 + 30 * 60 = 34200
        // seconds.
        if (time.length == 4)
            return LeadingNumber(StrMid(time, 0, 2)) * 3600 +
                   LeadingNumber(StrMid(time, 2, 2)) * 60;
        if (time.length == 6)
            return LeadingNumber(StrMid(time, 0, 2)) * 3600 +
                   LeadingNumber(StrMid(time, 2, 2)) * 60 + LeadingNumber(StrMid(time, 4, 2));
        return 0;
    }
    // Fields from the right: seconds, minutes, hours.
    static const i64 kWeights[3] = {1, 60, 3600};
    i64 seconds = 0;
    u16 end = time.length;
    // "1:02:03" adds 3 * 1, 2 * 60 and 1 * 3600 to give 3723, and "5:30" is five minutes thirty,
    // 330. Anything left of a third field is ignored.
    for (int field = 0; field < 3; ++field) {
        u16 colon = StrFindLastChar(StrMid(time, 0, end), ':', Plain);
        u16 start = colon == kNotFound ? 0 : static_cast<u16>(colon + 1);
        seconds +=
            LeadingNumber(StrMid(time, start, static_cast<u16>(end - start))) * kWeights[field];
        if (colon == kNotFound) break;
        end = colon;
    }
    return seconds;
}

void Put(char* p, u16& at, i32 value, u16 digits) {
    // Digits are written from the right, so short values get leading zeros (5 in two places is
    // "05") and places beyond digits are dropped.
    for (u16 i = digits; i-- > 0; value /= 10) p[at + i] = static_cast<char>('0' + value % 10);
    at = static_cast<u16>(at + digits);
}

}  // namespace

i32 TimeNow() {
    if (clockOverride >= 0) return clockOverride;
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Taken from the same clock reading as the seconds, so the two parts belong to one instant.
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    return ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 +
           static_cast<i32>(millis);
}

void TimeSetNow(i32 milliseconds) {
    clockOverride = milliseconds;
}

i32 TimeParse(StrValue text) {
    // Undefined text means midnight, but blank text means the current time.
    if (!text.defined()) return 0;
    StrValue t = StrTrim(text, TrimBoth);
    if (t.length == 0) return TimeNow();
    i64 fraction = 0;
    u16 point = StrFindChar(t, '.', Plain);
    if (point != kNotFound) {
        // The fraction must be read before t is cut at the point, as the cut removes it.
        fraction = Fraction(StrMid(t, point + 1, kToEnd));
        t = StrMid(t, 0, point);
    }
    i64 total = ClockSeconds(t) * 1000 + fraction;
    // Fields have no upper limit, so "999:00:00" would be 3596400000 and is held at INT32_MAX.
    return total > INT32_MAX ? INT32_MAX : static_cast<i32>(total);
}

StrValue TimeText(i32 milliseconds, u16 mode) {
    i32 ms = milliseconds % kDayMilliseconds;
    // The remainder keeps the sign of a negative input: -1 becomes 86399999, written as
    // 23:59:59.999.
    if (ms < 0) ms += kDayMilliseconds;  // times are of one day
    // The longest shape, "23:59:59.999", takes 12 characters.
    char p[16];
    bool colons = (mode & TIME_COLONS) != 0;
    u16 at = 0;
    Put(p, at, ms / 3600000, 2);
    if (colons) p[at++] = ':';
    Put(p, at, ms / 60000 % 60, 2);
    if ((mode & TIME_SECONDS) != 0) {
        if (colons) p[at++] = ':';
        Put(p, at, ms / 1000 % 60, 2);
    }
    if ((mode & TIME_MILLIS) != 0) {
        p[at++] = '.';
        Put(p, at, ms % 1000, 3);
    }
    return StrCopy(StrValue{p, at});
}

i32 Elapsed(i32 start, i32 end) {
    // Widened first so that the subtraction cannot overflow. From 23:00 to 01:00 the span is
    // -79200000, and one added day makes it 7200000, two hours.
    i64 span = static_cast<i64>(end) - start;
    if (span < 0) span += kDayMilliseconds;
    return static_cast<i32>(span);
}
