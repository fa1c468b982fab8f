// types.cpp - type letters, field specifications and FitToWidth, the alignment of a value to
// a field width by the rules of its type.
#include "formats/types.h"

#include <cstring>

#include "core/strvalue.h"
#include "core/tempstack.h"
#include "formats/masks.h"

namespace {

constexpr StrValue kTypeLetters = StrLit("123456789ABCDFLNTV");

bool In(char c, const char* set) {
    return c != 0 && std::strchr(set, c) != nullptr;
}

// A field of `width` blanks with `value` copied in at `at` (cut at the field's end).
StrValue Placed(StrValue value, u16 width, u16 at) {
    char* p = TempAllocPtr(width, ' ');
    if (p == nullptr) return StrUndefined(145);
    u16 n = at < width ? static_cast<u16>(width - at) : 0;
    if (value.length < n) n = value.length;
    if (n > 0) std::memcpy(p + at, value.text, n);
    return StrValue{p, width};
}

// A number longer than its width: the decimals give way (rounded) to the integer part, or
// 168 when the integer part alone is too long. The mask is the default mask of a type with
// width - p decimals (p the position of the point), which the number mask then widens.
StrValue FitLongNumber(StrValue number, u16 width) {
    u16 point = StrFindChar(number, '.', Plain);
    if (point == kNotFound || point > width) return StrUndefined(168);
    TempScope scope;
    char* mask = TempAllocPtr(width, '#');
    if (mask == nullptr) return scope.Return(StrUndefined(145));
    u16 decimals = static_cast<u16>(width - point);
    if (decimals > 0 && decimals + 1 < width) mask[width - decimals - 1] = '.';
    return scope.Return(NumberMask(StrValue{mask, width}, number, true));
}

}  // namespace

StrValue TypeLetters() {
    return kTypeLetters;
}
bool TypeIsValid(char letter) {
    return In(letter, "123456789ABCDFLNTV");
}
bool TypeIsNumeric(char letter) {
    return In(letter, "N123456789");
}
bool TypeIsRightAligned(char letter) {
    return In(letter, "NL123456789");
}
bool TypeIsLeftText(char letter) {
    return In(letter, "ABCP");
}
bool TypeIsDate(char letter) {
    return letter == 'D' || letter == 'F';
}
u16 TypeDecimals(char letter) {
    return letter >= '1' && letter <= '9' ? static_cast<u16>(letter - '0') : u16{0};
}

bool FieldSpecParse(StrValue spec, FieldSpec* out) {
    if (!spec.defined() || spec.length < 2) return false;
    u32 width = 0;
    for (u16 i = 1; i < spec.length; ++i) {
        char c = spec.text[i];
        if (c < '0' || c > '9') return false;
        width = width * 10 + static_cast<u32>(c - '0');
        if (width > 0xfffe) return false;
    }
    if (width == 0) return false;
    out->letter = spec.text[0];
    out->width = static_cast<u16>(width);
    return true;
}

StrValue FitToWidth(char type, StrValue value, u16 width) {
    if (!value.defined()) return value;
    if (type == 'V') return Placed(StrValue{"", 0}, width, 0);
    if (TypeIsLeftText(type)) return Placed(value, width, 0);
    if (TypeIsDate(type)) {
        if (width == 6 && value.length == 8) return Placed(StrMid(value, 2, 6), width, 0);
        return Placed(value, width, 0);
    }
    if (TypeIsRightAligned(type)) {
        StrValue t = StrTrim(value, TrimBoth);
        if (t.length <= width) return Placed(t, width, static_cast<u16>(width - t.length));
        return FitLongNumber(t, width);
    }
    return Placed(StrValue{"", 0}, width, 0);
}
