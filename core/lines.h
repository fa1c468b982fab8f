// lines.h - keyed line loading from definition files into the string area, and the stack of
// module parameter sets (string area group 31).
#pragma once
#include "core/types.h"

// Line kinds: how a line's key and data part are found.
// 0 every whole line; 1..6 keyed kinds as the definition files use them.
u16 LoadLines(StrValue file, u16 kind, StrValue key, u16 group);     // lines taken or kNotFound
StrValue JoinLines(u16 count, StrValue sep);                         // T
StatusCode PushParameterSet(StrValue file, u16 kind, StrValue key);  // 0 or kNotFound
StatusCode PushParameterSetOrEmpty(StrValue file, u16 kind, StrValue key);
void PopParameterSet();
StrValue CurrentParameterSet();  // V

// The first of `name` itself, then `name` joined to each folder of the comma list `folders`,
// that exists; empty if none.
StrValue FindInFolders(StrValue folders, StrValue name);  // T
