// fixed.h - FixedNumber texts: signed 64-bit integers scaled by 10^precision, read from and
// written to text with integer arithmetic only (no floating point anywhere).
#pragma once
#include "core/types.h"

// Largest precision a scale can carry (the scale is a 16-bit number).
constexpr u16 kFixedMaxPrecision = 4;

// The current precision: system variable _PRECIS (word 32), clamped to 0..4; 2 while the
// system variables have not been created yet.
u16 FixedPrecision();
// 10 to the power `precision` (clamped to 0..4).
i64 FixedScale(u16 precision);

// Rounding division: the exact quotient rounded to the nearest integer, an exact half away from
// zero, for every sign; a divisor of 0 gives 0.
i64 FixedDivide(i64 dividend, i64 divisor);

// Text to number: blanks trimmed, "D" exponent ("15D2" is 1500), decimals padded or rounded
// (halves away from zero) to `precision` digits. The integer part may carry a sign and holds at
// most 20 characters; reading stops at the first character that is not part of the number.
// Returns 0, or 163 (BADINPUTDATA) for an integer part that is too long or a value outside the
// signed 64-bit range; *out is then 0. An undefined text reads as 0 with status 0.
StatusCode FixedFromText(StrValue text, u16 precision, i64* out);
i64 FixedRead(StrValue text, u16 precision);  // FixedFromText, 0 on failure

// Default formatting (T): point `precision` digits from the right, at least one integer digit,
// "-" for negatives, trailing decimal zeros and a bare point removed: 150 -> "1.5", -5 -> "-0.05".
StrValue FixedText(i64 n, u16 precision);
// The same into a caller's buffer of at least 24 bytes; returns the length written.
u16 FixedFormat(i64 n, u16 precision, char* buffer);

// n rounded to k decimals (k may be negative: -2 rounds to hundreds), halves away from zero;
// unchanged when k >= precision.
i64 FixedRound(i64 n, i16 k, u16 precision);
