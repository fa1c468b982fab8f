// types.h - field type letters and the two forms of a value: the storage form kept in records
// and the display form shown in controls and printed, with the conversions between them.
#pragma once
#include "core/types.h"

// The accepted type letters.
StrValue TypeLetters();  // V "123456789ABCDFLNTV"
bool TypeIsValid(char letter);
bool TypeIsNumeric(char letter);       // N and 1..9
bool TypeIsRightAligned(char letter);  // "NL123456789"
bool TypeIsLeftText(char letter);      // "ABCP"
bool TypeIsDate(char letter);          // D and F
u16 TypeDecimals(char letter);         // 1..9 for a digit type, else 0

// A field specification: a type letter followed by the width in decimal ("A30", "26").
struct FieldSpec {
    char letter = 0;
    u16 width = 0;
};
// False when the text is not a letter followed by a non-zero width.
bool FieldSpecParse(StrValue spec, FieldSpec* out);

// All results are temporaries (T); an undefined input value is returned unchanged.
// The value aligned and cut to exactly `width` by the rules of the type; undefined with 168
// (DATAOUTBOUND) when a number's integer part cannot fit.
StrValue FitToWidth(char type, StrValue value, u16 width);
// The text a control or report shows for a stored value.
StrValue DisplayForm(char type, StrValue stored, u16 width);
// A width or length of kNoFit: the text keeps its own width (no fitting, no padding).
inline constexpr u16 kNoFit = 0xffff;
// The stored text for a typed or displayed text; a length of kNoFit skips the final fitting.
StrValue StorageForm(char type, StrValue text, u16 length);
// A typed number in the language's conventions to the canonical text ("-", digits, ".").
StrValue NormalizeNumber(StrValue text);
// A dictionary field's value shown with its own type: letters above "9" fit to the width,
// digit types go through their canonical default mask.
StrValue FormatForType(char type, StrValue value, u16 width);
