// library.h - the functions of the built-in library, one per function number, shared by the
// dispatcher and the files that implement them (not for other layers).
#pragma once
#include "builtins/arguments.h"
#include "core/types.h"

// Every function pushes its value on the TempStrStack (a number with NumPush, a text with
// TempPush), sets c.kind when the value's kind is not the one its name gives, and returns 0,
// 125, or a status of 122 or more.
using BuiltinFunction = StatusCode (*)(BuiltinCall& c);

// Text functions.
StatusCode FnStringLength(BuiltinCall& c);     // FN#SLEN
StatusCode FnParameterNumber(BuiltinCall& c);  // FN#PARM
StatusCode FnChange(BuiltinCall& c);           // FN$CHNG
StatusCode FnCharacters(BuiltinCall& c);       // FN$CHRS
StatusCode FnMask(BuiltinCall& c);             // FN$MASK
StatusCode FnMiddle(BuiltinCall& c);           // FN$MIDS
StatusCode FnParameterText(BuiltinCall& c);    // FN$PARM
StatusCode FnTrim(BuiltinCall& c);             // FN$TRIM
StatusCode FnEnvelop(BuiltinCall& c);          // ENVELOP$
// Functions that read their argument text themselves.
StatusCode FnCheck(BuiltinCall& c);       // CHK# and CHK$
StatusCode FnAccumulate(BuiltinCall& c);  // FN#ACUM
StatusCode FnFieldText(BuiltinCall& c);   // FN$FLDS
StatusCode FnExpand(BuiltinCall& c);      // EXP$
// Data files.
StatusCode FnFileLength(BuiltinCall& c);   // FN#FLEN
StatusCode FnFileFind(BuiltinCall& c);     // FILEFIND
StatusCode FnFileRelated(BuiltinCall& c);  // FILEREL
StatusCode FnFileLocate(BuiltinCall& c);   // FILELOCATE
StatusCode FnFileSelect(BuiltinCall& c);   // FILESEL
StatusCode FnKey(BuiltinCall& c);          // KEY$
StatusCode FnLastResult(BuiltinCall& c);   // IER
// Plain files and settings files.
StatusCode FnRead(BuiltinCall& c);   // READ$
StatusCode FnWrite(BuiltinCall& c);  // WRITE
// The string areas, the environment, macros and the accumulator array.
StatusCode FnAccumulator(BuiltinCall& c);  // _#
StatusCode FnArea(BuiltinCall& c);         // _$
StatusCode FnEnvironment(BuiltinCall& c);  // ENVRON$
StatusCode FnMacro(BuiltinCall& c);        // MACRO$
// Dates and times.
StatusCode FnValue(BuiltinCall& c);  // FN#VALN
StatusCode FnDate(BuiltinCall& c);   // FN$DATE
StatusCode FnTime(BuiltinCall& c);   // TIME$
// Sorted lists and procedures.
StatusCode FnSort(BuiltinCall& c);     // SORT$
StatusCode FnExecute(BuiltinCall& c);  // EXEC$

// Functions fetch their arguments from the last to the first; the first failure returns.
#define FETCH(expr)                                 \
    do {                                            \
        StatusCode fetchStatus_ = (expr);           \
        if (fetchStatus_ != 0) return fetchStatus_; \
    } while (0)

// Helpers shared by the function files.
// Pushes a number given as an integer.
StatusCode PushInteger(i64 n);
// Pushes a result below 122 as a number; a larger one is returned as the status.
StatusCode PushResultOrStatus(u16 result);
// Pushes a defined text; an undefined one is returned as the status it holds.
StatusCode PushTextOrStatus(StrValue text);
// A status of 128 or more latched with the function's error class and detail.
StatusCode BuiltinFailure(StatusCode status, StrValue detail);
