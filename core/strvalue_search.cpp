// strvalue_search.cpp - searching and comparing StrValue texts, plain or quote-aware.
// Positions are 0-based; kNotFound (0xffff) means absent.
#include <cstring>

#include "core/strvalue.h"
#include "core/strvalue_internal.h"

using namespace strdetail;

namespace {

u16 FindCharAt(StrValue v, u32 from, char ch, SearchMode mode) {
    // Loops that continue at p + 1 rely on this to end after a hit on the last byte. Hits are at
    // most 65534, so none can be mistaken for kNotFound.
    if (!v.defined() || from >= v.length) return kNotFound;
    if (mode == Plain) {
        const void* hit = std::memchr(v.text + from, ch, v.length - from);
        return hit == nullptr ? kNotFound
                              : static_cast<u16>(static_cast<const char*>(hit) - v.text);
    }
    // The scan hands over unsigned bytes; comparing them with a signed char would miss values from
    // 128 up.
    const u8 want = static_cast<u8>(ch);
    // The scan takes from to be outside quotes. Continuing just after a hit keeps to this, as hits
    // are never inside a quoted part.
    return ScanFrom(v, from, mode, [want](u8 c) { return c == want; });
}

// Count of `ch` in `v` as the character search sees it.
u16 CountChar(StrValue v, char ch, SearchMode mode) {
    u16 n = 0;
    // Each step starts one past the last hit, which gives the same hits as a single pass over the
    // text.
    for (u16 p = FindCharAt(v, 0, ch, mode); p != kNotFound; p = FindCharAt(v, p + 1u, ch, mode))
        ++n;
    return n;
}

}  // namespace

u16 strdetail::FindFrom(StrValue v, u32 from, StrValue needle, SearchMode mode) {
    // Rejecting an empty needle also protects the read of its first byte below.
    if (!v.defined() || !needle.defined() || needle.length == 0) return kNotFound;
    if (v.length < needle.length) return kNotFound;
    // The mode applies only to the first byte of a candidate; the rest is compared as it stands,
    // quotes included.
    for (u16 p = FindCharAt(v, from, needle.text[0], mode); p != kNotFound;
         p = FindCharAt(v, p + 1u, needle.text[0], mode)) {
        // Candidates only move to the right, so once the needle does not fit, no later one can.
        // This also keeps memcmp inside the text.
        if (static_cast<u32>(p) + needle.length > v.length) return kNotFound;
        if (std::memcmp(v.text + p, needle.text, needle.length) == 0) return p;
    }
    return kNotFound;
}

u16 StrFindChar(StrValue v, char ch, SearchMode mode) {
    return FindCharAt(v, 0, ch, mode);
}

u16 StrFindCharFrom(StrValue v, u16 from, char ch, SearchMode mode) {
    // The result counts from the start of v, not from the given position.
    return FindCharAt(v, from, ch, mode);
}

u16 StrFindAny(StrValue v, StrValue set, SearchMode mode) {
    // In quote-aware mode quotes listed in the set are never found, and an undefined set matches
    // nothing.
    return ScanFrom(v, 0, mode, ByteSet(set));
}

// An empty needle is never found.
u16 StrFind(StrValue v, StrValue needle, SearchMode mode) {
    return FindFrom(v, 0, needle, mode);
}

u16 StrFindLastChar(StrValue v, char ch, SearchMode mode) {
    u16 last = kNotFound;
    // Searches forward even for the last hit, because quotes pair up from the left: in a,'b,c' the
    // answer is 1, as the second comma is quoted.
    for (u16 p = FindCharAt(v, 0, ch, mode); p != kNotFound; p = FindCharAt(v, p + 1u, ch, mode))
        last = p;
    return last;
}

u16 StrFindLastAny(StrValue v, StrValue set, SearchMode mode) {
    // Built once and shared by all the scans below.
    ByteSet bytes(set);
    u16 last = kNotFound;
    for (u16 p = ScanFrom(v, 0, mode, bytes); p != kNotFound; p = ScanFrom(v, p + 1u, mode, bytes))
        last = p;
    return last;
}

