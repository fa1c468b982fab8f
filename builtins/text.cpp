// text.cpp - the text functions: FN#SLEN, FN#PARM, FN$CHNG, FN$CHRS, FN$MASK, FN$MIDS,
// FN$PARM, FN$TRIM and ENVELOP$.
#include "builtins/library.h"
#include "core/status_codes.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/scan.h"
#include "formats/masks.h"

namespace {

// Measures, searches, trims and rewrites texts for the built-in library. Functions fetch their
// arguments from last to first with a default for each, then push the result or pass on the status
// held by an undefined one. Where an argument may be a keyword, KeywordPosition turns it into a
// number for a switch, so the case labels must stay in step with the order of the keyword list.
constexpr StrValue kBlanks{" \t", 2};

// 1-based position of word in a comma keyword list, exact and then in upper case; 0 if none.
u16 KeywordPosition(const char* list, StrValue word) {
    StrValue keywords = StrFromC(list);
    u16 n = ListFieldCount(keywords, ',');
    // Only the word is raised to upper case, so the lists themselves must be written in capitals
    // for the second pass to match.
    for (bool upper : {false, true}) {
        TempScope scope;
        StrValue w = upper ? StrCase(word, true) : word;
        for (u16 i = 1; i <= n; ++i)
            if (StrEquals(ListField(keywords, ',', i), w)) return i;
    }
    return 0;
}

// FIT: blanks and tabs off both ends, one pair of enclosing quotes off; upper case when
// neither step removed anything.
StrValue Fit(StrValue text) {
    StrValue trimmed = StrTrimSet(text, TrimBoth, kBlanks);
    bool changed = trimmed.length != text.length;
    // The length test keeps a single quote character from counting as both ends of a pair. Both
    // ends must be the same character, and blanks inside the quotes survive.
    if (trimmed.length >= 2 && ScanIsQuote(trimmed.text[0]) &&
        trimmed.text[trimmed.length - 1] == trimmed.text[0]) {
        return StrMid(trimmed, 1, static_cast<u16>(trimmed.length - 2));
    }
    // Trimming only shortens, so comparing lengths is enough to see a change: " abc " gives "abc",
    // but "abc" gives "ABC".
    return changed ? trimmed : StrCase(trimmed, true);
}

// FILTER with a translation table: `with` cut into as many groups as `x` has characters.
StrValue Translate(StrValue text, StrValue with, StrValue x) {
    // The zero test must stand first, because the remainder would divide by zero. Four characters
    // in with and two in x make groups of two; three and two do not divide evenly, so the text
    // comes back unchanged.
    if (x.length == 0 || with.length % x.length != 0) return StrCopy(text);
    return StrReplaceTokens(text, with, x);
}

}  // namespace

StatusCode FnStringLength(BuiltinCall& c) {
    FETCH(ArgumentCount(c, 1, 1));
    StrValue s;
    FETCH(StringArgument(c, 1, {"", 0}, &s));
    return PushInteger(s.length);
}

// The argument count picks the result: one counts the fields, two gives the position of the key,
// and three either searches ranges (x is a number) or uses x as a parallel list. For "A,B,C", key
// "B" and x "10,20,30", the position is 2 and the result 20.
StatusCode FnParameterNumber(BuiltinCall& c) {
    FETCH(ArgumentCount(c, 1, 3));
    AnyValue x, key;
    StrValue list;
    FETCH(AnyArgument(c, 3, {"", 0}, &x));
    FETCH(AnyArgument(c, 2, {"", 0}, &key));
    FETCH(StringArgument(c, 1, {"", 0}, &list));
    if (c.count == 1) return PushInteger(list.length == 0 ? 0 : ListFieldCount(list, ','));
    if (c.count == 3 && x.kind == KIND_NUMBER)
        return PushInteger(ListFindRange(list, NumToInt32(key.number)));
    u16 position = ListFieldPosition(list, key.text, ',');
    if (c.count == 2) return PushInteger(position);
    // Position 0 means the key is not in the list, so there is no matching field of x to read.
    if (position == 0) return PushInteger(0);
    return NumPush(NumFromText(ListField(x.text, ',', position)));
}

StatusCode FnChange(BuiltinCall& c) {
    FETCH(ArgumentCount(c, 2, 4));
    AnyValue x;
    StrValue text, what, with;
    FETCH(AnyArgument(c, 4, {"", 0}, &x));
    FETCH(StringArgument(c, 3, {"", 0}, &with));
    FETCH(StringArgument(c, 2, {"", 0}, &what));
    FETCH(StringArgument(c, 1, {"", 0}, &text));
    StrValue result;
    // A keyword in any letter case wins over replacement, so a search text such as "clean"
    // squeezes blanks instead of being looked for.
    switch (KeywordPosition("UCASE,LCASE,CLEAN,FILTER", what)) {
        case 1:
            result = StrCase(text, true);
            break;
        case 2:
            result = StrCase(text, false);
            break;
        case 3:
            result = StrSqueeze(text, ' ', QuoteAware);
            break;
        case 4:
            // The fourth argument turns filtering into translation; without it, with lists the
            // characters to keep.
            result = c.count >= 4 ? Translate(text, with, x.text) : StrKeepChars(text, with);
            break;
        default: {
            // Here the fourth argument is a mode instead: only a number 1 that was really given
            // makes the replacement ignore quoting.
            bool plain = x.kind == KIND_NUMBER && !x.absent && NumToInt32(x.number) == 1;
            result = StrReplace(text, what, with, plain ? Plain : QuoteAware);
        }
    }
    return PushTextOrStatus(result);
}

