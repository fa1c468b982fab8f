// scan.cpp - quote-aware byte scanners and the case tables of the expression language.
#include "expr/scan.h"

#include <cstring>

namespace {

// Two lookup tables indexed by the unsigned byte value, filled once by the constructor.
struct CharTable {
    bool op[256] = {};
    bool tail[256] = {};
    CharTable() {
        // The escape \xF7 is the Windows-1252 division sign. It ends before "+" because that is no
        // hex digit; a character 0-9 or A-F placed there would be swallowed by the escape.
        const char* ops = "*/!%\xF7+-(;,:)=><&@|";
        // Without the cast, a signed char would turn 0xF7 into a negative index.
        for (const char* c = ops; *c; ++c) op[static_cast<u8>(*c)] = true;
        for (const char* c = "=><&@|"; *c; ++c) tail[static_cast<u8>(*c)] = true;
    }
};
const CharTable kTable;

}  // namespace

bool ScanIsOperator(u8 ch) {
    return kTable.op[ch];
}
bool IsOperatorTail(u8 ch) {
    return kTable.tail[ch];
}

// Reads the quote kind from p[at], so the other kind inside the stretch is plain text. For 'ab'c
// with `at` 0 the closing quote is at 3 and the result is 4.
u16 ScanSkipQuote(const char* p, u16 at, u16 length) {
    char q = p[at];
    for (u32 i = static_cast<u32>(at) + 1; i < length; ++i)
        if (p[i] == q) return static_cast<u16>(i + 1);
    return length;
}

u16 ScanOperator(const char* p, u16 from, u16 length) {
    u32 i = from;
    while (i < length) {
        char c = p[i];
        if (ScanIsQuote(c)) {
            i = ScanSkipQuote(p, static_cast<u16>(i), length);
            continue;
        }
        if (kTable.op[static_cast<u8>(c)]) return static_cast<u16>(i);
        ++i;
    }
    return kNotFound;
}

u16 ScanChar(const char* p, u16 from, u16 length, char ch) {
    u32 i = from;
    while (i < length) {
        char c = p[i];
        // Tested before the quote check, so `ch` may itself be a quote character.
        if (c == ch) return static_cast<u16>(i);
        if (ScanIsQuote(c)) {
            i = ScanSkipQuote(p, static_cast<u16>(i), length);
            continue;
        }
        ++i;
    }
    return kNotFound;
}

// `open` must stand on a "(", which raises depth to 1; otherwise a first ")" would wrap the
// unsigned depth. In (a(b)) from 0, depth falls to 1 at offset 4 and to 0 at 5, the result.
u16 ScanMatching(const char* p, u16 open, u16 length) {
    u32 depth = 0;
    u32 i = open;
    while (i < length) {
        char c = p[i];
        if (ScanIsQuote(c)) {
            i = ScanSkipQuote(p, static_cast<u16>(i), length);
            continue;
        }
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) return static_cast<u16>(i);
        ++i;
    }
    return kNotFound;
}

u16 ScanFind(const char* p, u16 from, u16 length, StrValue needle) {
    // Refused first, because needle.text[0] is read below.
    if (needle.length == 0) return kNotFound;
    u32 i = from;
    while (i + needle.length <= length) {
        char c = p[i];
        if (c == needle.text[0] && std::memcmp(p + i, needle.text, needle.length) == 0)
            return static_cast<u16>(i);
        if (ScanIsQuote(c)) {
            i = ScanSkipQuote(p, static_cast<u16>(i), length);
            continue;
        }
        ++i;
    }
    return kNotFound;
}

u8 ScanUpper(u8 c) {
    if (c >= 'a' && c <= 'z') return static_cast<u8>(c - 32);
    // 0xF7 lies in the letter range but is the division sign, so it stays.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<u8>(c - 32);
    if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<u8>(c - 16);
    if (c == 0xFF) return 0x9F;
    return c;
}

u8 ScanLower(u8 c) {
    if (c >= 'A' && c <= 'Z') return static_cast<u8>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<u8>(c + 32);
    if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<u8>(c + 16);
    if (c == 0x9F) return 0xFF;
    return c;
}
