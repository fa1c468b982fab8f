// strarea.h - the StrArea: 39 numbered groups of numbered string slots in one block.
// Groups 0..36 are indexed lists whose top is the last slot; 37 and 38 are queues.
#pragma once
#include "core/types.h"

// Well-known groups and slots.
inline constexpr u16 AREA_ENV = 0;  // environment values (slots below)
inline constexpr u16 AREA_MENU_CALLS = 5;
inline constexpr u16 AREA_DATA_TEXTS = 6;
inline constexpr u16 AREA_DOC_TEXTS = 7;
inline constexpr u16 AREA_REPORT = 8;
inline constexpr u16 AREA_SYSTEM = 9;  // system texts (slots below)
inline constexpr u16 AREA_ORDERS = 10;
inline constexpr u16 AREA_VARNAMES = 12;
inline constexpr u16 AREA_STRVARS = 13;
inline constexpr u16 AREA_RESULTS = 30;
inline constexpr u16 AREA_PARAMSETS = 31;
inline constexpr u16 AREA_SCREENSAVE = 32;
inline constexpr u16 AREA_OPENSETS = 33;
inline constexpr u16 AREA_SCREENTEXTS = 34;
inline constexpr u16 AREA_ARGS = 35;
inline constexpr u16 AREA_LINEQUEUE = 37;
inline constexpr u16 AREA_LINEQUEUE2 = 38;
inline constexpr u16 AREA_GROUPS = 39;
inline constexpr u16 ENV_LOCALE = 0;
inline constexpr u16 ENV_COMMANDLINE = 1;
inline constexpr u16 ENV_APNAME = 2;
inline constexpr u16 ENV_APDESCRIP = 3;
inline constexpr u16 ENV_LANGUAGE = 4;
inline constexpr u16 ENV_APPFOLDER = 5;
inline constexpr u16 ENV_DOCFOLDER = 6;
inline constexpr u16 ENV_HELPFOLDER = 7;
inline constexpr u16 ENV_FUNCNAMES = 8;
inline constexpr u16 ENV_BUTTONLABELS = 9;
inline constexpr u16 ENV_MASKPARAMS = 10;
inline constexpr u16 ENV_DATABASE = 11;
inline constexpr u16 SYS_CONDITIONS = 1;
inline constexpr u16 SYS_CATALOGUE = 2;
inline constexpr u16 SYS_PDFPAGE = 3;
inline constexpr u16 SYS_ACCEPT_TEXT = 6;
inline constexpr u16 SYS_ACCEPT_VALUES = 7;
inline constexpr u16 SYS_PARAM_PREFIXES = 8;
inline constexpr u16 SYS_DETAIL = 9;
inline constexpr u16 SYS_LOGFILE = 10;

StatusCode AreaInit();                  // block table (with temporary stack) first, then the area
StrValue AreaGet(u16 group, u16 slot);  // V, valid until the area changes
StatusCode AreaSet(u16 group, u16 slot, StrValue v);
u16 AreaCount(u16 group);  // 39: groups 30..38 together
void AreaDelete(u16 group, u16 slot);
StatusCode AreaPush(u16 group, StrValue v);
StrValue AreaTop(u16 group);
void AreaPop(u16 group);
StrValue AreaTake(u16 group);  // T
void AreaTruncate(u16 group, u16 n);
u16 AreaShutdown();

// Bytes and slots in use, for tests.
struct AreaStats {
    u16 usedSlots, usedBytes;
};
AreaStats AreaStatistics();
bool AreaReady();

// Creates a fresh block table, temporary stack (tempSize) and string area: start-up and tests.
StatusCode CoreMemoryReset(u16 tempSize = 512);
