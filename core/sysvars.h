// sysvars.h - the system variables: the numbers of their condition words in register 7, the
// named bits other layers test, and the key classes that _LASTKEY holds.
#pragma once
#include "core/types.h"

// Integer system variables 0..43, in the order of their names; their words are the first
// of register 7.
enum : u16 {
    SV_AUXSTAT = 0,
    SV_RELRES,
    SV_CURFIL,
    SV_CUREDFLD,
    SV_DEVHIG,
    SV_DEVWID,
    SV_DEVLIN,
    SV_DEVPOS,
    SV_DEVPAG,
    SV_CURROW,
    SV_STAT,
    SV_LASTKEY,
    SV_SGN,
    SV_UPSTAT,
    SV_IER,
    SV_SYSCOMPAT,
    SV_SQLSTK,
    SV_COUNT,
    SV_HCOUNT,
    SV_ADMSTAT,
    SV_COMPAT,
    SV_SCRSTAT,
    SV_LMAX,
    SV_LNUM,
    SV_LLST,
    SV_HNUM,
    SV_SAFE,
    SV_LB,
    SV_AUX,
    SV_KEYMAP,
    SV_SERIAL,
    SV_TRACE,
    SV_PRECIS,
    SV_BYEAR,
    SV_BKYEAR,
    SV_DX,
    SV_INHND,
    SV_OUTHND,
    SV_DATE,
    SV_DOCST,
    SV_WMAXROW,
    SV_USER01,
    SV_USER02,
    SV_USER03,
    SV_INTEGER_COUNT = 44,
};
// String system variables 0..2.
enum : u16 { SV_ACUM = 0, SV_ACUMX = 1, SV_LTEXT = 2, SV_STRING_COUNT = 3 };

// _AUXSTAT bit that switches off the wildcards of "==".
inline constexpr u16 kAuxNoWildcards = 128;
// _UPSTAT bit that lets FILEREL call the application's related-records provider.
inline constexpr u16 kUpstatAppRelated = 4;
// _SCRSTAT bit set once the start module (the RUN option) has been dispatched.
inline constexpr u16 kScrstatStartModule = 8;
// _TRACE bits: the lowest one is always set; 0x100 asks for the start-up probe.
inline constexpr u16 kTraceAlways = 1;
inline constexpr u16 kTraceStartupProbe = 0x100;

// Key classes: the values of _LASTKEY and the rows of the key map.
enum : u16 {
    KEYCLASS_ENTER = 0,
    KEYCLASS_ESCAPE = 3,
    KEYCLASS_OTHER = 4,
    KEYCLASS_OEM = 6,
    KEYCLASS_SHIFTTAB = 8,
    KEYCLASS_TAB = 9,
    KEYCLASS_F1 = 11,
    KEYCLASS_F11 = 21,
    KEYCLASS_UP = 22,
    KEYCLASS_PGUP = 23,
    KEYCLASS_DOWN = 28,
    KEYCLASS_PGDN = 29,
    KEYCLASS_CTRLEND = 32,
    KEYCLASS_COUNT = 33,
};
