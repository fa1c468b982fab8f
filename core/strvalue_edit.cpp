// strvalue_edit.cpp - substring, put, concatenation, trimming, case, quoting of StrValues.
// Views point into their input; everything else is one new temporary.
#include <cstring>

#include "core/strvalue.h"
#include "core/strvalue_internal.h"
#include "core/tempstack.h"

using namespace strdetail;

namespace {

// A position below zero counts from the end, floored at 0.
u32 FromEnd(i32 pos, u16 length) {
    // Already from the start and may lie past the end, so callers compare the result with the
    // length.
    if (pos >= 0) return static_cast<u32>(pos);
    // With length 10, -3 gives 7, while -12 gives -2 and is floored to 0.
    i32 p = static_cast<i32>(length) + pos;
    return p < 0 ? 0 : static_cast<u32>(p);
}

// Narrows a pair of indexes over the input and returns a view, so no temporary is made and the
// bytes must outlive the result.
StrValue TrimWith(StrValue v, TrimMode mode, const ByteSet& drop) {
    if (!v.defined()) return v;
    u16 start = 0;
    u16 end = v.length;
    // The modes are bits, so TrimBoth (3) enters both loops.
    if (mode & TrimLeading)
        while (start < end && drop(v.at(start))) ++start;
    // Stopping at start keeps a text made up entirely of dropped bytes from being passed twice: it
    // ends as an empty view with start equal to end.
    if (mode & TrimTrailing)
        while (end > start && drop(v.at(end - 1))) --end;
    return StrValue{v.text + start, static_cast<u16>(end - start)};
}

// A copy of `v` with `before` and `after` around it; 146 when it would pass 65535 bytes.
StrValue Surround(char before, StrValue v, char after) {
    if (!v.defined()) return v;
    // Checked before the addition because the length is passed on as 16 bits: 65534 + 2 would wrap
    // to 0 and reserve far too little.
    if (v.length > kMaxTextLength - 2) return StrUndefined(STRINGTOOLONG);
    char* p = NewTemp(v.length + 2);
    if (p == nullptr) return StrUndefined(OUTOFMEMORY);
    p[0] = before;
    if (v.length > 0) std::memcpy(p + 1, v.text, v.length);
    p[v.length + 1] = after;
    return StrValue{p, static_cast<u16>(v.length + 2)};
}

}  // namespace

StrValue StrMid(StrValue v, i32 start, u16 count) {
    if (!v.defined()) return v;
    u32 from = FromEnd(start, v.length);
    u32 n = count;
    if (start < 0) n = v.length - from;  // a negative start takes the whole tail
    // Must come before the clipping below, where v.length - from would wrap for a start past the
    // end. The empty result still points into v and so stays defined.
    if (from >= v.length) return StrValue{v.text + v.length, 0};
    // For "abcdef", start 4 and count 5 give 9 > 6, so n becomes 2 and the view is "ef".
    if (from + n > v.length) n = v.length - from;
    return StrValue{v.text + from, static_cast<u16>(n)};
}

// The target's bytes belong to the caller, who guarantees they are writable.
StatusCode StrPut(StrValue target, i32 pos, StrValue source) {
    if (!target.defined()) return StrStatus(target);
    if (!source.defined()) return StrStatus(source);
    u32 at = FromEnd(pos, target.length);
    // A position at or past the end writes nothing and still counts as success.
    if (at >= target.length) return STATUS_OK;
    u32 n = source.length;
    // The source is clipped and the target never grows: putting "XYZ" at 4 in "abcdef" gives
    // "abcdXY".
    if (n > target.length - at) n = target.length - at;
    if (n > 0) std::memmove(const_cast<char*>(target.text) + at, source.text, n);
    return STATUS_OK;
}

// Copies v into a temporary and lets StrPut write over the copy, so v keeps its bytes and the
// result keeps the length of v.
StrValue StrOverwrite(StrValue v, i32 pos, StrValue source) {
    if (!v.defined()) return v;
    if (!source.defined()) return source;
    char* p = NewTemp(v.length);
    if (p == nullptr) return StrUndefined(OUTOFMEMORY);
    if (v.length > 0) std::memmove(p, v.text, v.length);
    StrValue copy{p, v.length};
    // The status can be ignored because both values are known to be defined here.
    StrPut(copy, pos, source);
    return copy;
}

