// settings.h - the language's value conventions: ValueSettings (decimal point, thousands
// separator, typed-number characters, logical letters and words), month names, date order.
#pragma once
#include "core/types.h"

// The built-in English texts (catalogue messages 0019 and 0117).
StrValue SettingsEnglishText();    // V ".,'0123456789.-D',' NY','  ,NO,YES'"
StrValue SettingsEnglishMonths();  // V

// Rebuilds environment slot (0, 0) as message 0019, NUL, message 0117, NUL, " " from the
// catalogue: the start-up and the language set-up call it. Returns the string area's status.
StatusCode SettingsLoad();

// Which copy to read: the current language's (slot (0, 0), the English texts while it is
// empty) or the fixed English copy that stored numbers are shaped with.
enum class Settings : u8 { Current, English };

StrValue SettingsText(Settings which);  // V: the ValueSettings text
char SettingsDecimalPoint(Settings which);
char SettingsThousands(Settings which);
StrValue SettingsNumberChars(Settings which);         // T: item 1, e.g. "0123456789.-D"
StrValue SettingsLogicalLetters(Settings which);      // T: item 2, unknown/false/true, " NY"
StrValue SettingsLogicalWord(Settings which, u16 n);  // T: word n (1 unknown, 2 false, 3 true)

// Month names and the long date pattern of the current language (message 0117).
StrValue SettingsMonthName(u16 month);  // T: full name of month 1..12, empty otherwise
StrValue SettingsLongPattern();         // T: e.g. "[M] [D],[Y]"

// True when the current language (slot (0, 4)) writes dates day first: one of "ES,FR,IT".
bool SettingsDayFirst();
