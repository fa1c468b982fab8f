// operators.h - the binary operators of the language on numbers and on strings, used by the
// evaluator's precedence loop.
#pragma once
#include "core/types.h"

// The numeric operator `op` (OP_*) on raw values a and b (assignment excluded).
i64 NumericOperation(u16 op, i64 a, i64 b);

// The string operator `op` on a and b: "+" pushes the concatenation (*isString = true); the
// comparisons give *number (S or 0). Other operators: 147.
StatusCode StringOperation(u16 op, StrValue a, StrValue b, i64* number, bool* isString);

// Equality of "==" with its wildcards (b holding "*"), unless _AUXSTAT bit 128 is set.
bool WildcardEquals(StrValue a, StrValue b);
