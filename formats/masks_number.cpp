// masks_number.cpp - NumberMask: a number text laid into a numeric mask from the right, with
// the comma and point give-up on overflow, rounding to the mask's decimals and zero-filling.
#include <cstring>

#include "core/strvalue.h"
#include "core/tempstack.h"
#include "formats/fixed.h"
#include "formats/masks.h"
#include "formats/settings.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number being placed: a view of the caller's text or, after rounding, a local copy.
struct MaskNumber {
    char local[32];
    StrValue text;
    bool negative = false;
    i32 decimals = 0;      // w: characters after "."
    i32 integerChars = 0;  // y: characters before "." (the sign counts)

    void Measure() {
        negative = text.length > 0 && text.text[0] == '-';
        u16 point = StrFindChar(text, '.', Plain);
        decimals = point == kNotFound ? 0 : text.length - point - 1;
        integerChars = text.length - decimals - (decimals > 0 ? 1 : 0);
    }
};

// The digit area of the mask and the figures the algorithm keeps about it.
struct DigitArea {
    char* p = nullptr;  // first "#" or "0" of the mask
    i32 length = 0;     // the area runs to the end of the mask
    i32 t = 0;          // last digit position within the area
    i32 point = -1;     // A: position of "." before t, -1 when none
    i32 decimals = 0;   // i
    i32 commas = 0;     // B
    i32 places = 0;     // x: integer places
};

bool Locate(char* mask, u16 length, DigitArea* area) {
    StrValue view{mask, length};
    u16 first = StrFindAny(view, StrLit("#0"), QuoteAware);
    if (first == kNotFound) return false;
    StrValue digits{mask + first, static_cast<u16>(length - first)};
    area->p = mask + first;
    area->length = digits.length;
    area->t = StrFindLastAny(digits, StrLit("#0"), QuoteAware);
    StrValue before{digits.text, static_cast<u16>(area->t)};
    u16 point = StrFindChar(before, '.', QuoteAware);
    area->point = point == kNotFound ? -1 : point;
    area->decimals = area->point < 0 ? 0 : area->t - area->point;
    // Every "," of the area counts, also one after the last digit position.
    for (i32 i = 0; i < area->length; ++i)
        if (area->p[i] == ',') ++area->commas;
    area->places = area->t + 1 - area->decimals - area->commas - (area->decimals > 0 ? 1 : 0);
    return true;
}

// An integer part too long for the mask gives up the commas, then moves the point
// right one place at a time.
void GiveUpRoom(DigitArea& a, const MaskNumber& n) {
    if (n.integerChars <= a.places) return;
    a.places += a.commas;
    a.commas = 0;
    // Each "," of the area takes the character that follows it (a last one has none).
    for (i32 i = a.length - 2; i >= 0; --i)
        if (a.p[i] == ',') a.p[i] = a.p[i + 1];
    while (n.integerChars > a.places && a.point >= 0) {
        std::memmove(a.p + 1, a.p, static_cast<size_t>(a.t));
        ++a.places;
        ++a.point;
        if (a.point >= a.t) a.point = -1;
        if (a.decimals > 0) --a.decimals;
    }
}

// More decimals than the mask shows; the number is rounded as a FixedNumber.
void RoundToMask(MaskNumber& n, i32 decimals) {
    if (n.decimals <= decimals) return;
    u16 precision = FixedPrecision();
    i64 value = 0;
    if (FixedFromText(n.text, precision, &value) != 0) {
        // Too long for a FixedNumber: the extra decimals are cut instead.
        n.text.length = static_cast<u16>(n.text.length - (n.decimals - decimals) - (decimals == 0));
        n.Measure();
        return;
    }
    value = FixedRound(value, static_cast<i16>(decimals), precision);
    n.text = StrValue{n.local, FixedFormat(value, precision, n.local)};
    n.Measure();
}

// Decimals the number lacks become "0" positions of the mask.
void ZeroFill(DigitArea& a, const MaskNumber& n, char point) {
    if (n.text.length == 0) return;
    while (n.decimals < a.decimals && a.t >= 0) {
        a.p[a.t--] = '0';
        if (--a.decimals == 0 && a.t >= 0) a.p[a.t--] = point;
    }
}

// Right-to-left fill of the digit area from position t.
void Fill(DigitArea& a, const MaskNumber& n, char point, char thousands) {
    i32 left = n.text.length;
    bool empty = n.text.length == 0;
    bool noIntegerDigit = n.integerChars == (n.negative ? 1 : 0);
    for (i32 pos = a.t; pos >= 0; --pos) {
        char m = a.p[pos];
        char shown = m == '.' ? point : m == ',' ? thousands : m;
        bool hashBefore = pos > 0 && a.p[pos - 1] == '#';
        if (left == 0) {
            if (m == '#' || (m == '.' && empty && hashBefore) || (m == ',' && hashBefore))
                shown = ' ';
            a.p[pos] = shown;
            continue;
        }
        bool placedPoint = false;
        if (left == 1 && n.negative) {
            shown = '-';
            left = 0;
        } else if (a.commas != 0 && m == ',') {
            // the separator stays and takes no character
        } else {
            char c = n.text.text[--left];
            placedPoint = c == '.';
            shown = placedPoint ? point : c;
        }
        a.p[pos] = shown;
        if (placedPoint && noIntegerDigit && pos > 0) a.p[--pos] = '0';  // .5 shown 0.5
    }
}

}  // namespace

StrValue NumberMask(StrValue mask, StrValue number, bool canonical) {
    if (!number.defined()) return number;
    if (!mask.defined()) return mask;
    Settings which = canonical ? Settings::English : Settings::Current;
    char point = SettingsDecimalPoint(which);
    char thousands = SettingsThousands(which);
    TempScope scope;
    char* p = TempAllocPtr(mask.length, 255);
    if (p == nullptr) return scope.Return(StrUndefined(145));
    if (mask.length > 0) std::memcpy(p, mask.text, mask.length);
    MaskNumber n;
    n.text = StrTrim(number, TrimBoth);
    while (n.text.length > 0 && !IsDigit(n.text.text[n.text.length - 1])) --n.text.length;
    n.Measure();
    DigitArea area;
    if (!Locate(p, mask.length, &area)) return scope.Return(StrValue{p, mask.length});
    GiveUpRoom(area, n);
    RoundToMask(n, area.decimals);
    ZeroFill(area, n, point);
    Fill(area, n, point, thousands);
    return scope.Return(StrValue{p, mask.length});
}
