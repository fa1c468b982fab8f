// substitute.cpp - SubstituteExpressions: bracketed stretches [...] of a text replaced by
// their values (key list, command-line option, environment, evaluation), and SubstituteValue.
#include <cstring>

#include "core/files.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/tempstack.h"
#include "expr/evaluate.h"
#include "expr/numbers.h"
#include "expr/scan.h"

namespace {

// With rescanning, a value that keeps bringing new brackets could run forever; the number of
// substitutions of one text is then bounded and the excess reported as a loop failure.
// Without rescanning every substitution moves the search on, so no bound is needed.
constexpr u32 kMaxSubstitutions = 4096;

bool IsBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}

struct Brackets {
    u16 open = kNotFound;
    u16 close = kNotFound;
};

// The first "]" from `from` and the last "[" before it; a "]" without "[" is passed.
Brackets FindBrackets(StrValue text, u16 from, bool inQuotes) {
    Brackets b;
    u32 i = from;
    u16 lastOpen = kNotFound;
    while (i < text.length) {
        char c = text.text[i];
        if (!inQuotes && ScanIsQuote(c)) {
            i = ScanSkipQuote(text.text, static_cast<u16>(i), text.length);
            continue;
        }
        if (c == '[') lastOpen = static_cast<u16>(i);
        if (c == ']') {
            if (lastOpen != kNotFound) {
                b.open = lastOpen;
                b.close = static_cast<u16>(i);
                return b;
            }
        }
        ++i;
    }
    return b;
}

// The name with its case changed, for the second command-line lookup.
StrValue ChangedCase(StrValue name) {
    char* out = TempAllocPtr(name.length, 255);
    if (out == nullptr) return StrUndefined(OUTOFMEMORY);
    u8 first = name.length > 0 ? name.at(0) : 0;
    bool lower = (first >= 'A' && first <= 'Z') || (first >= '0' && first <= '9');
    for (u16 i = 0; i < name.length; ++i) {
        u8 c = name.at(i);
        out[i] = static_cast<char>(lower ? ScanLower(c) : ScanUpper(c));
    }
    return StrValue{out, name.length};
}

// Key list, command-line option, environment variable; empty when none has it.
StrValue LookedUp(StrValue inner, StrValue keys) {
    if (keys.defined() && keys.length > 0) {
        StrValue v = ParamRaw(keys, inner);
        if (v.defined() && v.length > 0) return v;
    }
    StrValue cmdline = AreaGet(AREA_ENV, ENV_COMMANDLINE);
    if (cmdline.length > 0) {
        StrValue v = ParamValue(cmdline, inner);
        if (v.defined() && v.length > 0) return v;
        StrValue other = ChangedCase(inner);
        if (other.defined()) {
            v = ParamValue(AreaGet(AREA_ENV, ENV_COMMANDLINE), other);
            if (v.defined() && v.length > 0) return v;
        }
    }
    StrValue env = EnvValue(inner);
    if (env.defined() && env.length > 0) return env;
    return StrValue{"", 0};
}

// The value of an inner text (a temporary or a view), undefined on failure.
StrValue InnerValue(StrValue inner, u16 flags, StrValue keys) {
    if (flags & SUBST_KEYS) {
        StrValue v = LookedUp(inner, keys);
        if (v.length > 0) return v;
    }
    if (inner.length > 0 && inner.text[inner.length - 1] == '%') return inner;
    u16 k = Evaluate(inner);
    if (k == KIND_STRING) return TempTop();
    if (k == KIND_NUMBER || k == TYPEWARNING) return NumToText(NumTop());
    return StrUndefined(k);
}

// Trimming and enclosing.
StrValue Shaped(StrValue v, u16 flags) {
    if (!(flags & SUBST_KEEP_BLANKS)) {
        while (v.length > 0 && IsBlankOrTab(v.text[0])) ++v.text, --v.length;
        while (v.length > 0 && IsBlankOrTab(v.text[v.length - 1])) --v.length;
    }
    if (!(flags & SUBST_QUOTE)) return v;
    char q = (flags & SUBST_DOUBLE) ? '"' : '\'';
    if (v.length > 0xfffd) return StrUndefined(STRINGTOOLONG);
    char* out = TempAllocPtr(static_cast<u16>(v.length + 2), 255);
    if (out == nullptr) return StrUndefined(OUTOFMEMORY);
    out[0] = q;
    std::memcpy(out + 1, v.text, v.length);
    out[v.length + 1] = q;
    return StrValue{out, static_cast<u16>(v.length + 2)};
}

