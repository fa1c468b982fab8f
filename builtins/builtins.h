// builtins.h - the built-in function library of the expression language: its registration
// into the evaluator's function table and the hooks it offers to higher layers.
#pragma once
#include "core/hooks.h"
#include "core/types.h"
#include "expr/tokenizer.h"

// Registers CallBuiltin as the evaluator's dispatcher (start-up, velmora-eval, tests).
void BuiltinsRegister();

// Runs the call of a built-in function (a class-32 operand token): its value is left on the
// TempStrStack as the only entry above the mark found, call->cls is its kind; returns 0, 125
// (Type Warning) or a status of 122 or more.
StatusCode CallBuiltin(ExprToken* call);

// The related-records operation behind FILEREL (file, p1, p2, flags, the unevaluated rest of
// the argument text) with its result in *result. The maintenance layer sets it; without it
// FILEREL fails with 148.
using RelatedRecordsHookType =
    Hook<StatusCode(u16 file, i32 p1, i32 p2, u16 flags, StrValue rest, i32* result)>;
inline RelatedRecordsHookType RelatedRecordsOperationHook{"related-records operation"};
// The application's own provider (HookTable entry 3) has the same form; FILEREL takes it
// instead when its flag 4 and _UPSTAT bit 4 are set.
inline RelatedRecordsHookType RelatedRecordsHook{"related records", HOOK_RELATED};
