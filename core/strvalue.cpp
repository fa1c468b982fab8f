// strvalue.cpp - construction and status of StrValue texts, copies, repeats and formatting.
// Temporaries are made on the TempStrStack; an undefined input is passed on untouched.
#include "core/strvalue.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/status.h"
#include "core/strvalue_internal.h"
#include "core/tempstack.h"

using namespace strdetail;

char* strdetail::NewTemp(u16 length) {
    return TempAllocPtr(length, 255);
}

StrValue StrMake(const char* p, u32 length) {
    return StrValue{p, static_cast<u16>(length)};
}

// A text of more than 65535 bytes cannot be a value: it gives an undefined value with 146
// (only the first 65536 bytes are ever looked at).
StrValue StrFromC(const char* cstring) {
    if (cstring == nullptr) return StrUndefined(BADINPUTDATA);
    size_t n = strnlen(cstring, 0x10000);
    if (n > kMaxTextLength) return StrUndefined(STRINGTOOLONG);
    return StrValue{cstring, static_cast<u16>(n)};
}

StatusCode StrStatus(StrValue v) {
    return v.defined() ? StatusCode{STATUS_OK} : v.length == 0 ? STATUS_NONE : v.length;
}

StrValue StrOr(StrValue a, StrValue b) {
    return a.length != 0 ? a : b;
}

i16 NumOr(i16 a, i16 b) {
    return a != 0 ? a : b;
}
i16 NumMax(i16 a, i16 b) {
    return a > b ? a : b;
}
i16 NumMin(i16 a, i16 b) {
    return a < b ? a : b;
}

StrValue StrCopy(StrValue v) {
    if (!v.defined()) return v;
    StatusCode s = TempPush(v);
    return s == STATUS_OK ? TempTop() : StrUndefined(s);
}

// The NUL goes into the entry (or, for a text of 65535 bytes, into the entry's padding). When
// the stack is full the static empty text is returned and 145 is latched.
const char* StrCString(StrValue v) {
    if (!v.defined()) return kEmptyText;
    u16 length = v.length < kMaxTextLength ? v.length + 1 : v.length;
    char* p = TempAllocPtr(length, 255);
    if (p == nullptr) {
        RaiseStatus(1, EC_NONE, OUTOFMEMORY);
        return kEmptyText;
    }
    if (v.length > 0) std::memmove(p, v.text, v.length);
    p[v.length] = '\0';
    return p;
}

// A result longer than 65535 bytes is refused: undefined with 146.
StrValue StrRepeat(StrValue v, u16 count) {
    if (!v.defined()) return v;
    u32 total = static_cast<u32>(v.length) * count;
    if (total > kMaxTextLength) return StrUndefined(STRINGTOOLONG);
    char* p = NewTemp(static_cast<u16>(total));
    if (p == nullptr) return StrUndefined(OUTOFMEMORY);
    for (u16 i = 0; i < count; ++i)
        std::memcpy(p + static_cast<u32>(i) * v.length, v.text, v.length);
    return StrValue{p, static_cast<u16>(total)};
}

StrValue StrChar(char ch) {
    char* p = NewTemp(1);
    if (p == nullptr) return StrUndefined(OUTOFMEMORY);
    *p = ch;
    return StrValue{p, 1};
}

// Formats straight into the free space of the stack and then pushes what was written. A format
// error of the C library gives an undefined value with 152.
StrValue StrFormat(u16 maxlen, const char* format, ...) {
    if (format == nullptr) return StrUndefined(BADINPUTDATA);
    StrValue room = TempScratch();
    if (!room.defined()) return room;
    u32 bound = maxlen < room.length ? maxlen : room.length;
    char* out = const_cast<char*>(room.text);  // free stack space, ours to write
    va_list args;
    va_start(args, format);
    int need = std::vsnprintf(out, bound + 1, format, args);
    va_end(args);
    if (need < 0) return StrUndefined(FORMATFAILURE);
    if (static_cast<u32>(need) > maxlen) {
        RaiseStatus(1, EC_FORMATSTRINGS, STRINGTOOLONG);
        return StrUndefined(STRINGTOOLONG);
    }
    if (static_cast<u32>(need) > bound) return StrUndefined(OUTOFMEMORY);
    char* p = TempAllocPtr(static_cast<u16>(need), 255);  // the bytes are already in place
    if (p == nullptr) return StrUndefined(OUTOFMEMORY);
    return StrValue{p, static_cast<u16>(need)};
}

char StrPartner(char ch) {
    switch (ch) {
        case '[':
            return ']';
        case '(':
            return ')';
        case '{':
            return '}';
        case '<':
            return '>';
        default:
            return ch;
    }
}

bool StrEquals(StrValue a, StrValue b) {
    if (!a.defined() || !b.defined() || a.length != b.length) return false;
    return a.length == 0 || std::memcmp(a.text, b.text, a.length) == 0;
}

void strdetail::ConvertCase(char* dst, const char* src, u16 n, bool upper) {
    for (u16 i = 0; i < n; ++i) {
        char c = src[i];
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        dst[i] = c;
    }
}