// Longer than 65535 bytes: undefined with 153.
StrValue StrConcat(StrValue a, StrValue b) {
    StatusCode s = TempPushConcat(a, b);
    // The entry just pushed is the top one, so it must be fetched before anything else is pushed.
    return s == STATUS_OK ? TempTop() : StrUndefined(s);
}

// The separator appears only between two non-empty texts: "a" and "b" with "," give "a,b", but "a"
// and an empty text give "a".
StrValue StrJoin(StrValue a, StrValue sep, StrValue b) {
    if (!a.defined()) return a;
    if (!sep.defined()) return sep;
    if (!b.defined()) return b;
    // Taken before the first concatenation, so that the intermediate text is released with the
    // rest and one entry remains.
    TempMarkT mark = TempMark();
    StrValue joined = (a.length > 0 && b.length > 0) ? StrConcat(a, sep) : a;
    // If the first concatenation failed, joined is undefined and its status passes through this
    // call.
    joined = StrConcat(joined, b);
    return TempReturn(mark, joined);
}

// A result that would pass 65535 bytes writes nothing and is undefined with 146.
StrValue StrAppendAt(char* buffer, u16 used, StrValue v) {
    if (!v.defined()) return v;
    // Only the 16-bit length is checked; the caller must make sure that the buffer holds used +
    // v.length bytes.
    if (static_cast<u32>(used) + v.length > kMaxTextLength) return StrUndefined(STRINGTOOLONG);
    if (v.length > 0) std::memmove(buffer + used, v.text, v.length);
    // The view covers the buffer from its beginning, so its length can serve as used in the next
    // call.
    return StrValue{buffer, static_cast<u16>(used + v.length)};
}

StrValue StrTrim(StrValue v, TrimMode mode) {
    // The table is built on the first call and reused afterwards.
    static const ByteSet blanks(StrLit(" \t"));
    return TrimWith(v, mode, blanks);
}

StrValue StrTrimSet(StrValue v, TrimMode mode, StrValue set) {
    // An undefined set acts as an empty one, so nothing is trimmed.
    return TrimWith(v, mode, ByteSet(set));
}

StrValue StrCase(StrValue v, bool upper) {
    if (!v.defined()) return v;
    char* p = NewTemp(v.length);
    if (p == nullptr) return StrUndefined(OUTOFMEMORY);
    ConvertCase(p, v.text, v.length, upper);
    return StrValue{p, v.length};
}

StrValue StrUnquote(StrValue v) {
    // A single quote byte would match itself as first and last, and its length minus 2 would wrap.
    if (!v.defined() || v.length < 2) return v;
    u8 first = v.at(0);
    if (!IsQuote(first) || v.at(v.length - 1) != first) return v;
    return StrValue{v.text + 1, static_cast<u16>(v.length - 2)};
}

StrValue StrNormalize(StrValue v) {
    if (!v.defined()) return v;
    StrValue inner = StrUnquote(StrTrim(v, TrimBoth));
    // Equal lengths mean that neither blanks nor quotes were removed, and only then is the text
    // upper-cased: abc gives ABC, but 'abc' gives abc.
    if (inner.length == v.length) return StrCase(inner, true);
    return StrCopy(inner);
}

StrValue StrEnclose(StrValue v, char ch) {
    return Surround(ch, v, StrPartner(ch));
}

StrValue StrQuote(StrValue v, char preferred) {
    if (!v.defined()) return v;
    const char other = preferred == '"' ? '\'' : '"';
    // The search has to be plain, since a quote-aware one never matches a quote byte and would
    // report it absent.
    if (StrFindChar(v, preferred, Plain) == kNotFound) return Surround(preferred, v, preferred);
    // With a single quote preferred, it's already contains one and becomes "it's"; a text holding
    // both kinds is refused below.
    if (StrFindChar(v, other, Plain) == kNotFound) return Surround(other, v, other);
    return StrUndefined(BADINPUTDATA);
}
