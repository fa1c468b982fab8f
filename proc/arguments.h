// arguments.h - the argument area of calls (string area group 35 with a kind per slot):
// built-in function calls and CALL statements append their evaluated arguments here.
#pragma once
#include "core/types.h"
#include "expr/numbers.h"
#include "expr/tokenizer.h"

// At most this many arguments are evaluated for one call; further ones are ignored.
constexpr u16 kMaxCallArguments = 16;

// Appends one value: a number as its 8 raw bytes, a string as its text. 0 or the area status.
StatusCode ArgAreaAppendNumber(FixedNumber n);
StatusCode ArgAreaAppendString(StrValue text);
// Appends the absent-argument marker (the byte 27, of kind number).
StatusCode ArgAreaAppendAbsent();

u16 ArgAreaCount();
// Kind of slot i (KIND_NUMBER or KIND_STRING); KIND_NUMBER beyond the count.
u16 ArgAreaKind(u16 slot);
// The slot's bytes (a view into the area, valid until the area changes).
StrValue ArgAreaValue(u16 slot);
bool ArgAreaIsAbsent(u16 slot);
// The number held in a slot of kind number (0 for the marker).
FixedNumber ArgAreaNumber(u16 slot);
// Cuts the area back to `count` slots.
void ArgAreaCut(u16 count);

// The outcome of evaluating an argument list.
struct ArgEvaluation {
    u16 count = 0;          // arguments appended
    u16 written = 0;        // arguments written in the text (may be more than evaluated)
    StatusCode status = 0;  // 0, or the status of the first argument that failed
    ExprToken last;         // the last token consumed; its next is where the text goes on
};

// Evaluates up to `wanted` arguments of a list token (one made by ArgumentList, or the
// initial token of an opened text) in order, each an expression: an empty argument is
// appended as the marker; the first argument that fails (a status of 128 or more, or 122)
// stops the list with its status. The stack is left as it was found.
ArgEvaluation ArgAreaEvaluate(const ExprToken& list, u16 wanted);
