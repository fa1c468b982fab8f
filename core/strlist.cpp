// strlist.cpp - separated lists: field walk, word lookup, field edits, union and except.
// Separators inside quotes do not count, except in NUL-separated lists (searched byte-wise).
#include "core/strlist.h"

#include <cstring>

#include "core/memstate.h"
#include "core/status.h"
#include "core/strvalue_internal.h"
#include "core/tempstack.h"

using namespace strdetail;

namespace {

SearchMode ModeFor(char sep) {
    return sep == '\0' ? Plain : QuoteAware;
}

// One step of the field walk: the end of the field starting at `pos` (the next separator, or
// the end of the list).
u32 FieldEnd(StrValue list, u32 pos, char sep) {
    u16 p = pos < list.length ? StrFindCharFrom(list, static_cast<u16>(pos), sep, ModeFor(sep))
                              : kNotFound;
    return p == kNotFound ? list.length : p;
}

// Start and length of field n (1-based); false when the list has fewer fields.
bool FieldBounds(StrValue list, char sep, u16 n, u32* start, u32* length) {
    u32 pos = 0;
    for (u16 i = 1; i < n; ++i) {
        u32 end = FieldEnd(list, pos, sep);
        if (end >= list.length) return false;
        pos = end + 1;
    }
    *start = pos;
    *length = FieldEnd(list, pos, sep) - pos;
    return true;
}

// Appends bytes to the newest temporary (the result being built).
bool AppendTop(StrValue v) {
    char* p = TempGrowTop(v.length);
    if (p == nullptr) return false;
    if (v.length > 0) std::memmove(p, v.text, v.length);
    return true;
}

bool AppendField(StrValue field, char sep, bool first) {
    if (!first && !AppendTop(StrValue{&sep, 1})) return false;
    return AppendTop(field);
}

StrValue ListFailed(StatusCode code) {
    RaiseStatus(1, EC_NONE, code);
    return StrUndefined(code);
}

}  // namespace

StrValue ListField(StrValue list, char sep, u16 n) {
    if (!list.defined()) return list;
    if (n == 0) return StrValue{list.text, 0};
    u32 start = 0;
    u32 length = 0;
    if (!FieldBounds(list, sep, n, &start, &length)) return StrValue{list.text + list.length, 0};
    return StrValue{list.text + start, static_cast<u16>(length)};
}

// An undefined list counts 0 fields.
u16 ListFieldCount(StrValue list, char sep) {
    if (!list.defined() || list.length == 0) return 0;
    u16 n = 1;
    for (u16 p = StrFindChar(list, sep, ModeFor(sep)); p != kNotFound;
         p = StrFindCharFrom(list, p + 1, sep, ModeFor(sep)))
        ++n;
    return n;
}

u16 ListFindWord(StrValue list, StrValue word, char sep) {
    if (!list.defined() || !word.defined() || list.length < word.length) return 0;
    u32 pos = 0;
    for (u16 index = 1;; ++index) {
        u32 end = FieldEnd(list, pos, sep);
        if (end - pos == word.length &&
            (word.length == 0 || std::memcmp(list.text + pos, word.text, word.length) == 0))
            return index;
        if (end >= list.length) return 0;
        pos = end + 1;
        u32 rest = list.length - pos;
        if (rest == 0 || rest < word.length) return 0;
    }
}

u16 ListFieldPosition(StrValue list, StrValue word, char sep) {
    if (!list.defined() || list.length == 0 || !word.defined()) return 0;
    u32 pos = 0;
    for (u32 index = 1; index <= kMaxTextLength; ++index) {
        u32 end = FieldEnd(list, pos, sep);
        if (end - pos == word.length &&
            (word.length == 0 || std::memcmp(list.text + pos, word.text, word.length) == 0))
            return static_cast<u16>(index);
        if (end >= list.length) return 0;
        pos = end + 1;
    }
    return 0;
}

// Undefined inputs are passed on without raising anything; a result that would pass 65535
// bytes (146) or a full stack (145) is raised with class 0.
StrValue ListSetField(StrValue list, StrValue value, char sep, i16 n) {
    if (!list.defined()) return list;
    const bool remove = n < 0;
    if (!remove && !value.defined()) return value;
    const u16 count = ListFieldCount(list, sep);
    const u32 m = count > 1 ? count : 1;
    const u32 t = n == 0 ? count + 1u : static_cast<u32>(n < 0 ? -static_cast<i32>(n) : n);
    const StrValue text = remove ? EmptyValue() : value;
    if (remove && t > m) return StrCopy(list);
    // The pieces: list before the target, pad separators, the new text, list after the target.
    StrValue before = list;
    StrValue after{list.text + list.length, 0};
    u32 pad = t > m ? t - m : 0;
    if (t <= m) {
        u32 start = 0;
        u32 length = 0;
        FieldBounds(list, sep, static_cast<u16>(t), &start, &length);
        u32 from = start + length;
        if (remove && count > 1) {
            if (t > 1)
                --start;  // the separator before the field goes with it
            else
                ++from;  // the first field takes the one after it
        }
        before = StrValue{list.text, static_cast<u16>(start)};
        after = StrValue{list.text + from, static_cast<u16>(list.length - from)};
    }
    u32 total = before.length + pad + text.length + after.length;
    if (total > kMaxTextLength) return ListFailed(STRINGTOOLONG);
    char* p = NewTemp(static_cast<u16>(total));
    if (p == nullptr) return ListFailed(OUTOFMEMORY);
    char* out = p;
    std::memcpy(out, before.text, before.length);
    out += before.length;
    std::memset(out, sep, pad);
    out += pad;
    if (text.length > 0) std::memcpy(out, text.text, text.length);
    out += text.length;
    if (after.length > 0) std::memcpy(out, after.text, after.length);
    return StrValue{p, static_cast<u16>(total)};
}

