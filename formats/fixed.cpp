// fixed.cpp - FixedNumber texts: reading numbers from text, default formatting, the rounding
// division and rounding to a number of decimals, all in 64-bit integer arithmetic.
#include "formats/fixed.h"

#include <cstring>

#include "core/registers.h"
#include "core/tempstack.h"

namespace {

constexpr u16 kPrecisWord = 32;  // _PRECIS
constexpr u16 kDefaultPrecision = 2;
constexpr u16 kMaxIntegerChars = 20;
constexpr u16 kMaxExponent = 40;  // more zeros than any 64-bit value can carry

const i64 kPowers[] = {1,
                       10,
                       100,
                       1000,
                       10000,
                       100000,
                       1000000,
                       10000000,
                       100000000,
                       1000000000,
                       10000000000,
                       100000000000,
                       1000000000000,
                       10000000000000,
                       100000000000000,
                       1000000000000000,
                       10000000000000000,
                       100000000000000000,
                       1000000000000000000};
constexpr u16 kMaxPower = 18;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The pieces of a number text after the sign, the point and the exponent are found.
struct NumberParts {
    bool negative = false;
    const char* integer = nullptr;
    u16 integerLength = 0;  // digits only
    u16 integerChars = 0;   // digits and sign, limited to 20
    const char* decimals = nullptr;
    u16 decimalLength = 0;
    u16 zeros = 0;  // exponent zeros appended to the integer part
};

// The exponent "Dn" at `pos`: n, limited to kMaxExponent + 1 so that an oversized exponent
// still fails the integer-length check.
u16 ReadExponent(const char* p, u16 length, u16 pos) {
    u32 n = 0;
    for (u16 i = pos + 1; i < length && IsDigit(p[i]); ++i) {
        n = n * 10 + static_cast<u32>(p[i] - '0');
        if (n > kMaxExponent) return kMaxExponent + 1;
    }
    return static_cast<u16>(n);
}

// Splits a trimmed text into sign, integer digits, decimal digits and exponent zeros. The
// exponent letter ends the mantissa; zeros go to the decimals when there is a point (where
// they change nothing) and to the integer part otherwise.
NumberParts SplitNumber(const char* p, u16 length) {
    NumberParts parts;
    u16 end = length;
    u16 exponent = 0;
    for (u16 i = 0; i < length; ++i) {
        if (p[i] == '\'' || p[i] == '"') break;  // the letter is looked for outside quotes
        if (p[i] == 'D') {
            end = i;
            exponent = ReadExponent(p, length, i);
            break;
        }
    }
    u16 i = 0;
    if (i < end && (p[i] == '-' || p[i] == '+')) parts.negative = p[i++] == '-';
    parts.integer = p + i;
    while (i < end && IsDigit(p[i])) ++i;
    parts.integerLength = static_cast<u16>(p + i - parts.integer);
    if (i < end && p[i] == '.') {
        parts.decimals = p + i + 1;
        u16 j = i + 1;
        while (j < end && IsDigit(p[j])) ++j;
        parts.decimalLength = static_cast<u16>(j - i - 1);
    } else {
        parts.zeros = exponent;
    }
    parts.integerChars =
        static_cast<u16>(parts.integerLength + parts.zeros + (p[0] == '-' || p[0] == '+'));
    return parts;
}

// Appends one digit to a magnitude; false on overflow.
bool PushDigit(u64& value, u64 digit) {
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
    return true;
}

// The scaled magnitude of the parts; false when it leaves the 64-bit range.
bool ScaledMagnitude(const NumberParts& parts, u16 precision, u64* out) {
    u64 value = 0;
    for (u16 i = 0; i < parts.integerLength; ++i)
        if (!PushDigit(value, static_cast<u64>(parts.integer[i] - '0'))) return false;
    for (u16 i = 0; i < parts.zeros; ++i)
        if (!PushDigit(value, 0)) return false;
    for (u16 i = 0; i < precision; ++i) {
        u64 digit = i < parts.decimalLength ? static_cast<u64>(parts.decimals[i] - '0') : 0;
        if (!PushDigit(value, digit)) return false;
    }
    if (parts.decimalLength > precision && parts.decimals[precision] >= '5') {
        if (value == UINT64_MAX) return false;
        ++value;  // halves away from zero
    }
    *out = value;
    return true;
}

}  // namespace

