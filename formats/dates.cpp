// dates.cpp - typed dates read into YYYYMMDD (separators, the six-digit form, two-digit
// years, the language's order) and stored dates shown in the five display styles.
#include "formats/dates.h"

#include <cstring>

#include "core/registers.h"
#include "core/status_codes.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "formats/calendar.h"
#include "formats/settings.h"

namespace {

constexpr u16 kAuxstatWord = 0;
constexpr u16 kByearWord = 33;
constexpr u16 kBkyearWord = 34;
constexpr u16 kNoDefaultDate = 0x40;

// A system variable's word, or its default while the system variables do not exist yet.
i32 SystemWord(u16 word, i32 fallback) {
    if (!RegisterReady() || RegisterInfo(REG_WORDS, 0) <= word) return fallback;
    return WordGet(word);
}

// A typed date field read as an integer: leading blanks and digits; anything else ends it.
i32 ReadField(StrValue field) {
    StrValue t = StrTrim(field, TrimBoth);
    i32 value = 0;
    for (u16 i = 0; i < t.length && t.text[i] >= '0' && t.text[i] <= '9'; ++i) {
        value = value * 10 + (t.text[i] - '0');
        if (value > 99999999) break;  // far beyond any date; keeps the arithmetic in range
    }
    return value;
}

StrValue Empty() {
    char* p = TempAllocPtr(0, 255);
    return p == nullptr ? StrUndefined(145) : StrValue{p, 0};
}

StrValue BlanksOf(u16 n) {
    char* p = TempAllocPtr(n, ' ');
    return p == nullptr ? StrUndefined(145) : StrValue{p, n};
}

// Reading a date: six digits are always day, month, year.
StrValue ComposeSixDigits(StrValue text) {
    return DateCompose(StrMid(text, 4, 2), StrMid(text, 2, 2), StrMid(text, 0, 2));
}

// Reading a date: three fields split at `sep`, in the language's order.
StrValue ReadSeparated(StrValue text, char sep) {
    StrValue third = ListField(text, sep, 3);
    i32 first = ReadField(ListField(text, sep, 1));
    i32 second = ReadField(ListField(text, sep, 2));
    i32 year = ReadField(third);
    if (third.length == 2) year = DateExpandYear(year);
    if (first == 0 || second == 0 || third.length == 0) return Empty();
    // A day or month of three digits would spill into the next field; a year beyond four
    // digits is no date either.
    if (first > 99 || second > 99 || year > 9999) return Empty();
    i32 number = SettingsDayFirst() ? year * 10000 + second * 100 + first
                                    : year * 10000 + first * 100 + second;
    StrValue date = CalendarText(number);
    return date.defined() ? date : Empty();
}

// "[D]", "[M]" and "[Y]" of a pattern replaced by the day, the month name and the year.
StrValue FillPattern(StrValue pattern, StrValue day, StrValue month, StrValue year) {
    StrValue text = StrReplace(pattern, StrLit("[D]"), day, Plain);
    text = StrReplace(text, StrLit("[M]"), month, Plain);
    return StrReplace(text, StrLit("[Y]"), year, Plain);
}

StrValue ShowStyle(StrValue shown, StrValue date, u16 style) {
    StrValue year = StrMid(date, 0, 4), month = StrMid(date, 4, 2), day = StrMid(date, 6, 2);
    switch (style) {
        case DATE_STORED:
            return StrCopy(shown);
        case DATE_SHORT:
            return DateCompose(StrMid(year, 2, 2), month, day);
        case DATE_NUMERIC:
            return DateCompose(year, month, day);
        case DATE_MONTH: {
            StrValue name = SettingsMonthName(static_cast<u16>(ReadField(month)));
            return FillPattern(StrLit("[M] [Y]"), day, StrMid(name, 0, 3), year);
        }
        case DATE_LONG: {
            StrValue name = SettingsMonthName(static_cast<u16>(ReadField(month)));
            return FillPattern(SettingsLongPattern(), day, name, year);
        }
        default:
            return Empty();
    }
}

}  // namespace

i32 DateExpandYear(i32 twoDigits) {
    i32 base = SystemWord(kByearWord, 2000);
    i32 breakYear = SystemWord(kBkyearWord, 80);
    return twoDigits < breakYear ? twoDigits + base : twoDigits + base - 100;
}

StrValue DateOrDefault(StrValue text) {
    if (!text.defined()) return text;
    bool noDefault = (SystemWord(kAuxstatWord, 0) & kNoDefaultDate) != 0;
    if (text.length > 0 || noDefault) return StrCopy(text);
    return CalendarTodayText();
}

StrValue DateCompose(StrValue year, StrValue month, StrValue day) {
    if (!year.defined()) return year;
    if (!month.defined()) return month;
    if (!day.defined()) return day;
    bool dayFirst = SettingsDayFirst();
    StrValue parts[3] = {dayFirst ? day : month, dayFirst ? month : day, year};
    u32 length = parts[0].length + parts[1].length + parts[2].length + 2;
    if (length > kMaxTextLength) return StrUndefined(STRINGTOOLONG);
    char* p = TempAllocPtr(static_cast<u16>(length), 255);
    if (p == nullptr) return StrUndefined(145);
    u16 at = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) p[at++] = '-';
        if (parts[i].length > 0) std::memcpy(p + at, parts[i].text, parts[i].length);
        at = static_cast<u16>(at + parts[i].length);
    }
    return StrValue{p, at};
}

StrValue DateRead(StrValue typed) {
    if (!typed.defined()) return typed;
    TempScope scope;
    StrValue text = typed;
    u16 at = StrFindAny(text, StrLit("-./"), Plain);
    if (at == kNotFound && text.length == 6) {
        text = ComposeSixDigits(text);
        at = StrFindChar(text, '-', Plain);
    }
    if (at == kNotFound) {
        StrValue result = DateOrDefault(text);
        if (result.defined() && result.length == 0) result = BlanksOf(8);
        return scope.Return(result);
    }
    return scope.Return(ReadSeparated(text, text.text[at]));
}

StrValue DateShow(StrValue stored, u16 style) {
    if (!stored.defined()) return stored;
    TempScope scope;
    StrValue shown = DateOrDefault(stored);
    StrValue date = CalendarText(CalendarNumber(shown));
    if (!date.defined() || shown.length == 0) {
        if (style == DATE_SHORT) return scope.Return(BlanksOf(8));
        if (style == DATE_NUMERIC) return scope.Return(BlanksOf(10));
        return scope.Return(Empty());
    }
    return scope.Return(ShowStyle(shown, date, style));
}
