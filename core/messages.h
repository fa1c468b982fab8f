// messages.h - the message catalogue: built-in English texts and the lazily loaded
// language file "QX_LANG_xx.MSJ". Every user-visible text is looked up by a 4-digit code.
#pragma once
#include "core/types.h"

StrValue MessageText(StrValue ref);                   // V; ref "0049" or "0049 Default text"
StrValue MessageCode(u16 code);                       // V; MessageText of the 4-digit form of code
StrValue BuiltinMessage(u16 code);                    // V; empty when the code has no built-in text
u16 LanguageIndex();                                  // 1-based in "EN,ES,FR,DE,IT", 0 if absent
inline constexpr u16 kCurrentLanguage = 0xffff;       // the index of the run's own language
StrValue LanguageFileName(StrValue name, u16 index);  // T; index kCurrentLanguage = the run's
void SetDefaultLanguage();

// 0 not tried, 1 built-in in use, 2 a language file is loaded.
u8 CatalogueLoadState();
// V: the host path of the language file the catalogue was loaded from; empty when the
// built-in texts are in use.
StrValue CatalogueFile();
// Forgets the loaded catalogue so that the next lookup loads again (start-up and tests).
void CatalogueReset();
