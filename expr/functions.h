// functions.h - the built-in function table that the evaluator calls into: the names that
// LookupFunction searches, the dispatcher that the function library registers at start-up.
#pragma once
#include "core/hooks.h"
#include "core/types.h"
#include "expr/tokenizer.h"

// The 33 built-in names, numbered from 1; copied to area group 0 slot 8 on first lookup.
constexpr const char kBuiltinNames[] =
    "_#,FN#FLEN,FN#SLEN,FN#PARM,FN#VALN,FN#ACUM,CHK#,FILEFIND,FILEREL,FILELOCATE,FILESEL,"
    "FN$CHNG,FN$CHRS,FN$DATE,FN$FLDS,FN$MASK,FN$MIDS,FN$PARM,FN$TRIM,ENVELOP$,CHK$,SORT$,"
    "EXEC$,READ$,WRITE,MACRO$,ENVRON$,_$,KEY$,TIME$,IER,EXP$,SQLCHILD";

enum : u16 {
    FN_ACCUM = 1,
    FN_FLEN,
    FN_SLEN,
    FN_NPARM,
    FN_VALN,
    FN_ACUM,
    FN_CHKN,
    FN_FILEFIND,
    FN_FILEREL,
    FN_FILELOCATE,
    FN_FILESEL,
    FN_CHNG,
    FN_CHRS,
    FN_DATE,
    FN_FLDS,
    FN_MASK,
    FN_MIDS,
    FN_SPARM,
    FN_TRIM,
    FN_ENVELOP,
    FN_CHKS,
    FN_SORT,
    FN_EXEC,
    FN_READ,
    FN_WRITE,
    FN_MACRO,
    FN_ENVRON,
    FN_AREA,
    FN_KEY,
    FN_TIME,
    FN_IER,
    FN_EXP,
    FN_SQLCHILD,
    FN_BUILTIN_COUNT = 33,
    FN_APP_FIRST = 34,  // 34..49: functions an application may register
    FN_APP_LAST = 49,
};

// An argument written as nothing is stored as this one byte, of kind number.
constexpr char kAbsentArgument = 27;

// The call of a built-in: `call` is the class-32 operand token (function number, name,
// parenthesis length). The dispatcher reads the arguments itself: ArgumentList(*call), then
// for each argument EvaluateOperand followed by ApplyOperators(token, 0) (an argument with
// status 123 is absent), or SkipSubexpression/SplitArguments for arguments taken lazily or
// as raw text. SplitArguments counts a separator just before the ")" as one more (absent)
// argument and "()" as none. It leaves exactly one value above the stack mark it found, sets
// call->cls to KIND_NUMBER or KIND_STRING, and returns the status (0, 125 Type Warning when
// the value's kind is not the one of the function's suffix, or >= 122 on failure).
// Set by the function library at start-up; without it every call fails with 147.
inline Hook<StatusCode(ExprToken* call)> BuiltinDispatchHook{"built-in functions"};

// Names of application functions 34..49: the name becomes known to LookupFunction with that
// number. 0 on success, 163 for a number outside 34..49 or a name empty or longer than 31.
StatusCode RegisterFunctionName(u16 number, StrValue name);
// The name of function n (a view), empty when none.
StrValue FunctionName(u16 number);
