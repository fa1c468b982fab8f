// operators.cpp - numeric operators on raw FixedNumbers (64-bit, wrapping, rounding
// division) and string operators (concatenation, byte comparisons, wildcard equality).
#include "expr/operators.h"

#include <cstring>

#include "core/registers.h"
#include "core/status_codes.h"
#include "core/tempstack.h"
#include "expr/numbers.h"
#include "expr/scan.h"
#include "expr/tokenizer.h"
#include "expr/variables.h"
#include "formats/fixed.h"

namespace {

// Products and sums wrap in 64 bits, unchecked, as the language defines them.
i64 Mul(i64 a, i64 b) {
    // The work is done unsigned because signed overflow is undefined in C++, while unsigned
    // arithmetic wraps.
    return static_cast<i64>(static_cast<u64>(a) * static_cast<u64>(b));
}
i64 Add(i64 a, i64 b) {
    return static_cast<i64>(static_cast<u64>(a) + static_cast<u64>(b));
}
i64 Sub(i64 a, i64 b) {
    return static_cast<i64>(static_cast<u64>(a) - static_cast<u64>(b));
}

i64 Truth(bool b) {
    // Truth is the number 1 at the current scale, so the raw value is 100 when two decimals are in
    // force.
    return b ? NumScale() : 0;
}

// Bitwise operators work on the integer parts, truncated toward zero.
i64 Bitwise(u16 op, i64 a, i64 b) {
    i64 s = NumScale();
    // Dividing by the scale first keeps the decimals out of the bit patterns. At S = 100, 6.50 and
    // 3.00 are 650 and 300, whose integer parts 6 and 3 give 2 for OP_BITAND, returned as 200.
    i64 x = a / s, y = b / s;
    switch (op) {
        case OP_BITAND:
            return Mul(s, x & y);
        case OP_BITOR:
        case OP_BITXOR:
            return (x & y) == 0 ? Mul(s, x | y) : 0;
        default:
            return Truth((x | y) != 0 && (x & y) == 0);  // OP_XOR
    }
}

i64 Percent(i64 a, i64 b) {
    // The product carries the scale twice, and one factor S is taken out after the division by
    // 100. At S = 100, 15 percent of 200 is 20000 x 1500 = 30000000, then 300000, then 3000, which
    // is 30.00. Each of the two divisions rounds.
    return RoundDiv(RoundDiv(Mul(a, b), 100), NumScale());
}

// -1, 0 or 1: bytes compared as unsigned, a proper prefix first.
int Compare(StrValue a, StrValue b) {
    u16 n = a.length < b.length ? a.length : b.length;
    // memcmp is skipped when either text is empty, since its pointers must be valid even for a
    // length of 0. The lengths then decide.
    int c = n == 0 ? 0 : std::memcmp(a.text, b.text, n);
    if (c != 0) return c < 0 ? -1 : 1;
    if (a.length == b.length) return 0;
    return a.length < b.length ? -1 : 1;
}

bool SameUpper(const char* a, const char* b, u16 n) {
    for (u16 i = 0; i < n; ++i)
        if (ScanUpper(static_cast<u8>(a[i])) != ScanUpper(static_cast<u8>(b[i]))) return false;
    return true;
}

// True when `part` occurs in a, compared in upper case.
bool ContainsUpper(StrValue a, const char* part, u16 n) {
    if (n == 0) return true;
    // The 32-bit index keeps i + n from wrapping near the end of a long text, and a part longer
    // than the text ends the loop before the first comparison.
    for (u32 i = 0; i + n <= a.length; ++i)
        if (SameUpper(a.text + i, part, n)) return true;
    return false;
}

}  // namespace

