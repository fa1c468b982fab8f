// masks.cpp - mask kinds, ApplyMask, the text mask fill, default masks and mask
// specifications with the decimals shorthand. The numeric fill is in masks_number.cpp.
#include "formats/masks.h"

#include <cstring>

#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "formats/settings.h"
#include "formats/types.h"

namespace {

// A character added here also needs a place in the string MaskKind searches, because strchr
// returns null for one it lacks.
constexpr StrValue kPlaceholders = StrLit("\\?#0");
constexpr StrValue kDigitPlaces = StrLit("#0");
constexpr StrValue kNumberValueChars = StrLit(".-1234567890,D ");

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A writable copy of v on the temporary stack; null when there is no room.
char* CopyOf(StrValue v) {
    char* p = TempAllocPtr(v.length, 255);
    if (p != nullptr && v.length > 0) std::memcpy(p, v.text, v.length);
    return p;
}

// An empty value passes, so ApplyMask sends it to a numeric mask as a number.
bool AllCharsIn(StrValue v, StrValue set) {
    for (u16 i = 0; i < v.length; ++i)
        if (std::memchr(set.text, v.text[i], set.length) == nullptr) return false;
    return true;
}

// Text mask step 1: a "\" followed by blanks up to the next "\" makes every one of those
// blanks a placeholder.
void WidenBlankRuns(char* work, u16 length) {
    u16 j = 0;
    while (j + 1 < length) {
        if (work[j] != '\\' || work[j + 1] != ' ') {
            ++j;
            continue;
        }
        u16 k = j + 1;
        while (k < length && work[k] != '\\') ++k;
        // Without another backslash ahead no later run can close either, so the scan ends.
        if (k == length) return;  // no closing backslash
        bool blanks = true;
        for (u16 i = j + 1; i < k; ++i) blanks = blanks && work[i] == ' ';
        if (blanks)
            for (u16 i = j + 1; i < k; ++i) work[i] = '\\';
        // The closing backslash is looked at again, as it may open the next run of blanks.
        j = k;
    }
}

// The decimals shorthand ",.N" of an explicit mask, applied to the writable copy.
void ExpandDecimals(char* mask, u16 length, u16 p) {
    StrValue view{mask, length};
    u16 e = p + 2;
    i32 n = 0;
    while (e < length && IsDigit(mask[e])) n = n * 10 + (mask[e++] - '0');
    u16 first = StrFindAny(view, kPlaceholders, QuoteAware);
    u16 fPos = StrFindAny(view, kDigitPlaces, QuoteAware);
    if (first == kNotFound || fPos == kNotFound || first >= e) return;
    char f = mask[fPos];
    char g = mask[p - 1];
    StrValue params = AreaGet(AREA_ENV, ENV_MASKPARAMS);
    // When mask parameters are set, N is a 0-based index into their list instead of a count: with
    // "2,3,0", the shorthand ",.1" gives 3 decimals.
    if (params.defined() && params.length > 0)
        n = ListFieldInt(params, ',', static_cast<u16>(n + 1));
    bool hasComma = std::memchr(mask + first, ',', e - first) != nullptr;
    // v counts down through the decimals, passes 0 at the point and then goes negative through the
    // integer places. Starting at -1 for zero decimals skips the point: "###,##0,.0" becomes
    // "##,###,##0".
    i32 v = n == 0 ? -1 : n;
    for (i32 pos = e - 1; pos >= first; --pos) {
        i32 was = v--;
        char c = f;
        if (was == 0 && pos != length - 1)
            c = '.';
        else if (was >= 1 || v == -2)
            c = g;
        else if (v < -2 && hasComma && pos > first && (v + 1) % 4 == 0)
            c = ',';
        mask[pos] = c;
    }
}

// A field specification: a letter other than "\", "#", "0" followed by a non-zero width
// written in digits only.
bool IsFieldSpec(StrValue spec, FieldSpec* out) {
    if (spec.length < 2) return false;
    char c = spec.text[0];
    // These characters begin an explicit mask, so a text such as "#10" isn't taken for a type
    // letter with a width.
    if (c == '\\' || c == '#' || c == '0') return false;
    return FieldSpecParse(spec, out);
}

}  // namespace

