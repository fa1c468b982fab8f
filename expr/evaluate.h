// evaluate.h - evaluation of expression texts: the entry points, the operand and operator
// steps that the built-in functions reuse, and the bracket substitution of texts.
#pragma once
#include "core/types.h"
#include "expr/tokenizer.h"

// Every entry point takes a TempStrStack mark at entry; those that return a value leave
// exactly that one entry above the mark, the others release to it.

// Leaves the value on top of the stack; returns KIND_NUMBER, KIND_STRING or a status >= 122.
u16 Evaluate(StrValue text);
// 1 true, 0 false, or a status >= 122; an empty text is true; a string result is false.
u16 EvaluateCondition(StrValue text);
// The numeric result as an integer; 0 on failure or for a string result.
i16 EvaluateInteger(StrValue text);
// T: the value as text (a number by the default formatting); undefined with the status on
// failure.
StrValue EvaluateString(StrValue text);
// Side effects only: the status when it is 128 or above, else 0.
StatusCode EvaluateForStatus(StrValue text);
// The value of a string expression, otherwise the text itself (T or the text).
StrValue EvaluateIfString(StrValue text);
// Evaluates an expression file (lines joined with ";"), looked for as named and then in the
// application folders (area group 0 slot 5). Missing or empty: 164 when required, else 0;
// longer than a text can hold (65535 bytes): 146, nothing evaluated.
StatusCode EvaluateFile(StrValue fileName, bool required);

// Flags of SubstituteExpressions.
enum : u16 {
    SUBST_IN_QUOTES = 1,    // find brackets inside quoted stretches too
    SUBST_KEEP_BLANKS = 2,  // keep blanks and tabs around values
    SUBST_KEYS = 4,         // key list, command-line option, environment first
    SUBST_QUOTE = 32,       // enclose values in apostrophes
    SUBST_DOUBLE = 64,      // with SUBST_QUOTE: double quote characters instead
    SUBST_RESCAN = 128,     // rescan inserted values
    SUBST_ESCAPES = 256,    // "\{" and "\}" become brackets at the end
};
// T: every bracketed stretch [...] replaced by its value; undefined with the status when an
// evaluation fails.
StrValue SubstituteExpressions(StrValue text, u16 flags, StrValue keys);
// T: every "[$]" replaced by value, no evaluation.
StrValue SubstituteValue(StrValue text, StrValue value);

// The operand step: takes the token after `before` and pushes its operand's value (nothing
// for an assignment target). The returned token's class is the value's kind.
ExprToken EvaluateOperand(const ExprToken& before);
// The precedence-climbing loop: applies r's operator, and those that follow while their
// precedence is at least minPrecedence. Leaves one value above the stack position it found.
ExprToken ApplyOperators(ExprToken r, u16 minPrecedence);
