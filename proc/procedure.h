// procedure.h - procedures: loading and linking procedure files, running them with their
// control statements, CALL and LOCALVARS, and the handlers of external statements.
#pragma once
#include "core/hooks.h"
#include "core/types.h"

// Statement codes: the position of the first word in the keyword list (0: an expression).
enum : u16 {
    STMT_EXPRESSION = 0,
    STMT_GOTO = 1,
    STMT_GOSUB = 2,
    STMT_CALL = 3,
    STMT_RETURN = 4,
    STMT_ENDIF = 5,
    STMT_LOOP = 6,
    STMT_LOOP_WHILE = 7,
    STMT_LOOP_UNTIL = 8,
    STMT_ELSE = 9,
    STMT_IF = 10,
    STMT_IF_TRUE = 11,
    STMT_DO_WHILE = 12,
    STMT_IF_FALSE = 13,
    STMT_DO_UNTIL = 14,
    STMT_DO = 15,
    STMT_DEF_FN = 16,
    STMT_LOCALVARS = 17,
    STMT_END = 18,
    STMT_FIRST_EXTERNAL = 19,  // ACCEPT
    STMT_LAST_EXTERNAL = 53,   // SYSTEM
};

// Limits of one procedure.
enum : u16 {
    PROC_MAX_LABELS = 128,
    PROC_MAX_ENTRIES = 128,
    PROC_MAX_NESTING = 16,
    PROC_MAX_GOSUBS = 64,
};

// Flags of RunProcedure.
enum : u16 {
    PROC_RESTORE_VARIABLES = 1,  // variables created by the run disappear afterwards
    PROC_FROM_EXEC = 2,          // started by EXEC$: END leaves the result on area group 30
};

// Sets the procedure runner (HookTable entry 1), so that EXEC$ reaches it. Compiling a
// procedure sets it too when it is not set yet.
void ProcRegister();

// Loads, compiles and pushes a procedure file (looked for as named, then in the
// application folders). 0 with *number set, or the status (164 missing file, 145 limits,
// 147 labels and blocks, the detail text set); nothing is pushed on failure.
StatusCode LoadProcedure(StrValue fileName, u16* number);
// Frees a loaded procedure and removes it from the stack of loaded procedures.
void UnloadProcedure(u16 number);
u16 LoadedProcedureCount();

// The runner used by EXEC$ and CALL: entry name and file name may be empty, not both.
StatusCode RunProcedure(StrValue entry, StrValue file, u16 flags);

// A loaded procedure's statements, for the trace and for tests.
u16 ProcStatementCount(u16 number);
u16 ProcStatementCode(u16 number, u16 statement);  // 0-based statement index
u16 ProcStatementTarget(u16 number, u16 statement);
StrValue ProcStatementRaw(u16 number, u16 statement);  // V, the text as compiled
// The statement's text with its brackets substituted (T; undefined with the status).
StrValue StatementText(u16 number, u16 statement);
// The start position of an entry name, kNotFound when the procedure has none of that name.
u16 ProcEntryPosition(u16 number, StrValue entry);

// External statements (codes 19..53) go to the handler of the lowest slot that is set (the
// layers that provide statements each take a slot); without one they fail with 148. A
// handler's status 0 goes on with the next statement.
using StatementHandlerHook = Hook<StatusCode(u16 code, u16 count, const u16* kinds,
                                             const i16* integers, const StrValue* texts)>;
constexpr u16 kStatementHandlerSlots = 16;
inline StatementHandlerHook StatementHandlers[kStatementHandlerSlots] = {
    StatementHandlerHook{"statement handler 0"},  StatementHandlerHook{"statement handler 1"},
    StatementHandlerHook{"statement handler 2"},  StatementHandlerHook{"statement handler 3"},
    StatementHandlerHook{"statement handler 4"},  StatementHandlerHook{"statement handler 5"},
    StatementHandlerHook{"statement handler 6"},  StatementHandlerHook{"statement handler 7"},
    StatementHandlerHook{"statement handler 8"},  StatementHandlerHook{"statement handler 9"},
    StatementHandlerHook{"statement handler 10"}, StatementHandlerHook{"statement handler 11"},
    StatementHandlerHook{"statement handler 12"}, StatementHandlerHook{"statement handler 13"},
    StatementHandlerHook{"statement handler 14"}, StatementHandlerHook{"statement handler 15"}};