u16 MaskKind(StrValue mask) {
    if (!mask.defined()) return kNotFound;
    // The first placeholder outside quotes decides the kind, even when others of a different kind
    // follow it.
    u16 pos = StrFindAny(mask, kPlaceholders, QuoteAware);
    if (pos == kNotFound) return kNotFound;
    return static_cast<u16>(std::strchr("\\?#0", mask.text[pos]) - "\\?#0");
}

StrValue ApplyMask(StrValue mask, StrValue value, u8 mode) {
    if (!mask.defined()) return mask;
    if (!value.defined()) return value;
    TempScope scope;
    StrValue copy = StrCopy(mask);
    u16 kind = MaskKind(copy);
    // A mask without placeholders is plain text and is returned as it is, whatever the value.
    if (kind == kNotFound) return scope.Return(copy);
    bool numericMask = kind == 2 || kind == 3;
    // Canonical mode always takes the number path and text mode never does; in other modes the
    // characters of the value decide.
    if (mode == MASK_CANONICAL ||
        (mode != MASK_TEXT && numericMask && AllCharsIn(value, kNumberValueChars)))
        return scope.Return(NumberMask(copy, StrTrim(value, TrimBoth), mode == MASK_CANONICAL));
    // The value isn't a number for this mask and there is no text placeholder to receive it, so
    // the mask comes back unfilled.
    if (numericMask && StrFindAny(copy, StrLit("\\?"), QuoteAware) == kNotFound)
        return scope.Return(copy);
    return scope.Return(TextMask(copy, value, kind));
}

StrValue TextMask(StrValue mask, StrValue value, u16 kind) {
    if (!mask.defined()) return mask;
    if (!value.defined()) return value;
    TempScope scope;
    // Placeholders are looked up in work and characters written to result, so a backslash or "?"
    // coming from the value is never taken for a placeholder.
    char* work = CopyOf(mask);
    char* result = CopyOf(mask);
    if (work == nullptr || result == nullptr) return scope.Return(StrUndefined(145));
    WidenBlankRuns(work, mask.length);
    u16 next = 0;
    for (u16 j = 0; j < mask.length; ++j) {
        if (work[j] != '\\' && work[j] != '?') continue;
        u16 place = work[j] == '?' ? 1 : 0;
        // True only for a "?" in a mask of kind 1 or 3. That place takes the value's character at
        // the same index, so "?-?" shows "A-B" as "A-B". Other places take the next unused
        // character, so two backslash places around a hyphen show "AB" as "A-B".
        if ((kind & place & 1) != 0) {
            result[j] = j < value.length ? value.text[j] : ' ';
        } else {
            result[j] = next < value.length ? value.text[next++] : ' ';
        }
    }
    return scope.Return(StrValue{result, mask.length});
}

StrValue DefaultMask(char type, u16 width, bool canonical) {
    char fill = 0;
    if (type == 'A' || type == 'B' || type == 'D' || type == 'L')
        fill = '\\';
    else if (TypeIsNumeric(type))
        fill = '#';
    if (fill == 0 || width == 0) {
        char* p = TempAllocPtr(0, 255);
        return p == nullptr ? StrUndefined(145) : StrValue{p, 0};
    }
    char* p = TempAllocPtr(width, static_cast<u8>(fill));
    if (p == nullptr) return StrUndefined(145);
    u16 d = TypeDecimals(type);
    // The point is set only if a digit place remains before it: with two decimals, width 4 gives
    // "#.##" but width 3 gives "###".
    if (d > 0 && d + 1 < width)
        p[width - d - 1] = canonical ? '.' : SettingsDecimalPoint(Settings::Current);
    return StrValue{p, width};
}

StrValue MaskFromSpec(StrValue spec) {
    if (!spec.defined()) return spec;
    FieldSpec field;
    // A field specification is tried first: "A10" becomes ten backslash places. Any other text is
    // used as the mask itself.
    if (IsFieldSpec(spec, &field)) return DefaultMask(field.letter, field.width, true);
    TempScope scope;
    char* mask = CopyOf(spec);
    if (mask == nullptr) return scope.Return(StrUndefined(145));
    u16 p = StrFind(spec, StrLit(",."), Plain);
    if (p != kNotFound && p > 0) ExpandDecimals(mask, spec.length, p);
    return scope.Return(StrValue{mask, spec.length});
}
