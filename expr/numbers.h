// numbers.h - FixedNumber, the language's only number: a signed 64-bit integer scaled by
// 10^_PRECIS, with its rounding division and its conversions to integers and text.
#pragma once
#include "core/types.h"

// n stands for n / 10^P, P the value of _PRECIS read when an operation runs.
using FixedNumber = i64;

// P, the decimals: _PRECIS limited to 0..4 (the scale must fit 16 bits unsigned).
u16 NumPrecision();
// S = 10^P.
u16 NumScale();
// 10^p for p in 0..18 (0 outside).
i64 NumPow10(u16 p);

// The quotient a / b rounded to the nearest integer, halves away from zero, any signs;
// a divisor of 0 gives 0.
i64 RoundDiv(i64 a, i64 b);

FixedNumber NumFromInt(i32 n);   // n x S
i16 NumToInt(FixedNumber n);     // n / S rounded, kept as a signed 16-bit integer
i32 NumToInt32(FixedNumber n);   // n / S rounded, saturated to 32 bits
i16 NumTruncInt(FixedNumber n);  // n / S truncated toward zero, 16 bits

// Default formatting: digits with the point P places from the right, trailing decimal zeros
// and a bare point removed, a leading "-" for negatives, no thousands separators.
// NumFormat writes into buf (at least 24 bytes) and returns the length; NumToText is a
// temporary.
u16 NumFormat(FixedNumber n, char* buf);
StrValue NumToText(FixedNumber n);

// Text to number: blanks and tabs trimmed, "D" exponent (15D2 = 1500), integer part with an
// optional sign of at most 20 characters, decimals padded or rounded (halves away from zero)
// to P digits. Reading stops at the first character that is not part of the number.
// Returns 0, or 163 (BADINPUTDATA) for an integer part longer than 20 characters or a value
// outside the 64-bit range; *out is then 0. An undefined text reads as 0 with status 0.
StatusCode NumParse(StrValue text, FixedNumber* out);
// The same without the status (rejected texts read as 0).
FixedNumber NumFromText(StrValue text);

// The value stack: numbers are 8-byte entries of the TempStrStack.
StatusCode NumPush(FixedNumber n);
// A stack entry read as a number: empty reads 0, any length other than 8 reads -1.
FixedNumber NumOfEntry(StrValue entry);
FixedNumber NumTop();
