// variables.h - variables of the expression language: kinds, name lists, values, arrays,
// system variables, special names, dot constants, snapshots for local variables.
#pragma once
#include "core/sysvars.h"
#include "core/types.h"
#include "expr/numbers.h"
#include "expr/tokenizer.h"

// Kinds, numbered as the name lists (area group 12 slots 0..3).
enum VarKind : u16 {
    VAR_INTEGER = 0,  // no suffix: signed 16-bit word of register 7
    VAR_FIXED = 1,    // "#": FixedNumber of register 8
    VAR_STRING = 2,   // "$": slot of area group 13
    VAR_ARRAY = 3,    // "(": descriptor in register 6, elements in a block
    VAR_NONE = 4,     // "@": not a variable name
};

// The system variables' numbers and bits (integer variables 0..43 are register 7's first
// words, string variables 0..2) have their home in core/sysvars.h.

// Creates the system variables with their defaults into an empty variable set (start-up,
// after CoreReset). VariablesReset frees every array and starts again from empty.
StatusCode VariablesInit();
StatusCode VariablesReset();
// Frees the arrays' element blocks (end of run).
void VariablesShutdown();

VarKind VariableKind(StrValue name);
// Number of the variable in its kind's list, kNotFound when absent; *kind receives the kind.
u16 FindVariable(StrValue name, VarKind* kind);
// Number of the variable, appended to its list when absent; kNotFound when it cannot be added.
u16 CreateVariable(StrValue name);

// Pushes the value of a variable (undefined variables read as 0 or empty).
StatusCode ReadVariable(StrValue name);
// Stores the value on top of the stack into the variable; the value stays as the result.
StatusCode AssignVariable(StrValue name);
StatusCode AssignInteger(StrValue name, i32 value);
// Text values, for screens: a number text is normalised and converted unless raw; an array
// name stores into the element its subscript text names (A(3)).
StatusCode AssignByName(StrValue name, StrValue valueText, bool raw);

// Direct reads for C++ callers (no provider, no push).
i16 IntegerVariable(StrValue name);
FixedNumber FixedVariable(StrValue name);
StrValue StringVariable(StrValue name);  // V (area), empty when undefined

// Arrays. Element kinds are VAR_INTEGER, VAR_FIXED or VAR_STRING.
// dims are the highest indexes of 1..4 dimensions; initial gives the string element width.
StatusCode CreateArray(StrValue name, VarKind elementKind, const i16* dims, u16 dimCount,
                       StrValue initial);
// The subscripts are the arguments of the subscript token (class 16): evaluated, at most 4.
StatusCode ReadArrayElement(StrValue name, const ExprToken& subscripts);
// Value on top of the stack; stays there as the result. With the value's kind given, a
// number stored into a string array is its default text and a string stored into a
// fixed-point array its number; kValueRaw copies the bytes as they are.
constexpr u16 kValueRaw = 0xffff;
StatusCode AssignArrayElement(StrValue name, const ExprToken& subscripts,
                              u16 valueKind = kValueRaw);
// Element index of a one-dimensional fixed-point array: add (or store) number.
StatusCode AddToArrayElement(StrValue name, u16 index, FixedNumber number, bool add);
// Pushes the element of the given subscripts (at most 4), creating a missing array with them
// as its highest indexes, as an operand A(i,...) does; for the built-in functions (_#).
StatusCode ReadArrayIndexes(StrValue name, const i16* subscripts, u16 count);
// Creates the accumulator array "_#(" (257 fixed-point elements) when it does not exist.
StatusCode EnsureAccumulatorArray();
// Element count of an array, 0 when absent.
u32 ArrayElementCount(StrValue name);

// Dot constants (.envvar) and number literals: pushes the number.
StatusCode ReadDotConstant(StrValue text);
// Special string names (.lf$ ...): the value, undefined when the name is not one.
StrValue SpecialString(StrValue name);

// Snapshot of the variable set for procedure locals.
struct VarSnapshot {
    u16 listLength[4] = {0, 0, 0, 0};
    u16 listCount[4] = {0, 0, 0, 0};
    u16 integerCount = 0, fixedCount = 0, arrayCount = 0;
    u16 stringSlots = 0;
};
VarSnapshot SaveVariableState();
StatusCode RestoreVariableState(const VarSnapshot& snapshot);

// For each data file i: integer variable <bare name in lower case> = i.
StatusCode NumberFileVariables();
// "_V<n>$": its first character and the integer of the rest; non-zero status when absent.
StatusCode ReadCodeVariable(u16 n, char* letter, i16* number);
