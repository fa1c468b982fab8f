// masks.h - masks that shape displayed and printed values: numeric masks (# 0 . ,) and text
// masks (\ ?), the default mask of a type and mask specifications.
#pragma once
#include "core/types.h"

// Modes of ApplyMask.
enum : u8 {
    MASK_TEXT = 0,       // never treat the value as a number
    MASK_CANONICAL = 1,  // numbers with "." and ","
    MASK_DISPLAY = 255,  // numbers with the current language's separators
};

// Position in "\?#0" of the mask's first placeholder (quote-aware), kNotFound when none.
u16 MaskKind(StrValue mask);

// All results are temporaries (T); an undefined input is returned unchanged.
StrValue ApplyMask(StrValue mask, StrValue value, u8 mode);
StrValue NumberMask(StrValue mask, StrValue number, bool canonical);
// kind: position of the mask's first placeholder in "\?#0" (0..3).
StrValue TextMask(StrValue mask, StrValue value, u16 kind);
// The default mask of a type letter and width ("#####.##" for type 2 width 8); empty for
// letters without one. canonical chooses "." over the language's decimal point.
StrValue DefaultMask(char type, u16 width, bool canonical);
// A field specification ("A30", "28") gives its canonical default mask; any other text is an
// explicit mask, with the decimals shorthand ",.N" expanded ("#,.2" is "#.##").
StrValue MaskFromSpec(StrValue spec);
