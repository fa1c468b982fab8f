// cmdline.h - the normalized command line (environment slot 1) and its options.
// Options are written /NAME:value or /NAME=value; "-" and "--" are accepted for "/".
#pragma once
#include "core/types.h"

// Option numbers: fields of the option list, numbered from 1.
enum : u16 {
    OPT_HELP = 1,  // "?;HELP"
    OPT_APNAME = 2,
    OPT_APSTART = 3,
    OPT_DPATH = 4,
    OPT_SCRWID = 5,
    OPT_SCRHIG = 6,
    OPT_INPUT = 7,
    OPT_OUTPUT = 8,
    OPT_FILE = 9,
    OPT_INDEX = 10,
    OPT_DEVICE = 11,
    OPT_RUN = 12,
    OPT_MODE = 13,
    OPT_TRACE = 14,
    OPT_CONFIG = 15,
    OPT_HOST = 16,
    OPT_DATABASE = 17,
    OPT_USER = 18,
    OPT_PASSW = 19,
    OPT_COUNT = 19,
};

// Trims, squeezes blanks outside quotes, turns " --" and " -" into " /"; stores the result in
// environment slot 1. Returns the store's status (158 when the text is too long).
StatusCode NormalizeCommandLine(StrValue text);
StrValue CommandLine();  // V; environment slot 1

StrValue OptionName(u16 n);              // V; empty when n is not an option number
StrValue OptionByName(StrValue name);    // T; trimmed, unquoted, upper case unless quoted
StrValue OptionValue(u16 n);             // T; OptionByName(OptionName(n))
u16 OptionChoice(u16 n, StrValue list);  // 1-based position in the comma list, 0 if absent
// The option's value as typed: unquoted but with its case kept; undefined STATUS_NONE if absent.
// Module names are case-sensitive, so a RUN value is read this way before dispatching.
StrValue OptionRawByName(StrValue name);  // T
StrValue OptionRaw(u16 n);                // T