// A field of b is compared with the result built so far, so repeats within b are added once.
StrValue ListUnion(StrValue a, char sepA, StrValue b, char sepB) {
    if (!a.defined()) return a;
    if (!b.defined()) return b;
    TempMarkT mark = TempMark();
    StrValue result = StrCopy(a);
    if (!result.defined()) return result;
    u16 fields = ListFieldCount(b, sepB);
    for (u16 i = 1; i <= fields; ++i) {
        StrValue field = ListField(b, sepB, i);
        if (ListFindWord(TempTop(), field, sepA) != 0) continue;
        if (!AppendField(field, sepA, TempTop().length == 0)) {
            TempRelease(mark);
            return ListFailed(OUTOFMEMORY);
        }
    }
    return TempTop();
}

StrValue ListExcept(StrValue a, char sepA, StrValue b, char sepB) {
    if (!a.defined()) return a;
    if (!b.defined()) return b;
    TempMarkT mark = TempMark();
    if (TempAlloc(0, 255) != STATUS_OK) return StrUndefined(OUTOFMEMORY);
    u16 fields = ListFieldCount(a, sepA);
    bool first = true;
    for (u16 i = 1; i <= fields; ++i) {
        StrValue field = ListField(a, sepA, i);
        if (ListFindWord(b, field, sepB) != 0) continue;
        if (!AppendField(field, sepA, first)) {
            TempRelease(mark);
            return ListFailed(OUTOFMEMORY);
        }
        first = false;
    }
    return TempTop();
}

namespace {

// The number of fields of a list, counted past 65535 so that a list of more is refused
// rather than read as a short one.
u32 SplitFieldCount(StrValue list, char sep) {
    if (!list.defined() || list.length == 0) return 0;
    u32 n = 1;
    for (u32 pos = FieldEnd(list, 0, sep); pos < list.length; pos = FieldEnd(list, pos + 1, sep))
        ++n;
    return n;
}

// The smallest stride whose table of ends fits in one temporary text (and its alignment).
u16 SplitStride(u32 count) {
    constexpr u32 kTableRoom = (kMaxTextLength - 1) / 2;
    u16 stride = 1;
    while (count / stride > kTableRoom) stride = static_cast<u16>(stride * 2);
    return stride;
}

}  // namespace

// The table is 2-byte aligned inside its entry. An empty list still gets its (empty) entry,
// like every other result.
StrList ListSplit(StrValue list, char sep) {
    StrList out;
    out.text = list;
    out.sep = sep;
    u32 count = SplitFieldCount(list, sep);
    if (count > kMaxTextLength) {
        NewTemp(0);
        out.status = STRINGTOOLONG;
        return out;
    }
    out.stride = SplitStride(count);
    u32 entries = count / out.stride;
    char* p = NewTemp(static_cast<u16>(entries == 0 ? 0 : entries * 2 + 1));
    if (p == nullptr) {
        out.status = OUTOFMEMORY;
        return out;
    }
    if (reinterpret_cast<uintptr_t>(p) % alignof(u16) != 0) ++p;
    u16* ends = reinterpret_cast<u16*>(p);
    u32 pos = 0;
    for (u32 field = 1; field <= count; ++field) {
        u32 end = FieldEnd(list, pos, sep);
        if (field % out.stride == 0) ends[field / out.stride - 1] = static_cast<u16>(end);
        pos = end + 1;
    }
    out.ends = ends;
    out.count = static_cast<u16>(count);
    return out;
}

StrValue ListItem(const StrList& list, u16 n) {
    if (n == 0 || n > list.count || list.ends == nullptr) return EmptyValue();
    // From the last recorded end before field n, at most stride - 1 fields are passed over.
    u32 checkpoint = (n - 1u) / list.stride;
    u32 pos = checkpoint == 0 ? 0 : list.ends[checkpoint - 1] + 1u;
    for (u32 field = checkpoint * list.stride + 1; field < n; ++field)
        pos = FieldEnd(list.text, pos, list.sep) + 1;
    u32 end =
        n % list.stride == 0 ? list.ends[n / list.stride - 1] : FieldEnd(list.text, pos, list.sep);
    return StrValue{list.text.text + pos, static_cast<u16>(end - pos)};
}

// Same as StrToInt of the normalized field: the case of the field cannot change the number.
i16 ListFieldInt(StrValue list, char sep, u16 n) {
    return StrToInt(StrUnquote(StrTrim(ListField(list, sep, n), TrimBoth)));
}

u16 ListMaxFieldLen(StrValue list, char sep, bool shortest) {
    if (!list.defined()) return 0;
    u16 best = shortest ? list.length : 0;
    u16 fields = ListFieldCount(list, sep);
    for (u16 i = 1; i <= fields; ++i) {
        u16 len = StrUnquote(ListField(list, sep, i)).length;
        if (shortest ? len < best : len > best) best = len;
    }
    return best;
}

u16 ListFindRange(StrValue list, i64 value) {
    u16 fields = ListFieldCount(list, ',');
    for (u16 i = 1; i <= fields; ++i) {
        StrValue range = ListField(list, ',', i);
        u16 firstDash = StrFindChar(range, '-', Plain);
        u16 lastDash = StrFindLastChar(range, '-', Plain);
        StrValue low = firstDash == kNotFound ? range : StrMid(range, 0, firstDash);
        StrValue high = lastDash == kNotFound ? range : StrMid(range, lastDash + 1, kNotFound);
        if (ReadDecimal(low) <= value && value <= ReadDecimal(high)) return i;
    }
    return 0;
}
