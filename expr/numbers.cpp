// numbers.cpp - FixedNumber as the evaluator uses it: the current scale, integer conversions
// and 8-byte entries of the value stack. Text conversions are those of formats/fixed.
#include "expr/numbers.h"

#include <cstring>

#include "core/status_codes.h"
#include "core/tempstack.h"
#include "formats/fixed.h"

u16 NumPrecision() {
    return FixedPrecision();
}

u16 NumScale() {
    return static_cast<u16>(FixedScale(FixedPrecision()));
}

i64 NumPow10(u16 p) {
    if (p > 18) return 0;
    i64 v = 1;
    while (p-- > 0) v *= 10;
    return v;
}

i64 RoundDiv(i64 a, i64 b) {
    return FixedDivide(a, b);
}

FixedNumber NumFromInt(i32 n) {
    return static_cast<i64>(n) * NumScale();
}

i32 NumToInt32(FixedNumber n) {
    i64 v = RoundDiv(n, NumScale());
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<i32>(v);
}

// Integers keep the low 16 bits, as a 16-bit word store does (70000 -> 4464).
i16 NumToInt(FixedNumber n) {
    return static_cast<i16>(static_cast<u16>(static_cast<u64>(RoundDiv(n, NumScale()))));
}

i16 NumTruncInt(FixedNumber n) {
    return static_cast<i16>(static_cast<u16>(static_cast<u64>(n / NumScale())));
}

u16 NumFormat(FixedNumber n, char* buf) {
    return FixedFormat(n, FixedPrecision(), buf);
}

StrValue NumToText(FixedNumber n) {
    return FixedText(n, FixedPrecision());
}

StatusCode NumParse(StrValue text, FixedNumber* out) {
    return FixedFromText(text, FixedPrecision(), out);
}

FixedNumber NumFromText(StrValue text) {
    return FixedRead(text, FixedPrecision());
}

StatusCode NumPush(FixedNumber n) {
    char* p = TempAllocPtr(8, 255);
    if (p == nullptr) return 145;
    std::memcpy(p, &n, 8);
    return 0;
}

FixedNumber NumOfEntry(StrValue entry) {
    if (!entry.defined() || entry.length == 0) return 0;
    if (entry.length != 8) return -1;
    FixedNumber n;
    std::memcpy(&n, entry.text, 8);
    return n;
}

FixedNumber NumTop() {
    return NumOfEntry(TempTop());
}
