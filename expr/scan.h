// scan.h - byte scanners shared by the tokenizer and the evaluator: operator characters and
// searches that skip quoted stretches (a quote runs to the next same quote, or to the end).
#pragma once
#include "core/types.h"

// One of "*/!%÷+-(;,:)=><&@|".
bool ScanIsOperator(u8 ch);
// One of "=><&@|": the characters that make a two-character operator after an operator.
bool IsOperatorTail(u8 ch);
inline bool ScanIsQuote(char c) {
    return c == '\'' || c == '"';
}

// The offset after the quoted stretch that opens at `at` (length when unclosed).
u16 ScanSkipQuote(const char* p, u16 at, u16 length);
// First operator character at or after `from`, outside quotes; kNotFound when none.
u16 ScanOperator(const char* p, u16 from, u16 length);
// First `ch` at or after `from`, outside quotes; kNotFound when none.
u16 ScanChar(const char* p, u16 from, u16 length, char ch);
// The ")" matching the "(" at `open`, nesting counted, quotes skipped; kNotFound when none.
u16 ScanMatching(const char* p, u16 open, u16 length);
// First occurrence of `needle` at or after `from`, outside quotes; kNotFound when none.
u16 ScanFind(const char* p, u16 from, u16 length, StrValue needle);
// ASCII and Windows-1252 letters in upper and lower case.
u8 ScanUpper(u8 c);
u8 ScanLower(u8 c);
