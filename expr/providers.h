// providers.h - the hooks that higher layers set for the expression language, numbered
// entries of the HookTable: screen-field variables (0), procedure runner (1), application
// arrays (2).
#pragma once
#include "core/hooks.h"
#include "core/types.h"

// Screen-field variables, for names beginning with "_". Modes: 1 read the current value,
// 2 read the previous value, 5 assign `value`. A read pushes the raw text on the
// TempStrStack (exactly one entry) and returns 0; 163 means "not one of my fields" (nothing
// pushed); any other status is the result of the read or assignment. An assigned value is
// always text: numbers arrive in their default text form.
enum : u16 { FIELDVAR_READ = 1, FIELDVAR_PREVIOUS = 2, FIELDVAR_ASSIGN = 5 };
inline Hook<StatusCode(StrValue name, u16 mode, StrValue value)> ScreenFieldHook{
    "screen-field variables", HOOK_SCREEN_FIELDS};

// The procedure runner used by EXEC$ and CALL: entry name and file name may be empty;
// flag 2 = started by EXEC$. The result is left on top of area group 30.
inline Hook<StatusCode(StrValue entry, StrValue file, u16 flags)> ProcedureRunnerHook{
    "procedure runner", HOOK_PROCEDURES};

// Application arrays (subscripted "_NAME(...)" that is not a built-in): pushes a value and
// returns 0, or returns a status. None is registered in this system.
inline Hook<StatusCode(StrValue name, StrValue subscripts)> AppArrayHook{"application arrays",
                                                                         HOOK_APP_ARRAYS};
