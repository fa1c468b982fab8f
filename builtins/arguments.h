// arguments.h - one call of a built-in function and the fetching of its arguments from the
// argument area: counts, numbers, integers, strings and values of either kind.
#pragma once
#include "core/types.h"
#include "expr/numbers.h"
#include "expr/tokenizer.h"

// The call being run: its token, the arguments evaluated into the argument area, and the
// token after which a lazy function goes on reading its argument text.
struct BuiltinCall {
    ExprToken* call = nullptr;
    ExprToken list;   // ArgumentList of the call
    ExprToken after;  // the last token consumed by the evaluation of arguments
    u16 base = 0;     // argument-area slots before the call
    u16 count = 0;    // arguments evaluated
    u16 written = 0;  // arguments written in the text
    u16 kind = 0;     // the value's kind (KIND_NUMBER or KIND_STRING)
};

// A value of either kind: the number, and the text (a number's default text).
struct AnyValue {
    u16 kind = 0;
    FixedNumber number = 0;
    StrValue text{"", 0};
    bool absent = false;  // the argument was not written (or left empty)
};

// 0 when the number of evaluated arguments is within min..max, else 147.
StatusCode ArgumentCount(const BuiltinCall& c, u16 min, u16 max);
// Argument `position` (from 1). An argument beyond those written, or left empty where a
// number is taken, gives the default; a string where a number is wanted, a number where a
// string is wanted or an empty argument where a string is required fails with 128.
StatusCode NumberArgument(const BuiltinCall& c, u16 position, FixedNumber def, FixedNumber* out);
StatusCode IntegerArgument(const BuiltinCall& c, u16 position, i32 def, i32* out);
// The text is a temporary copy (valid until the call ends).
StatusCode StringArgument(const BuiltinCall& c, u16 position, StrValue def, StrValue* out);
// Either kind; an empty argument reads as the default's text with the kind number.
StatusCode AnyArgument(const BuiltinCall& c, u16 position, StrValue def, AnyValue* out);
// True when the argument at position was written and not left empty.
bool ArgumentGiven(const BuiltinCall& c, u16 position);
