// call.cpp - RunProcedure (the runner of EXEC$ and CALL), the CALL statement with its
// arguments and LOCALVARS, and the runner's registration in the HookTable.
#include "core/reset.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/evaluate.h"
#include "expr/numbers.h"
#include "expr/providers.h"
#include "expr/variables.h"
#include "proc/arguments.h"
#include "proc/proc_internal.h"
#include "proc/procedure.h"

namespace {

// Runs nest through CALL and EXEC$; a procedure that calls itself would otherwise exhaust the
// machine stack.
constexpr u16 kMaxRunNesting = 64;
u16 gRunNesting = 0;

void ForgetRunNesting() {
    gRunNesting = 0;
}
const bool kRunNestingReset = ResetEnrol("procedure runs", ResetLayer::Proc, &ForgetRunNesting);

struct NestingGuard {
    bool ok;
    NestingGuard() : ok(++gRunNesting <= kMaxRunNesting) {}
    ~NestingGuard() { --gRunNesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

StatusCode Fail(StatusCode status, StrValue detail) {
    RaiseStatus(1, EC_EXECRUNTIME, status);
    if (detail.defined() && detail.length != 0) StatusMessage(status, detail, false);
    return status;
}

// The procedure to run: without an entry the most recently loaded one from its start, with
// one the most recently loaded procedure that has that entry.
const ProcHeader* ChooseProcedure(StrValue entry, u16* position) {
    u16 count = LoadedProcedureCount();
    for (u16 n = count; n > 0; --n) {
        const ProcHeader* proc = ProcAt(static_cast<u16>(n - 1));
        if (proc == nullptr) continue;
        if (entry.length == 0) {
            *position = 0;
            return proc;
        }
        u16 start = ProcEntryStart(proc, entry);
        if (start != kNotFound) {
            *position = start;
            return proc;
        }
    }
    return nullptr;
}

// A CALL name: a string value names itself, any other value leaves the field's own text.
StrValue CallName(StrValue field) {
    TempScope scope;
    if (field.length == 0) return scope.Return(field);
    u16 kind = Evaluate(field);
    StrValue name = kind == KIND_STRING ? TempTop() : field;
    if (kind != KIND_STRING) ClearError();  // a bare file name is not an expression
    return scope.Return(name);
}

// Splits "E,F[,keep] arguments" at the first blank; the arguments are the next word.
void SplitCallText(StrValue text, StrValue* names, StrValue* arguments) {
    u16 blank = StrFindChar(text, ' ', QuoteAware);
    *names = blank == kNotFound ? text : StrMid(text, 0, blank);
    StrValue rest = blank == kNotFound ? StrValue{"", 0}
                                       : StrTrim(StrMid(text, blank + 1, kNotFound), TrimBoth);
    u16 end = StrFindChar(rest, ' ', QuoteAware);
    *arguments = end == kNotFound ? rest : StrMid(rest, 0, end);
}

StatusCode AppendCallArguments(StrValue arguments) {
    if (arguments.length == 0) return 0;
    TempScope scope;
    ExprToken list = OpenExpression(arguments);
    if (list.status != 0) return static_cast<StatusCode>(list.status);
    ArgEvaluation ev = ArgAreaEvaluate(list, kMaxCallArguments);
    if (ev.status != 0) return ev.status;
    return ev.written > kMaxCallArguments ? Fail(SINTAXERROR, StrLit("CALL")) : 0;
}

// Pushes an argument as a value of the name's kind (numbers and texts are converted).
StatusCode PushForName(u16 slot, VarKind kind) {
    bool isString = ArgAreaKind(slot) == KIND_STRING;
    FixedNumber n = ArgAreaNumber(slot);
    if (kind == VAR_STRING) {
        return isString ? TempPush(ArgAreaValue(slot)) : TempPush(NumToText(n));
    }
    return NumPush(isString ? NumFromText(ArgAreaValue(slot)) : n);
}

}  // namespace

StatusCode RunProcedureFrom(StrValue entry, StrValue file, u16 flags, u16 argBase) {
    if (!entry.defined()) entry = StrValue{"", 0};
    if (!file.defined()) file = StrValue{"", 0};
    if (entry.length == 0 && file.length == 0) return Fail(SINTAXERROR, {});
    NestingGuard guard;
    if (!guard.ok) return Fail(PRCSTCKERROR, entry.length != 0 ? entry : file);
    VarSnapshot snapshot = SaveVariableState();
    u16 loaded = kNotFound;
    if (file.length != 0) {
        StatusCode status = LoadProcedure(file, &loaded);
        if (status != 0) return status;
    }
    ProcRun run;
    run.proc = ChooseProcedure(entry, &run.position);
    run.argBase = argBase;
    StatusCode status = 0;
    if (run.proc == nullptr) {
        status = Fail(SINTAXERROR, entry);
    } else {
        u16 runFlags =
            (entry.length == 0 ? RUN_WHOLE : 0) | ((flags & PROC_FROM_EXEC) ? RUN_FROM_EXEC : 0);
        status = RunLoaded(run, runFlags);
    }
    if (loaded != kNotFound) UnloadProcedure(loaded);
    if (flags & PROC_RESTORE_VARIABLES) RestoreVariableState(snapshot);
    return status;
}

StatusCode RunProcedure(StrValue entry, StrValue file, u16 flags) {
    return RunProcedureFrom(entry, file, flags, ArgAreaCount());
}

StatusCode RunCallStatement(StrValue text) {
    TempScope scope;
    StrValue names, arguments;
    SplitCallText(text, &names, &arguments);
    StrValue entryField = ListField(names, ',', 1), fileField = ListField(names, ',', 2);
    StrValue keepField = ListField(names, ',', 3);
    u16 flags = PROC_RESTORE_VARIABLES;
    if (ListFieldCount(names, ',') >= 3 && keepField.length != 0 && EvaluateInteger(keepField) == 0)
        flags = 0;
    u16 base = ArgAreaCount();
    StatusCode status = AppendCallArguments(arguments);
    if (status == 0) {
        StrValue entry = CallName(entryField);
        StrValue file = CallName(fileField);
        status = RunProcedureFrom(entry, file, flags, base);
    }
    if (status == 0 && ArgAreaCount() != base) status = Fail(SINTAXERROR, StrLit("LOCALVARS"));
    ArgAreaCut(base);
    return status;
}

StatusCode BindLocalVariables(const ProcRun& run, StrValue names) {
    TempScope scope;
    StrList list = ListSplit(names, ',');
    if (list.status != 0) return list.status;
    for (u16 i = list.count; i > 0; --i) {
        StrValue name = StrTrim(ListItem(list, i), TrimBoth);
        VarKind kind = VariableKind(name);
        if (name.length == 0 || kind > VAR_STRING) return Fail(TYPEMISMATCH, name);
        u16 count = ArgAreaCount();
        if (count <= run.argBase) continue;  // more names than arguments: left unbound
        u16 slot = static_cast<u16>(count - 1);
        TempMarkT mark = TempMark();
        StatusCode status = PushForName(slot, kind);
        if (status == 0) status = AssignVariable(name);
        TempRelease(mark);
        ArgAreaCut(slot);
        if (status >= TYPEMISMATCH) return status;
    }
    return 0;
}

void ProcRegister() {
    ProcedureRunnerHook.set(&RunProcedure);
}
