// strarea.h - the StrArea: 39 numbered groups of numbered string slots in one block.
// Groups 0..36 are indexed lists whose top is the last slot; 37 and 38 are queues.
#pragma once
#include "core/types.h"

// Well-known groups and slots.
enum : u16 {
    AREA_ENV = 0,          // environment values (slots below)
    AREA_MENU_CALLS = 5,
    AREA_DATA_TEXTS = 6,
    AREA_DOC_TEXTS = 7,
    AREA_REPORT = 8,
    AREA_SYSTEM = 9,       // system texts (slots below)
    AREA_ORDERS = 10,
    AREA_VARNAMES = 12,
    AREA_STRVARS = 13,
    AREA_RESULTS = 30,
    AREA_PARAMSETS = 31,
    AREA_SCREENSAVE = 32,
    AREA_OPENSETS = 33,
    AREA_SCREENTEXTS = 34,
    AREA_ARGS = 35,
    AREA_LINEQUEUE = 37,
    AREA_LINEQUEUE2 = 38,
    AREA_GROUPS = 39,
};
enum : u16 {
    ENV_LOCALE = 0,
    ENV_COMMANDLINE = 1,
    ENV_APNAME = 2,
    ENV_APDESCRIP = 3,
    ENV_LANGUAGE = 4,
    ENV_APPFOLDER = 5,
    ENV_DOCFOLDER = 6,
    ENV_HELPFOLDER = 7,
    ENV_FUNCNAMES = 8,
    ENV_BUTTONLABELS = 9,
    ENV_MASKPARAMS = 10,
    ENV_DATABASE = 11,
};
enum : u16 {
    SYS_CONDITIONS = 1,
    SYS_CATALOGUE = 2,
    SYS_PDFPAGE = 3,
    SYS_ACCEPT_TEXT = 6,
    SYS_ACCEPT_VALUES = 7,
    SYS_PARAM_PREFIXES = 8,
    SYS_DETAIL = 9,
    SYS_LOGFILE = 10,
};

StatusCode AreaInit();  // block table (with temporary stack) first, then the area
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
