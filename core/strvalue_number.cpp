// strvalue_number.cpp - truth words and 16-bit decimal numbers in StrValue texts.
// The truth words are "YES,SI,Y,S,ON", compared in upper case.
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/strvalue_internal.h"
#include "core/tempstack.h"

using namespace strdetail;

i64 strdetail::ReadDecimal(StrValue v) {
    if (!v.defined()) return 0;
    u16 i = 0;
    while (i < v.length && IsBlank(v.at(i))) ++i;
    bool negative = false;
    if (i < v.length && (v.at(i) == '-' || v.at(i) == '+')) negative = v.at(i++) == '-';
    u64 n = 0;  // wraps instead of overflowing
    for (; i < v.length && v.at(i) >= '0' && v.at(i) <= '9'; ++i) n = n * 10 + (v.at(i) - '0');
    return static_cast<i64>(negative ? 0 - n : n);
}

// The longest truth word has 3 bytes, so the upper-case form fits a small local buffer.
bool StrIsTrue(StrValue v) {
    if (!v.defined() || v.length == 0 || v.length > 3) return false;
    char upper[3];
    ConvertCase(upper, v.text, v.length, true);
    return ListFindWord(StrLit("YES,SI,Y,S,ON"), StrValue{upper, v.length}, ',') != 0;
}

// Kept to 16 bits: the number is taken modulo 65536.
i16 StrToInt(StrValue v) {
    if (StrIsTrue(v)) return 1;
    return static_cast<i16>(static_cast<u16>(static_cast<u64>(ReadDecimal(v)) & 0xffff));
}

StrValue StrFromInt(i16 n) {
    TempMarkT mark = TempMark();
    char* p = NewTemp(20);
    if (p == nullptr) return StrUndefined(OUTOFMEMORY);
    char digits[8];
    u16 count = 0;
    u32 magnitude = n < 0 ? static_cast<u32>(-static_cast<i32>(n)) : static_cast<u32>(n);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    u16 length = 0;
    if (n < 0) p[length++] = '-';
    while (count > 0) p[length++] = digits[--count];
    return TempReturn(mark, StrValue{p, length});
}
