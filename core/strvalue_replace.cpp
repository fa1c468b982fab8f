// strvalue_replace.cpp - copies of a StrValue with bytes or texts replaced, kept or squeezed.
// Each result is one new temporary, built in place where the text can only shrink.
#include <cstring>

#include "core/status.h"
#include "core/strvalue.h"
#include "core/strvalue_internal.h"
#include "core/tempstack.h"

using namespace strdetail;

namespace {

StrValue ReplaceFailed() {
    RaiseStatus(1, EC_STRCONCAT, MEMTESTERROR);
    return StrUndefined(MEMTESTERROR);
}

// Replaces `find` by one byte in the text at p (plain search), in place; returns the new length.
u16 ReplaceByByteInPlace(char* p, u16 length, StrValue find, char by) {
    StrValue text{p, length};
    u32 out = 0;
    u32 in = 0;
    for (u16 hit = FindFrom(text, 0, find, Plain); hit != kNotFound;
         hit = FindFrom(text, in, find, Plain)) {
        std::memmove(p + out, p + in, hit - in);
        out += hit - in;
        p[out++] = by;
        in = static_cast<u32>(hit) + find.length;
    }
    std::memmove(p + out, p + in, length - in);
    return static_cast<u16>(out + length - in);
}

}  // namespace

// Counts the hits first so that the result is made in one piece.
StrValue StrReplace(StrValue v, StrValue find, StrValue repl, SearchMode mode) {
    if (!v.defined()) return v;
    if (!find.defined()) return find;
    if (!repl.defined()) return repl;
    if (find.length == 1 && IsQuote(find.at(0))) mode = Plain;
    u16 hits = find.length == 0 ? 0 : StrCount(v, find, mode);
    i64 total = v.length + static_cast<i64>(hits) * (static_cast<i64>(repl.length) - find.length);
    if (total > kMaxTextLength) return ReplaceFailed();
    char* p = NewTemp(static_cast<u16>(total));
    if (p == nullptr) return ReplaceFailed();
    u32 out = 0;
    u32 in = 0;
    for (u16 i = 0; i < hits; ++i) {
        u16 hit = FindFrom(v, in, find, mode);
        std::memcpy(p + out, v.text + in, hit - in);
        out += hit - in;
        if (repl.length > 0) std::memcpy(p + out, repl.text, repl.length);
        out += repl.length;
        in = static_cast<u32>(hit) + find.length;
    }
    if (v.length > in) std::memcpy(p + out, v.text + in, v.length - in);
    return StrValue{p, static_cast<u16>(total)};
}

// An empty `chars` (or a table shorter than it) leaves the text as it is.
StrValue StrReplaceTokens(StrValue v, StrValue tokens, StrValue chars) {
    if (!v.defined()) return v;
    if (!tokens.defined()) return tokens;
    if (!chars.defined()) return chars;
    TempMarkT mark = TempMark();
    char* p = NewTemp(v.length);
    if (p == nullptr) return StrUndefined(OUTOFMEMORY);
    if (v.length > 0) std::memcpy(p, v.text, v.length);
    u16 length = v.length;
    u16 width = chars.length == 0 ? u16{0} : static_cast<u16>(tokens.length / chars.length);
    for (u16 i = 0; width > 0 && i < chars.length; ++i) {
        StrValue entry{tokens.text + static_cast<u32>(i) * width, width};
        length = ReplaceByByteInPlace(p, length, entry, chars.text[i]);
    }
    return TempReturn(mark, StrValue{p, length});  // shrinks the entry in place
}

// A byte of `from` whose index has no byte in `to` is left as it is; the first occurrence of a
// byte in `from` decides.
StrValue StrTranslate(StrValue v, StrValue from, StrValue to) {
    if (!v.defined()) return v;
    if (!from.defined()) return from;
    if (!to.defined()) return to;
    u8 map[256];
    for (int c = 0; c < 256; ++c) map[c] = static_cast<u8>(c);
    for (u16 i = from.length; i-- > 0;) map[from.at(i)] = i < to.length ? to.at(i) : from.at(i);
    char* p = NewTemp(v.length);
    if (p == nullptr) return StrUndefined(OUTOFMEMORY);
    for (u16 i = 0; i < v.length; ++i) p[i] = static_cast<char>(map[v.at(i)]);
    return StrValue{p, v.length};
}

StrValue StrKeepChars(StrValue v, StrValue set) {
    if (!v.defined()) return v;
    if (!set.defined()) return set;
    ByteSet keep(set);
    TempMarkT mark = TempMark();
    char* p = NewTemp(v.length);
    if (p == nullptr) return StrUndefined(OUTOFMEMORY);
    u16 n = 0;
    for (u16 i = 0; i < v.length; ++i)
        if (keep(v.at(i))) p[n++] = v.text[i];
    return TempReturn(mark, StrValue{p, n});
}

// Quote-aware: quoted parts are copied unchanged (so runs of a quote byte are never squeezed).
StrValue StrSqueeze(StrValue v, char ch, SearchMode mode) {
    if (!v.defined()) return v;
    TempMarkT mark = TempMark();
    char* p = NewTemp(v.length);
    if (p == nullptr) return StrUndefined(OUTOFMEMORY);
    u32 n = 0;
    for (u32 i = 0; i < v.length; ++i) {
        char c = v.text[i];
        if (mode == QuoteAware && IsQuote(static_cast<u8>(c))) {
            const void* close = std::memchr(v.text + i + 1, c, v.length - i - 1);
            u32 end =
                close ? static_cast<u32>(static_cast<const char*>(close) - v.text) + 1 : v.length;
            std::memcpy(p + n, v.text + i, end - i);
            n += end - i;
            i = end - 1;
            continue;
        }
        if (c == ch && n > 0 && p[n - 1] == ch && i > 0 && v.text[i - 1] == ch) continue;
        p[n++] = c;
    }
    return TempReturn(mark, StrValue{p, static_cast<u16>(n)});
}
