// accept.h - Accept: a small dialog built from one line of field specifications, run modally,
// whose values are assigned to their variables and returned with a condition text; the
// option check boxes; and the AcceptRun module.
#pragma once
#include "core/types.h"

// The outcome of an Accept. `values` (the quoted values, comma-separated) and `conditions`
// (the comparisons joined with "&&") are views into one temporary above the caller's mark.
struct AcceptResult {
    u16 lastKey = 0;
    StrValue values;
    StrValue conditions;
    StatusCode status = 0;  // 0 accepted, 122 cancelled, or an error
};

AcceptResult Accept(StrValue title, StrValue text);
// Builds the Accept's screen on the TopWindow (a Dialogx window the caller opened).
StatusCode AcceptWinSelect(StrValue text);
// Reads, assigns and returns the values of the current screen, then closes screen `screen`.
AcceptResult AcceptResults(StrValue text, u16 screen);
// One check box per comma-separated name, from and back to the bits of a condition word
// (register 7 word `word`).
StatusCode AcceptOptions(StrValue title, StrValue names, u16 word);
// The AcceptRun module: the parameter record named by the module text ("FILE.PPN,n") gives
// the Accept text (ACBOUND$), the title (WINNAME$) and the handler (ACCEPT_PRC%, used when
// `handler` is -1) that is called after an accepted run.
StatusCode AcceptRun(StrValue moduleText, i16 handler);
