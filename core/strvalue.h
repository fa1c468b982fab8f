// strvalue.h - operations on StrValue texts: construction, search, editing, numbers.
// Results marked T are temporaries on the TempStrStack; V results are views into an input.
#pragma once
#include "core/types.h"

// How a search treats quotes: QuoteAware skips everything between a quote (' or ") and the
// next occurrence of the same quote; an unclosed quote hides the rest of the text.
enum SearchMode : u8 { QuoteAware = 0, Plain = 1 };

// Trim modes.
enum TrimMode : u8 { TrimLeading = 1, TrimTrailing = 2, TrimBoth = 3 };

// --- construction and status ---
StrValue StrMake(const char* p, u32 length);  // V; length taken modulo 65536
StrValue StrFromC(const char* cstring);       // V; null gives undefined 163
StatusCode StrStatus(StrValue v);             // 0 if defined, else its status (0 -> STATUS_NONE)
StrValue StrOr(StrValue a, StrValue b);       // V
i16 NumOr(i16 a, i16 b);
i16 NumMax(i16 a, i16 b);
i16 NumMin(i16 a, i16 b);
StrValue StrCopy(StrValue v);               // T
const char* StrCString(StrValue v);         // T (NUL-terminated), static "" when undefined
StrValue StrRepeat(StrValue v, u16 count);  // T
StrValue StrChar(char ch);                  // T
StrValue StrFormat(u16 maxlen, const char* format, ...)  // T
    __attribute__((format(printf, 2, 3)));

// Bracket partner of ch: [->], (->), {->}, <->>, anything else itself.
char StrPartner(char ch);

// --- searching: positions are 0-based, kNotFound when absent ---
u16 StrFindChar(StrValue v, char ch, SearchMode mode);
u16 StrFindCharFrom(StrValue v, u16 from, char ch, SearchMode mode);
u16 StrFindAny(StrValue v, StrValue set, SearchMode mode);
u16 StrFind(StrValue v, StrValue needle, SearchMode mode);
u16 StrFindLastChar(StrValue v, char ch, SearchMode mode);
u16 StrFindLastAny(StrValue v, StrValue set, SearchMode mode);
u16 StrCount(StrValue v, StrValue needle, SearchMode mode);
u16 StrCompare(StrValue a, StrValue b);  // 0 equal, 1 a > b, kNotFound a < b, 159 on null
u16 StrCompareN(StrValue a, StrValue b, u16 n);
bool StrIsEnclosed(StrValue v, char ch);
bool StrEquals(StrValue a, StrValue b);  // same length and bytes (both defined)

// --- editing ---
StrValue StrMid(StrValue v, i32 start, u16 count);              // V; start < 0 counts from the end
StatusCode StrPut(StrValue target, i32 pos, StrValue source);   // target must be writable
StrValue StrOverwrite(StrValue v, i32 pos, StrValue source);    // T
StrValue StrConcat(StrValue a, StrValue b);                     // T
StrValue StrJoin(StrValue a, StrValue sep, StrValue b);         // T
StrValue StrAppendAt(char* buffer, u16 used, StrValue v);       // V over buffer
StrValue StrTrim(StrValue v, TrimMode mode);                    // V
StrValue StrTrimSet(StrValue v, TrimMode mode, StrValue set);   // V
StrValue StrCase(StrValue v, bool upper);                       // T
StrValue StrUnquote(StrValue v);                                // V
StrValue StrNormalize(StrValue v);                              // T
StrValue StrEnclose(StrValue v, char ch);                       // T
StrValue StrQuote(StrValue v, char preferred);                  // T
StrValue StrBracketed(StrValue v, char open, SearchMode mode);  // V
StrValue StrReplace(StrValue v, StrValue find, StrValue repl, SearchMode mode);  // T
StrValue StrReplaceTokens(StrValue v, StrValue tokens, StrValue chars);          // T
StrValue StrTranslate(StrValue v, StrValue from, StrValue to);                   // T
StrValue StrKeepChars(StrValue v, StrValue set);                                 // T
StrValue StrSqueeze(StrValue v, char ch, SearchMode mode);                       // T

struct StrSpan {
    u16 pos = kNotFound;
    u16 length = 0;
};
StrSpan StrInnermost(StrValue v, char open, char close, SearchMode mode);

// --- numbers and truth values ---
bool StrIsTrue(StrValue v);  // a whole word of "YES,SI,Y,S,ON", upper-cased, untrimmed
i16 StrToInt(StrValue v);    // 1 for a truth word, else the leading decimal number
StrValue StrFromInt(i16 n);  // T
