// varlink.h - what screens ask of the variable layer, kept apart so that the variable layer's
// names and the window manager's do not meet in one file.
#pragma once
#include "core/types.h"

StatusCode ScreenAssignVariable(StrValue name, StrValue text);
// What the first token of an Accept target is.
struct AcceptTarget {
    StatusCode status = 0;       // a token error, or 163 for an empty target
    bool plainVariable = false;  // a variable name and nothing else
    bool hasOperator = false;    // a comparison: the target of a condition
    bool isText = false;         // a text variable, literal or field
};
AcceptTarget ScreenTargetOf(StrValue target);
// The type and width of a type V field from "_V<n>$"; false when that variable is absent.
bool ScreenVariableType(u16 n, char* type, u16* width);

