// messages_builtin.h - access to the built-in English catalogue tables of messages.cpp.
#pragma once
#include "core/types.h"

// The TAB-separated table that holds `code`: 0001-0039, 0040-0089 or 0090 and above.
StrValue BuiltinTable(u16 code);  // V (static text)
