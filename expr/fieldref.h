// fieldref.h - field references name{file} as operands: the provider that the data layer
// registers at start-up, and the reads and assignments the evaluator makes through it.
#pragma once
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

// Implemented by the data layer (dictionary and data-file engine).
struct FieldRefProvider {
    // Resolves "name{file}"; sets the detail text itself on failure.
    FieldRef (*parse)(StrValue reference);
    // Pushes the field's text from record copy `copy` (1 current, 2 the copy as read) on the
    // TempStrStack, stored-form conversions applied; returns 0 or a status (nothing pushed).
    StatusCode (*read)(const FieldRef& ref, u16 copy);
    // Converts text to the field's stored form and writes it into the current record;
    // 0 or a status (151 when the text cannot be converted).
    StatusCode (*assign)(const FieldRef& ref, StrValue text);
    // Number of data files of the dictionary, and the bare name (no folder, no extension)
    // of file i (1-based), as a view or temporary.
    u16 (*fileCount)();
    StrValue (*fileBareName)(u16 file);
};

// The provider is copied; a null pointer removes it. Without a provider every reference is
// resolved by its syntax only and fails with 161 (no data files are known).
void SetFieldRefProvider(const FieldRefProvider* provider);
const FieldRefProvider* GetFieldRefProvider();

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
