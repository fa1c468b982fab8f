// fieldref.h - field references name{file} as operands: the hooks that the data layer sets
// at start-up, and the reads and assignments the evaluator makes through them.
#pragma once
#include "core/hooks.h"
#include "core/types.h"

// A resolved reference: file number, field number (0 = the file itself), the field's
// width and type letter, and the status of the resolution (0, 147 malformed, 161 no such file).
struct FieldRef {
    u16 file = 0;
    u16 field = 0;
    u16 width = 0;
    char type = 'N';
    StatusCode status = 0;
};

// Set by the data layer (dictionary and data-file engine). Without them every reference is
// resolved by its syntax only and fails with 161 (no data files are known).
struct FieldRefHooks {
    // Resolves "name{file}"; sets the detail text itself on failure.
    Hook<FieldRef(StrValue reference)> parse{"field references: parse"};
    // Pushes the field's text from record copy `copy` (1 current, 2 the copy as read) on the
    // TempStrStack, stored-form conversions applied; returns 0 or a status (nothing pushed).
    Hook<StatusCode(const FieldRef& ref, u16 copy)> read{"field references: read"};
    // Converts text to the field's stored form and writes it into the current record;
    // 0 or a status (151 when the text cannot be converted).
    Hook<StatusCode(const FieldRef& ref, StrValue text)> assign{"field references: assign"};
    // Number of data files of the dictionary, and the bare name (no folder, no extension)
    // of file i (1-based), as a view or temporary.
    Hook<u16()> fileCount{"field references: file count"};
    Hook<StrValue(u16 file)> fileBareName{"field references: file name"};
};
inline FieldRefHooks FieldRefProvider;

// Resolution through the provider, or the syntax-only fallback.
FieldRef ResolveFieldRef(StrValue reference);
// True for type letters whose values are numbers ("NL123456789").
bool FieldTypeIsNumeric(char type);
// True for type letters of string fields in operand classes ("ABCDF").
bool FieldTypeIsString(char type);

// Pushes the value of a field: a number for numeric types, else its text; {file} pushes the
// file number as text.
StatusCode ReadField(StrValue reference);
// Assigns a text (numbers are given already formatted) to a field.
StatusCode AssignField(StrValue reference, StrValue text);
