// forms.cpp - the display form and the storage form of a value, NormalizeNumber for typed
// numbers and FormatForType for dictionary fields.
#include <cstring>

#include "core/strvalue.h"
#include "core/tempstack.h"
#include "formats/dates.h"
#include "formats/masks.h"
#include "formats/settings.h"
#include "formats/types.h"

namespace {

// Size of the buffer in NormalizeNumber and also the limit of its loop, so the two stay in step.
constexpr u16 kMaxNumberChars = 20;

// Digit types are converted as N, with their own default mask.
char FormClass(char type) {
    return type < 'A' ? 'N' : type;
}

StrValue Blanks(u16 width) {
    char* p = TempAllocPtr(width, ' ');
    return p == nullptr ? StrUndefined(145) : StrValue{p, width};
}

StrValue DisplayDate(char type, StrValue stored, u16 width) {
    u16 style = width == 8 ? DATE_SHORT : width == 10 ? DATE_NUMERIC : 0;
    // Only type D passes an empty value on to DateShow, which may put today in its place. An empty
    // F field stays blank, as does either type at a width other than 8 or 10.
    if (style != 0 && (type == 'D' || stored.length > 0)) return DateShow(stored, style);
    return Blanks(width);
}

StrValue DisplayLogical(StrValue stored, u16 width) {
    TempScope scope;
    char c = stored.length > 0 ? stored.text[0] : ' ';
    // An empty value counts as a blank, and a character other than blank, 0 or 1 gets the word for
    // false.
    u16 word = c == ' ' ? 1 : c == '0' ? 2 : c == '1' ? 3 : 2;  // unknown, false, true
    StrValue text = SettingsLogicalWord(Settings::Current, word);
    return scope.Return(FitToWidth('A', text, width));
}

StrValue StoreDigits(char type, StrValue text, u16 length) {
    TempScope scope;
    StrValue kept = StrKeepChars(text, StrLit("0123456789 "));
    StrValue fitted = length == kNoFit ? kept : FitToWidth(type, kept, length);
    // Type B ends here and keeps its blanks; only C goes on to have them turned into zeros.
    if (type != 'C' || !fitted.defined()) return scope.Return(fitted);
    StrValue result = StrCopy(fitted);
    // A text of blanks alone stays blank, so an empty field isn't stored as a row of zeros.
    if (!result.defined() || StrTrim(result, TrimBoth).length == 0) return scope.Return(result);
    char* p = const_cast<char*>(result.text);  // our own temporary
    // Inner blanks are filled as well as leading ones: " 12 3" becomes "01203".
    for (u16 i = 0; i < result.length; ++i)
        if (p[i] == ' ') p[i] = '0';
    return scope.Return(result);
}

StrValue StoreLogical(StrValue text) {
    TempScope scope;
    if (text.length == 0) return scope.Return(StrLit(" "));
    char c = text.text[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    StrValue letters = SettingsLogicalLetters(Settings::Current);
    u16 pos = StrFindChar(letters, c, Plain);
    // Position 1 in the letters stores "0" and position 2 stores "1". Position 0 and a letter that
    // isn't found both store a blank, the unknown state.
    StrValue stored = pos == 1 ? StrLit("0") : pos == 2 ? StrLit("1") : StrLit(" ");
    return scope.Return(stored);
}

// Integer characters of a canonical number (the sign counts).
u16 IntegerChars(StrValue number) {
    u16 point = StrFindChar(number, '.', Plain);
    return point == kNotFound ? number.length : point;
}

StrValue StoreNumber(char type, StrValue text, u16 length) {
    TempScope scope;
    StrValue number = NormalizeNumber(text);
    if (!number.defined()) return scope.Return(number);
    // Too many integer characters are refused with 168 rather than cut. Decimals don't count:
    // "1234.5" passes for length 4 and fails for length 3.
    if (length != kNoFit && IntegerChars(number) > length) return scope.Return(StrUndefined(168));
    u16 width = length;
    // With no width given, the mask is made wide enough for the number, its decimals, a point and
    // one spare place. "12" with a two-decimal type gives width 6, mask "###.##"; the unused
    // leading blanks are trimmed below.
    if (width == kNoFit) width = static_cast<u16>(number.length + TypeDecimals(type) + 2);
    StrValue stored = NumberMask(DefaultMask(type, width, true), number, true);
    if (length == kNoFit) stored = StrTrim(stored, TrimLeading);
    return scope.Return(stored);
}

StrValue StoredByType(char type, StrValue text, u16 length) {
    // The class only picks the branch. The original type is passed on, because B and C differ in
    // StoreDigits and a digit type has its own decimals.
    switch (FormClass(type)) {
        case 'B':
        case 'C':
            return StoreDigits(type, text, length);
        case 'D':
        case 'F':
            return DateRead(text);
        case 'L':
            return StoreLogical(text);
        case 'N':
            return StoreNumber(type, text, length);
        default:
            return StrCopy(text);
    }
}

}  // namespace

StrValue DisplayForm(char type, StrValue stored, u16 width) {
    if (!stored.defined()) return stored;
    TempScope scope;
    switch (FormClass(type)) {
        case 'D':
        case 'F':
            return scope.Return(DisplayDate(type, stored, width));
        case 'L':
            return scope.Return(DisplayLogical(stored, width));
        case 'N':
            if (width == kNoFit) return scope.Return(StrCopy(stored));
            // A value holding characters that can't belong to a number comes back from ApplyMask
            // as the bare mask, since a default numeric mask has no text placeholder.
            return scope.Return(
                ApplyMask(DefaultMask(type, width, true), StrTrim(stored, TrimBoth), MASK_DISPLAY));
        default:
            if (width != stored.length && width != kNoFit)
                return scope.Return(FitToWidth(type, stored, width));
            return scope.Return(StrCopy(stored));
    }
}

StrValue StorageForm(char type, StrValue text, u16 length) {
    if (!text.defined()) return text;
    TempScope scope;
    StrValue stored = StoredByType(type, text, length);
    // An undefined result skips the fit, so a status such as 168 from StoreNumber reaches the
    // caller.
    if (length != kNoFit && stored.defined()) stored = FitToWidth(type, stored, length);
    return scope.Return(stored);
}

StrValue NormalizeNumber(StrValue text) {
    if (!text.defined()) return text;
    TempScope scope;
    StrValue t = StrTrim(text, TrimBoth);
    StrValue allowed = SettingsNumberChars(Settings::Current);
    char point = SettingsDecimalPoint(Settings::Current);
    char result[kMaxNumberChars];
    u16 used = 0;
    for (u16 i = 0; i < t.length && used < kMaxNumberChars; ++i) {
        char c = t.text[i];
        bool isAllowed = c == '.' || std::memchr(allowed.text, c, allowed.length) != nullptr;
        // The first character not allowed ends the number, and a minus counts only in front:
        // "12-5" gives "12".
        if (!isAllowed || (c == '-' && used > 0)) break;
        bool last = i + 1 == t.length;
        // Zeros are dropped only while nothing has been kept: "007" gives "7", while "0" and the
        // zero right before the decimal point stay. After a minus they are kept, so "-05" is
        // unchanged.
        if (used == 0 && c == '0' && !last && t.text[i + 1] != point) continue;  // leading zero
        result[used++] = c == point ? '.' : c;
    }
    // The digits sit in a local array, so they must be copied before the function returns.
    return scope.Return(StrCopy(StrValue{result, used}));
}

StrValue FormatForType(char type, StrValue value, u16 width) {
    if (!value.defined()) return value;
    // This split is not the one FormClass makes: type N is above '9' and is only fitted to the
    // width here, without a number mask.
    if (type > '9') return FitToWidth(type, value, width);
    TempScope scope;
    return scope.Return(NumberMask(DefaultMask(type, width, true), value, true));
}