u16 StrCount(StrValue v, StrValue needle, SearchMode mode) {
    u16 n = 0;
    // Hits do not overlap: "aa" is counted twice in "aaaa". StrReplace sizes its result from this
    // count and then repeats the walk, so both must advance by the needle's length.
    for (u16 p = FindFrom(v, 0, needle, mode); p != kNotFound;
         p = FindFrom(v, static_cast<u32>(p) + needle.length, needle, mode))
        ++n;
    return n;
}

u16 StrCompare(StrValue a, StrValue b) {
    if (!a.defined() || !b.defined()) return STROUTBOUND;
    u16 common = a.length < b.length ? a.length : b.length;
    int c = common == 0 ? 0 : std::memcmp(a.text, b.text, common);  // memcmp is unsigned
    // When the common part is equal the shorter text is the smaller: "ab" against "abc" gives 2 -
    // 3 = -1, returned as kNotFound.
    if (c == 0) c = static_cast<int>(a.length) - static_cast<int>(b.length);
    return c == 0 ? 0 : (c > 0 ? 1 : kNotFound);
}

// Never reads past either text: when one of them ends within the n bytes, the one that ends
// first is the smaller (both ending together and equal so far is equal).
u16 StrCompareN(StrValue a, StrValue b, u16 n) {
    if (!a.defined() || !b.defined()) return STROUTBOUND;
    // Both are cut to at most n bytes and compared as whole texts, so n = 0 makes any two defined
    // values equal.
    StrValue ca{a.text, a.length < n ? a.length : n};
    StrValue cb{b.text, b.length < n ? b.length : n};
    return StrCompare(ca, cb);
}

bool StrIsEnclosed(StrValue v, char ch) {
    if (!v.defined() || v.length < 2) return false;
    // Looks only at the two end bytes, not at whether they pair with each other: (a)(b) counts as
    // enclosed by '('.
    return v.text[0] == ch && v.text[v.length - 1] == StrPartner(ch);
}

StrValue StrBracketed(StrValue v, char open, SearchMode mode) {
    if (!v.defined()) return v;
    // A defined empty view, so by length alone the caller cannot tell a missing pair from an empty
    // one.
    StrValue none{v.text, 0};
    u16 start = FindCharAt(v, 0, open, mode);
    if (start == kNotFound) return none;
    const char close = StrPartner(open);
    for (u16 q = FindCharAt(v, start + 1u, close, mode); q != kNotFound;
         q = FindCharAt(v, q + 1u, close, mode)) {
        StrValue inside{v.text + start + 1, static_cast<u16>(q - start - 1)};
        if (close == open) return inside;  // the first pair
        // Accepts the first close that leaves the inside balanced. In f(a(b)c) the close at 5
        // leaves "a(b" with one open and no close, so the search goes on to 7 and returns "a(b)c".
        if (CountChar(inside, open, mode) == CountChar(inside, close, mode)) return inside;
    }
    return none;
}

// Takes the first close that has an open before it, and the last such open: (a(b)c) gives position
// 3 and length 1, the "b".
StrSpan StrInnermost(StrValue v, char open, char close, SearchMode mode) {
    if (!v.defined()) return StrSpan{};
    u32 from = 0;
    for (u16 c = FindCharAt(v, 0, close, mode); c != kNotFound;
         c = FindCharAt(v, from, close, mode)) {
        StrValue before{v.text + from, static_cast<u16>(c - from)};
        u16 o = StrFindLastChar(before, open, mode);
        if (o != kNotFound) {
            // The offset o is relative to from, and the extra 1 steps past the open itself. For
            // )x(y) from is 1 and o is 1, so pos is 3.
            u16 pos = static_cast<u16>(from + o + 1);
            return StrSpan{pos, static_cast<u16>(c - pos)};
        }
        from = c + 1u;  // a close without an open before it
    }
    // The default position kNotFound marks failure; an empty pair has length 0 too, but a real
    // position.
    return StrSpan{};
}
