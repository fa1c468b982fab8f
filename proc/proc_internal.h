// proc_internal.h - the compiled form of a procedure and the state of one run, shared by
// the files of the procedure layer (not for other layers).
#pragma once
#include <string>

#include "core/types.h"

// Owner class of the blocks that hold compiled procedures.
constexpr u16 kProcBlockOwner = 7;

struct ProcStatement {
    u16 code = 0;
    u16 target = 0;
    u32 textOffset = 0;  // from the start of the block
    u16 textLength = 0;
    u16 spare = 0;
};

// The head of a procedure's block; the statement table, the entry positions, the statement
// texts and the comma list of entry names follow it.
struct ProcHeader {
    u32 blockSize = 0;
    u16 statementCount = 0;
    u16 entryCount = 0;
    u32 entryPositionsOffset = 0;  // u16 per entry
    u32 namesOffset = 0;
    u16 namesLength = 0;
    u16 spare = 0;
};

ProcHeader* ProcAt(u16 number);  // null when there is no such loaded procedure
const ProcStatement* ProcStatements(const ProcHeader* proc);
StrValue ProcRawText(const ProcHeader* proc, u16 statement);
StrValue ProcEntryNames(const ProcHeader* proc);
u16 ProcEntryStart(const ProcHeader* proc, StrValue entry);
// The keyword of a statement code (empty for 0 and unknown codes).
StrValue ProcKeyword(u16 code);

// How RunStatements stopped.
enum class RunStop : u8 { None, End, Return, External, Failed };

// One run of a loaded procedure: its position and return stack belong to the run.
struct ProcRun {
    const ProcHeader* proc = nullptr;
    u16 position = 0;
    u16 depth = 0;
    u16 returns[64] = {};
    u16 flags = 0;    // RUN_* below
    u16 argBase = 0;  // argument-area size before the call's arguments
    u16 current = 0;  // index of the statement run last
    RunStop stop = RunStop::None;
    bool hasValue = false;
    std::string lastValue;  // value of the statement run last, for EXEC$
};

// Flags of RunLoaded.
enum : u16 {
    RUN_WHOLE = 1,      // a whole-procedure run: open sets are undone afterwards
    RUN_FROM_EXEC = 2,  // END leaves the result on area group 30
};

// The run loop for control and expression statements; 0 or the status that stopped it.
StatusCode RunStatements(ProcRun& run);
// Alternates RunStatements with external statements until the run ends.
StatusCode RunLoaded(ProcRun& run, u16 flags);
// The statement text of a run's procedure, substituted (T).
StrValue RunStatementText(const ProcHeader* proc, u16 statement);
// The CALL and LOCALVARS statements.
StatusCode RunCallStatement(StrValue text);
StatusCode BindLocalVariables(const ProcRun& run, StrValue names);
// RunProcedure with the argument base of the call (CALL passes the base before its
// arguments).
StatusCode RunProcedureFrom(StrValue entry, StrValue file, u16 flags, u16 argBase);
// Appends a statement's line to "PrcLog.txt".
void TraceStatement(u16 number, u16 code, StrValue text);