StatusCode FnCharacters(BuiltinCall& c) {
    FETCH(ArgumentCount(c, 1, 2));
    i32 count = 1;
    AnyValue value;
    FETCH(IntegerArgument(c, 2, 1, &count));
    FETCH(AnyArgument(c, 1, {"", 0}, &value));
    // A number is a character code cut to its low eight bits, so 321 gives 65, the letter A. The
    // unit below points at ch, which must therefore live until StrRepeat has run.
    char ch = static_cast<char>(NumToInt32(value.number) & 0xff);
    StrValue unit = value.kind == KIND_NUMBER ? StrValue{&ch, 1} : value.text;
    if (count <= 0) return TempPush(StrValue{"", 0});
    if (static_cast<u32>(count) * unit.length > kMaxTextLength) return STRINGTOOLONG;
    StrValue result = StrRepeat(unit, static_cast<u16>(count));
    return result.defined() ? 0 : StrStatus(result);
}

StatusCode FnMask(BuiltinCall& c) {
    FETCH(ArgumentCount(c, 2, 3));
    i32 mode = 255;
    AnyValue value;
    StrValue mask;
    FETCH(IntegerArgument(c, 3, 255, &mode));
    FETCH(AnyArgument(c, 2, {"", 0}, &value));
    FETCH(StringArgument(c, 1, {"", 0}, &mask));
    // The mode keeps only its low eight bits, so -1 acts like the default 255.
    StrValue result = ApplyMask(mask, value.text, static_cast<u8>(mode));
    return PushTextOrStatus(result);
}

StatusCode FnMiddle(BuiltinCall& c) {
    FETCH(ArgumentCount(c, 2, 3));
    i32 start = -1, length = -1;
    StrValue text;
    FETCH(IntegerArgument(c, 3, -1, &length));
    FETCH(IntegerArgument(c, 2, -1, &start));
    FETCH(StringArgument(c, 1, {"", 0}, &text));
    // Positive starts count from 1 and negative ones from the end; 0 acts like 1. In "ABCDEF",
    // start 3 gives offset 2 and start -2 gives offset 4, the text "EF".
    i32 from = start > 0 ? start - 1 : (start < 0 ? text.length + start : 0);
    if (from < 0) from = 0;
    // A start beyond the text is pulled back to its end, which leaves a rest of 0 and an empty
    // result.
    if (from > text.length) from = text.length;
    i32 rest = text.length - from;
    // A negative length, the default included, takes everything to the end.
    i32 count = length < 0 || length > rest ? rest : length;
    return TempPush(StrValue{text.text + from, static_cast<u16>(count)});
}

StatusCode FnParameterText(BuiltinCall& c) {
    // 44 is the character code of the comma, the separator when none is given.
    i32 index = -1, separator = 44;
    StrValue list;
    FETCH(IntegerArgument(c, 3, 44, &separator));
    FETCH(IntegerArgument(c, 2, -1, &index));
    FETCH(StringArgument(c, 1, {"", 0}, &list));
    // The range is tested before the cast to u16, where 65537 would wrap to field 1.
    if (index <= 0 || index > kMaxTextLength) return TempPush(StrValue{"", 0});
    return TempPush(ListField(list, static_cast<char>(separator & 0xff), static_cast<u16>(index)));
}

StatusCode FnTrim(BuiltinCall& c) {
    StrValue mode;
    AnyValue text;
    FETCH(StringArgument(c, 2, StrLit("BOTHTRIM"), &mode));
    FETCH(AnyArgument(c, 1, {"", 0}, &text));
    StrValue result;
    switch (KeywordPosition("LEFTTRIM,RIGHTRIM,BOTHTRIM,FIT", mode)) {
        case 1:
            result = StrTrimSet(text.text, TrimLeading, kBlanks);
            break;
        case 2:
            result = StrTrimSet(text.text, TrimTrailing, kBlanks);
            break;
        case 3:
            result = StrTrimSet(text.text, TrimBoth, kBlanks);
            break;
        case 4:
            result = Fit(text.text);
            break;
        default:
            // Unlike FnChange, which treats an unknown word as search text, this function fails
            // and names the word in the error detail.
            return BuiltinFailure(SINTAXERROR, mode);
    }
    return PushTextOrStatus(result);
}

StatusCode FnEnvelop(BuiltinCall& c) {
    FETCH(ArgumentCount(c, 1, 2));
    i32 code = 39;
    StrValue text;
    FETCH(IntegerArgument(c, 2, 39, &code));
    FETCH(StringArgument(c, 1, {"", 0}, &text));
    // Two characters are added, so 65533 is the longest text whose result, 65535, still fits a u16
    // length.
    if (text.length > 0xfffd) return STRINGTOOLONG;
    char open = static_cast<char>(code & 0xff);
    // The result is built in place on the TempStrStack, which is why the function returns 0
    // without a push. For a text of length 2, the characters go to 1 and 2 and the closing one to
    // 3.
    char* out = TempAllocPtr(static_cast<u16>(text.length + 2), 255);
    if (out == nullptr) return OUTOFMEMORY;
    out[0] = open;
    for (u16 i = 0; i < text.length; ++i) out[i + 1] = text.text[i];
    out[text.length + 1] = StrPartner(open);
    return 0;
}