i64 NumericOperation(u16 op, i64 a, i64 b) {
    i64 s = NumScale();
    switch (op) {
        case OP_MUL:
            // Both factors carry the scale, so one is divided out: 1.5 x 2 at S = 100 is 150 x 200
            // = 30000, then 300.
            return RoundDiv(Mul(a, b), s);
        case OP_DIV:
            // The dividend is scaled up before the division so that the quotient keeps its
            // decimals: 1 / 4 at S = 100 is 10000 / 400 = 25, or 0.25. RoundDiv turns a divisor of
            // 0 into the result 0.
            return RoundDiv(Mul(a, s), b);
        case OP_ROUND: {
            // The number of places is the integer part of b, cut toward zero and not rounded.
            i16 k = static_cast<i16>(static_cast<u16>(static_cast<u64>(b / s)));
            return FixedRound(a, k, NumPrecision());
        }
        case OP_PERCENT:
            return Percent(a, b);
        case OP_DISCOUNT:
            return Sub(a, Percent(a, b));
        case OP_ADD:
            return Add(a, b);
        case OP_SUB:
            return Sub(a, b);
        case OP_GT:
            return Truth(a > b);
        case OP_LT:
            return Truth(a < b);
        case OP_EQ:
            return Truth(a == b);
        case OP_GE:
            return Truth(a >= b);
        case OP_LE:
            return Truth(a <= b);
        case OP_NE:
            return Truth(a != b);
        case OP_AND:
            return Truth((a & 0xffff) != 0 && (b & 0xffff) != 0);
        case OP_OR:
            return Truth((a & 0xffff) != 0 || (b & 0xffff) != 0);
        case OP_BITAND:
        case OP_BITOR:
        case OP_BITXOR:
        case OP_XOR:
            return Bitwise(op, a, b);
        default:
            return 0;
    }
}

bool WildcardEquals(StrValue a, StrValue b) {
    // Identical texts are equal before any wildcard is considered, so a "*" in b also matches
    // itself, even when wildcards are switched off.
    if (Compare(a, b) == 0) return true;
    if (WordTest(SV_AUXSTAT, kAuxNoWildcards)) return false;
    u16 star = kNotFound;
    for (u16 i = 0; i < b.length; ++i)
        if (b.text[i] == '*') {
            star = i;
            break;
        }
    if (star == kNotFound) return false;
    // Only the text before the first star counts and whatever follows it is ignored, so "AB*X"
    // equals "abcd". Unlike the exact comparison above, this one ignores case.
    if (star > 0) return a.length >= star && SameUpper(a.text, b.text, star);
    // With a leading star, the text up to the next star or the end of b may stand anywhere in a:
    // "*BC" and "*BC*" both equal "abcd". A lone "*" leaves an empty part, which every text
    // contains.
    u16 end = 1;
    while (end < b.length && b.text[end] != '*') ++end;
    return ContainsUpper(a, b.text + 1, static_cast<u16>(end - 1));
}

StatusCode StringOperation(u16 op, StrValue a, StrValue b, i64* number, bool* isString) {
    *isString = false;
    switch (op) {
        case OP_ADD:
            *isString = true;
            // The lengths are added in 32 bits and checked before the push, so a result that is
            // too long leaves the stack untouched.
            if (static_cast<u32>(a.length) + b.length > kMaxTextLength) return STRINGTOOLONG;
            return TempPushConcat(a, b);
        case OP_GT:
            *number = Truth(Compare(a, b) > 0);
            return 0;
        case OP_LT:
            *number = Truth(Compare(a, b) < 0);
            return 0;
        case OP_GE:
            *number = Truth(Compare(a, b) >= 0);
            return 0;
        case OP_LE:
            *number = Truth(Compare(a, b) <= 0);
            return 0;
        case OP_NE:
            *number = Truth(Compare(a, b) != 0);
            return 0;
        // Wildcards apply in this case only. OP_NE compares plain bytes, so for "ABC" and "A*"
        // both operators can give S.
        case OP_EQ:
            *number = Truth(WildcardEquals(a, b));
            return 0;
        default:
            return SINTAXERROR;
    }
}
