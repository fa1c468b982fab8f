// settings.cpp - the language's value conventions read from environment slot (0, 0): the
// ValueSettings text, then the month names and the long date pattern, separated by NUL bytes.
#include "formats/settings.h"

#include "core/messages.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"

namespace {

constexpr StrValue kEnglishSettings = StrLit(".,'0123456789.-D',' NY','  ,NO,YES'");
constexpr StrValue kEnglishMonths = StrLit(
    "'January,February,March,April,May,June,July,August,September,October,November,"
    "December','[M] [D],[Y]'");
constexpr StrValue kDayFirstLanguages = StrLit("ES,FR,IT");

// Field n of the locale slot split at NUL; empty when the slot does not hold it.
StrValue LocaleField(u16 n) {
    StrValue slot = AreaGet(AREA_ENV, ENV_LOCALE);
    if (!slot.defined() || slot.length == 0) return StrValue{"", 0};
    return ListField(slot, '\0', n);
}

// Item n (1..3) of a ValueSettings text, trimmed and unquoted (T).
StrValue SettingsItem(Settings which, u16 n) {
    StrValue items = StrMid(SettingsText(which), 2, kToEnd);
    return StrNormalize(ListField(items, ',', n));
}

// Item n of the month text: 1 the month names, 2 the long pattern (T).
StrValue MonthItem(u16 n) {
    StrValue months = LocaleField(2);
    if (months.length == 0) months = kEnglishMonths;
    return StrNormalize(ListField(months, ',', n));
}

}  // namespace

StrValue SettingsEnglishText() {
    return kEnglishSettings;
}
StrValue SettingsEnglishMonths() {
    return kEnglishMonths;
}

StatusCode SettingsLoad() {
    TempScope scope;
    static const char separator[] = {'\0'};
    StrValue nul{separator, 1};
    StrValue text = StrConcat(MessageText(StrLit("0019")), nul);
    text = StrConcat(text, MessageText(StrLit("0117")));
    text = StrConcat(text, nul);
    text = StrConcat(text, StrLit(" "));
    if (!text.defined()) return StrStatus(text);
    return AreaSet(AREA_ENV, ENV_LOCALE, text);
}

StrValue SettingsText(Settings which) {
    if (which == Settings::English) return kEnglishSettings;
    StrValue text = LocaleField(1);
    return text.length >= 2 ? text : kEnglishSettings;
}

char SettingsDecimalPoint(Settings which) {
    return SettingsText(which).text[0];
}
char SettingsThousands(Settings which) {
    return SettingsText(which).text[1];
}

StrValue SettingsNumberChars(Settings which) {
    return SettingsItem(which, 1);
}
StrValue SettingsLogicalLetters(Settings which) {
    return SettingsItem(which, 2);
}

StrValue SettingsLogicalWord(Settings which, u16 n) {
    TempScope scope;
    StrValue words = SettingsItem(which, 3);
    return scope.Return(ListField(words, ',', n));
}

StrValue SettingsMonthName(u16 month) {
    TempScope scope;
    if (month < 1 || month > 12) return scope.Return(StrValue{"", 0});
    StrValue names = MonthItem(1);
    return scope.Return(ListField(names, ',', month));
}

StrValue SettingsLongPattern() {
    return MonthItem(2);
}

bool SettingsDayFirst() {
    StrValue code = StrTrim(AreaGet(AREA_ENV, ENV_LANGUAGE), TrimBoth);
    if (!code.defined() || code.length == 0) return false;
    return ListFindWord(kDayFirstLanguages, code, ',') != 0;
}
