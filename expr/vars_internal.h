// vars_internal.h - the name lists and value stores of the variables, shared by the files
// of the variable layer (not for other layers).
#pragma once
#include "core/types.h"
#include "expr/variables.h"

// Owner class of array element blocks.
constexpr u16 kArrayBlockOwner = 10;

// One element of register 6.
struct ArrayDescriptor {
    u16 kind = VAR_INTEGER;  // element kind: VAR_INTEGER, VAR_FIXED or VAR_STRING
    u16 elementSize = 0;
    u32 count = 0;               // elements
    u16 dims[4] = {0, 0, 0, 0};  // sizes: highest index + 1
    u16 dimCount = 0;
    u16 spare = 0;
    char* block = nullptr;
};

// The name list of a kind (area group 12 slot kind), a view.
StrValue NameList(VarKind kind);
// 0-based position of name in the list of kind, kNotFound when absent.
u16 NameFind(VarKind kind, StrValue name);
// Appends name; its number, or kNotFound when the list cannot grow.
u16 NameAppend(VarKind kind, StrValue name);
// Number of names in the list of kind.
u16 NameCount(VarKind kind);

// Copies the descriptor of array number n; false when there is none.
bool ArrayAt(u16 n, ArrayDescriptor* out);
// Frees every element block and the descriptors.
void ArraysFreeAll();
// The element kind an array name gives ("A$(" string, "A#(" fixed, else integer).
VarKind ArrayElementKind(StrValue name);