// Text with [open, close] replaced by value, as a new temporary.
StrValue Replaced(StrValue text, Brackets b, StrValue value) {
    u32 tail = text.length - b.close - 1u;
    u32 total = b.open + value.length + tail;
    if (total > kMaxTextLength) return StrUndefined(STRINGTOOLONG);
    char* out = TempAllocPtr(static_cast<u16>(total), 255);
    if (out == nullptr) return StrUndefined(OUTOFMEMORY);
    std::memcpy(out, text.text, b.open);
    std::memcpy(out + b.open, value.text, value.length);
    std::memcpy(out + b.open + value.length, text.text + b.close + 1, tail);
    return StrValue{out, static_cast<u16>(total)};
}

// "\{" and "\}" become "[" and "]".
StrValue Unescaped(StrValue text) {
    char* out = TempAllocPtr(text.length, 255);
    if (out == nullptr) return StrUndefined(OUTOFMEMORY);
    u16 used = 0;
    for (u16 i = 0; i < text.length; ++i) {
        char c = text.text[i];
        if (c == '\\' && i + 1 < text.length &&
            (text.text[i + 1] == '{' || text.text[i + 1] == '}')) {
            out[used++] = text.text[++i] == '{' ? '[' : ']';
        } else {
            out[used++] = c;
        }
    }
    return StrValue{out, used};
}

}  // namespace

StrValue SubstituteExpressions(StrValue text, u16 flags, StrValue keys) {
    if (!text.defined()) return text;
    TempScope scope;
    // Copies: the texts given may live in the string area, which evaluations move.
    if ((flags & SUBST_KEYS) && keys.defined())
        keys = TempPush(keys) == 0 ? TempTop() : StrValue{"", 0};
    TempMarkT base = TempMark();
    StrValue current = TempPush(text) == 0 ? TempTop() : StrUndefined(OUTOFMEMORY);
    if (!current.defined()) return current;
    u16 from = 0;
    for (u32 count = 0;; ++count) {
        Brackets b = FindBrackets(current, from, (flags & SUBST_IN_QUOTES) != 0);
        if (b.close == kNotFound) break;
        if ((flags & SUBST_RESCAN) && count >= kMaxSubstitutions) return StrUndefined(LOOPFAILURE);
        StrValue inner{current.text + b.open + 1, static_cast<u16>(b.close - b.open - 1)};
        StrValue value = InnerValue(inner, flags, keys);
        if (value.defined()) value = Shaped(value, flags);
        if (!value.defined()) return StrUndefined(value.length);
        StrValue next = Replaced(current, b, value);
        if (!next.defined()) return next;
        if (!(flags & SUBST_RESCAN)) from = static_cast<u16>(b.open + value.length);
        current = TempReturn(base, next);
        if (!current.defined()) return current;
    }
    if (flags & SUBST_ESCAPES) current = Unescaped(current);
    if (!current.defined()) return current;
    return scope.Return(current);
}

StrValue SubstituteValue(StrValue text, StrValue value) {
    if (!text.defined()) return text;
    if (!value.defined()) value = StrValue{"", 0};
    TempScope scope;
    StrValue current = text;
    u16 from = 0;
    static const StrValue kPlaceholder{"[$]", 3};
    for (;;) {
        u16 at = kNotFound;
        for (u32 i = from; i + 3 <= current.length; ++i)
            if (std::memcmp(current.text + i, kPlaceholder.text, 3) == 0) {
                at = static_cast<u16>(i);
                break;
            }
        if (at == kNotFound) break;
        StrValue next = Replaced(current, Brackets{at, static_cast<u16>(at + 2)}, value);
        if (!next.defined()) return next;
        from = static_cast<u16>(at + value.length);
        current = TempReturn(scope.mark(), next);
        if (!current.defined()) return current;
    }
    return scope.Return(current);
}