u16 FixedPrecision() {
    if (!RegisterReady() || RegisterInfo(REG_WORDS, 0) <= kPrecisWord) return kDefaultPrecision;
    i16 p = WordGet(kPrecisWord);
    if (p < 0) return 0;
    return p > static_cast<i16>(kFixedMaxPrecision) ? kFixedMaxPrecision : static_cast<u16>(p);
}

i64 FixedScale(u16 precision) {
    return kPowers[precision > kFixedMaxPrecision ? kFixedMaxPrecision : precision];
}

i64 FixedDivide(i64 dividend, i64 divisor) {
    if (divisor == 0) return 0;
    if (divisor == -1) return dividend == INT64_MIN ? INT64_MAX : -dividend;
    i64 quotient = dividend / divisor;
    i64 remainder = dividend % divisor;
    u64 r = remainder < 0 ? 0 - static_cast<u64>(remainder) : static_cast<u64>(remainder);
    u64 d = divisor < 0 ? 0 - static_cast<u64>(divisor) : static_cast<u64>(divisor);
    if (r >= d - r) quotient += ((dividend < 0) != (divisor < 0)) ? -1 : 1;
    return quotient;
}

StatusCode FixedFromText(StrValue text, u16 precision, i64* out) {
    *out = 0;
    if (!text.defined()) return 0;
    if (precision > kFixedMaxPrecision) precision = kFixedMaxPrecision;
    const char* p = text.text;
    u16 length = text.length;
    while (length > 0 && IsBlank(*p)) ++p, --length;
    while (length > 0 && IsBlank(p[length - 1])) --length;
    if (length == 0) return 0;
    NumberParts parts = SplitNumber(p, length);
    if (parts.integerChars > kMaxIntegerChars) return 163;
    u64 magnitude = 0;
    if (!ScaledMagnitude(parts, precision, &magnitude)) return 163;
    if (parts.negative) {
        if (magnitude > static_cast<u64>(INT64_MAX) + 1) return 163;
        *out = static_cast<i64>(0 - magnitude);
    } else {
        if (magnitude > static_cast<u64>(INT64_MAX)) return 163;
        *out = static_cast<i64>(magnitude);
    }
    return 0;
}

i64 FixedRead(StrValue text, u16 precision) {
    i64 value = 0;
    return FixedFromText(text, precision, &value) == 0 ? value : 0;
}

u16 FixedFormat(i64 n, u16 precision, char* buffer) {
    if (precision > kFixedMaxPrecision) precision = kFixedMaxPrecision;
    u64 magnitude = n < 0 ? 0 - static_cast<u64>(n) : static_cast<u64>(n);
    char digits[24];
    u16 count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count <= precision) digits[count++] = '0';  // one digit before the point
    u16 last = 0;                                      // lowest decimal digit kept
    while (last < precision && digits[last] == '0') ++last;
    u16 length = 0;
    if (n < 0) buffer[length++] = '-';
    for (u16 i = count; i-- > precision;) buffer[length++] = digits[i];
    if (last < precision) {
        buffer[length++] = '.';
        for (u16 i = precision; i-- > last;) buffer[length++] = digits[i];
    }
    return length;
}

StrValue FixedText(i64 n, u16 precision) {
    char buffer[24];
    u16 length = FixedFormat(n, precision, buffer);
    char* p = TempAllocPtr(length, 255);
    if (p == nullptr) return StrUndefined(145);
    std::memcpy(p, buffer, length);
    return StrValue{p, length};
}

i64 FixedRound(i64 n, i16 k, u16 precision) {
    if (k >= static_cast<i16>(precision)) return n;
    i32 places = static_cast<i32>(precision) - k;
    if (places > kMaxPower) return 0;
    i64 factor = kPowers[places];
    return FixedDivide(n, factor) * factor;
}
