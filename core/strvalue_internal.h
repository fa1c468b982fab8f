// strvalue_internal.h - helpers shared by the StrValue and list files: byte sets and the
// quote-aware scan. Internal to core/strvalue*.cpp and core/strlist*.cpp.
#pragma once
#include <cstring>

#include "core/status_codes.h"
#include "core/strvalue.h"
#include "core/types.h"

namespace strdetail {

inline constexpr char kEmptyText[] = "";

// A defined empty value that points at static storage.
inline StrValue EmptyValue() {
    return StrValue{kEmptyText, 0};
}

inline bool IsQuote(u8 c) {
    return c == '\'' || c == '"';
}

inline bool IsBlank(u8 c) {
    return c == ' ' || c == '\t';
}

// Membership table of the bytes of a value (an undefined value is the empty set).
struct ByteSet {
    bool has[256] = {};
    explicit ByteSet(StrValue set) {
        if (!set.defined()) return;
        for (u16 i = 0; i < set.length; ++i) has[set.at(i)] = true;
    }
    bool operator()(u8 c) const { return has[c]; }
};

// First position at or after `from` whose byte satisfies `match`. In quote-aware mode a quote
// hides everything up to the next occurrence of the same quote (an unclosed one hides the
// rest), so a quote byte itself is never matched.
template <typename Match>
u16 ScanFrom(StrValue v, u32 from, SearchMode mode, const Match& match) {
    if (!v.defined()) return kNotFound;
    const u8* s = v.bytes();
    const u32 len = v.length;
    for (u32 i = from; i < len; ++i) {
        const u8 c = s[i];
        if (mode == QuoteAware && IsQuote(c)) {
            const void* close = std::memchr(s + i + 1, c, len - i - 1);
            if (close == nullptr) return kNotFound;
            i = static_cast<u32>(static_cast<const u8*>(close) - s);
            continue;
        }
        if (match(c)) return static_cast<u16>(i);
    }
    return kNotFound;
}

// First occurrence of the whole `needle` at or after `from` (candidates start where the
// needle's first byte is found by the character search); kNotFound for an empty needle.
u16 FindFrom(StrValue v, u32 from, StrValue needle, SearchMode mode);

// Result of `length` uninitialised bytes on the temporary stack, or null when it is full.
char* NewTemp(u16 length);

// ASCII case conversion of `n` bytes from `src` into `dst` (they may be the same).
void ConvertCase(char* dst, const char* src, u16 n, bool upper);

// Reads a decimal number: leading blanks, an optional sign, digits up to the first other byte.
i64 ReadDecimal(StrValue v);

}  // namespace strdetail
