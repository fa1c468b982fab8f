// prepare.cpp - OpenExpression: the syntax check of a text as given, the removal of blanks
// outside quotes and the expansion of the _ACCEPT$( and _ACCEPT#( macros.
#include <cstring>

#include "core/status.h"
#include "core/status_codes.h"
#include "core/tempstack.h"
#include "expr/scan.h"
#include "expr/tokenizer.h"

namespace {

constexpr u16 kMacroNameLength = 9;  // "_ACCEPT$(" up to and with its parenthesis
constexpr u16 kMaxExpansions = 256;  // a bound on expansions of nested macro calls

struct Macro {
    const char* name;
    const char* before;  // template text before the argument
    const char* after;   // template text after it
};
const Macro kMacros[] = {
    {"_ACCEPT#(", "FN#VALN(FN$TRIM(FN$PARM(_$(.envvar;.dialog);", ");'FIT'))"},
    {"_ACCEPT$(", "FN$TRIM(FN$PARM(_$(.envvar;.dialog);", ");'FIT')"},
};

// Syntax check: "(" and ")" outside quotes must balance.
StatusCode CheckParentheses(StrValue text) {
    u32 open = 0, close = 0;
    u32 i = 0;
    while (i < text.length) {
        char c = text.text[i];
        if (ScanIsQuote(c)) {
            i = ScanSkipQuote(text.text, static_cast<u16>(i), text.length);
            continue;
        }
        open += c == '(';
        close += c == ')';
        ++i;
    }
    if (open == close) return 0;
    return StatusMessage(LOOPFAILURE, text, false);
}

// Syntax check: a run of blanks must touch an operator character on one side.
StatusCode CheckBlanks(StrValue text) {
    const char* p = text.text;
    u32 i = 0;
    while (i < text.length) {
        if (ScanIsQuote(p[i])) {
            i = ScanSkipQuote(p, static_cast<u16>(i), text.length);
            continue;
        }
        if (p[i] != ' ') {
            ++i;
            continue;
        }
        u32 j = i;
        while (j < text.length && p[j] == ' ') ++j;
        bool hasBefore = i > 0, hasAfter = j < text.length;
        bool ok = (hasBefore && ScanIsOperator(static_cast<u8>(p[i - 1]))) ||
                  (hasAfter && ScanIsOperator(static_cast<u8>(p[j]))) || (!hasBefore && !hasAfter);
        if (!ok) {
            StrValue rest{p + j, static_cast<u16>(text.length - j)};
            return StatusMessage(SINTAXERROR, rest, false);
        }
        i = j;
    }
    return 0;
}

// A copy of the text without the blanks outside quotes.
StrValue RemoveBlanks(StrValue text) {
    if (text.length == 0) return StrValue{"", 0};
    char* out = TempAllocPtr(text.length, 255);
    if (out == nullptr) return StrUndefined(OUTOFMEMORY);
    const char* p = text.text;
    u32 used = 0, i = 0;
    while (i < text.length) {
        if (ScanIsQuote(p[i])) {
            u16 end = ScanSkipQuote(p, static_cast<u16>(i), text.length);
            std::memcpy(out + used, p + i, end - i);
            used += end - i;
            i = end;
            continue;
        }
        if (p[i] != ' ') out[used++] = p[i];
        ++i;
    }
    return StrValue{out, static_cast<u16>(used)};
}

// The first argument of the macro call whose "(" is at `open` and ")" at `close`.
StrValue FirstMacroArgument(StrValue text, u16 open, u16 close) {
    ExprToken call;
    call.text = text.text;
    call.length = text.length;
    call.start = open;
    call.operandLength = 0;
    call.parenLength = static_cast<u16>(close - open - 1);
    ArgSpan first;
    if (SplitArguments(ArgumentList(call), &first, 1) == 0) return StrValue{text.text, 0};
    return StrValue{text.text + first.offset, first.length};
}

// One expansion of the occurrence at `pos`: a new temporary text, or undefined with a status.
// A call with an empty or unmatched parenthesis cannot be expanded and is refused (147).
StrValue ExpandAt(StrValue text, u16 pos, const Macro& macro) {
    u16 open = static_cast<u16>(pos + kMacroNameLength - 1);
    u16 close = ScanMatching(text.text, open, text.length);
    if (close == kNotFound || close == open + 1) {
        StatusMessage(SINTAXERROR, StrValue{text.text + pos, static_cast<u16>(text.length - pos)},
                      false);
        return StrUndefined(SINTAXERROR);
    }
    StrValue arg = FirstMacroArgument(text, open, close);
    u32 before = static_cast<u32>(std::strlen(macro.before));
    u32 after = static_cast<u32>(std::strlen(macro.after));
    u32 tail = text.length - close - 1u;
    u32 total = pos + before + arg.length + after + tail;
    if (total > kMaxTextLength) return StrUndefined(STRINGTOOLONG);
    char* out = TempAllocPtr(static_cast<u16>(total), 255);
    if (out == nullptr) return StrUndefined(OUTOFMEMORY);
    char* w = out;
    std::memcpy(w, text.text, pos), w += pos;
    std::memcpy(w, macro.before, before), w += before;
    std::memcpy(w, arg.text, arg.length), w += arg.length;
    std::memcpy(w, macro.after, after), w += after;
    std::memcpy(w, text.text + close + 1, tail);
    return StrValue{out, static_cast<u16>(total)};
}

// Macro expansion: every occurrence of "_ACCEPT#(", then of "_ACCEPT$(", replaced by its template.
// The result is one temporary above `base` (or the text itself when nothing was found).
StrValue ExpandMacros(StrValue text, TempMarkT base) {
    u16 expansions = 0;
    for (const Macro& macro : kMacros) {
        StrValue name{macro.name, kMacroNameLength};
        for (;;) {
            u16 pos = ScanFind(text.text, 0, text.length, name);
            if (pos == kNotFound) break;
            if (++expansions > kMaxExpansions) {
                StatusMessage(SINTAXERROR, text, false);
                return StrUndefined(SINTAXERROR);
            }
            StrValue expanded = ExpandAt(text, pos, macro);
            if (!expanded.defined()) return expanded;
            text = TempReturn(base, expanded);
            if (!text.defined()) return text;
        }
    }
    return text;
}

}  // namespace

ExprToken OpenExpression(StrValue text) {
    ExprToken t;
    if (!text.defined()) {
        StatusCode code = text.length;
        t.status = code >= USERCANCELED && code != STATUS_NONE ? code : BADINPUTDATA;
        t.text = "";
        return t;
    }
    t.text = text.text;
    t.length = text.length;
    StatusCode status = CheckParentheses(text);
    if (status == 0) status = CheckBlanks(text);
    if (status != 0) {
        t.status = status;
        return t;
    }
    TempMarkT base = TempMark();
    // The prepared text is always a copy: the text given may live in the string area, which
    // moves when the expression assigns a string variable.
    StrValue prepared = RemoveBlanks(text);
    if (prepared.defined()) prepared = ExpandMacros(prepared, base);
    if (!prepared.defined()) {
        TempRelease(base);
        t.status = prepared.length;
        return t;
    }
    t.text = prepared.text;
    t.length = prepared.length;
    return t;
}
