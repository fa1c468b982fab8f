// dispatch.cpp - CallBuiltin: evaluates a call's arguments into the argument area, runs the
// function by its number, and leaves exactly its value above the caller's mark.
#include "builtins/builtins.h"
#include "builtins/library.h"
#include "core/registers.h"
#include "core/status.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/functions.h"
#include "expr/variables.h"
#include "proc/arguments.h"

namespace {

constexpr u16 kMaxSqlDepth = 7;

// SQLCHILD: its arguments are evaluated for their effects only.
StatusCode FnChild(BuiltinCall&) {
    return PushInteger(0);
}

// With evaluated at 0 the function reads the raw argument text itself; with a smaller count than
// the call has, it continues from c.after. FnCheck stands in the table twice and learns from the
// kind which of its two names was called.
struct FunctionEntry {
    BuiltinFunction run;
    u16 kind;       // the kind its name gives
    u16 evaluated;  // arguments evaluated before it runs
};

constexpr u16 kAll = kMaxCallArguments;
constexpr u16 N = KIND_NUMBER, S = KIND_STRING;

// Indexed by function number - 1.
const FunctionEntry kFunctions[FN_BUILTIN_COUNT] = {
    {FnAccumulator, N, kAll},  {FnFileLength, N, kAll},
    {FnStringLength, N, kAll}, {FnParameterNumber, N, kAll},
    {FnValue, N, kAll},        {FnAccumulate, N, 0},
    {FnCheck, N, 1},           {FnFileFind, N, kAll},
    {FnFileRelated, N, 4},     {FnFileLocate, N, kAll},
    {FnFileSelect, N, kAll},   {FnChange, S, kAll},
    {FnCharacters, S, kAll},   {FnDate, S, kAll},
    {FnFieldText, S, 0},       {FnMask, S, kAll},
    {FnMiddle, S, kAll},       {FnParameterText, S, kAll},
    {FnTrim, S, kAll},         {FnEnvelop, S, kAll},
    {FnCheck, S, 1},           {FnSort, S, kAll},
    {FnExecute, S, kAll},      {FnRead, S, kAll},
    {FnWrite, N, kAll},        {FnMacro, S, kAll},
    {FnEnvironment, S, kAll},  {FnArea, S, kAll},
    {FnKey, S, kAll},          {FnTime, S, kAll},
    {FnLastResult, N, kAll},   {FnExpand, S, 1},
    {FnChild, N, kAll},
};

// The system variables that SQLCHILD gives back.
struct ChildState {
    i16 row = 0, ier = 0, depth = 0;
};

// The depth test comes before any variable is written, so a refused call has nothing to restore
// and CallBuiltin returns without LeaveChild. A saved depth of 6 enters level 7; a saved depth of
// 7 fails.
StatusCode EnterChild(ChildState* saved) {
    saved->depth = WordGet(SV_SQLSTK);
    if (saved->depth + 1 > kMaxSqlDepth) return STROUTBOUND;
    saved->row = WordGet(SV_CURROW);
    saved->ier = WordGet(SV_IER);
    WordSet(SV_CURROW, 0);
    WordSet(SV_SQLSTK, static_cast<i16>(saved->depth + 1));
    return 0;
}

// Writes back the saved depth rather than subtracting 1, so the caller's values return whatever
// the arguments did to them.
void LeaveChild(const ChildState& saved) {
    WordSet(SV_SQLSTK, saved.depth);
    WordSet(SV_CURROW, saved.row);
    WordSet(SV_IER, saved.ier);
}

// Leaves exactly one entry above mark: the top one, or an empty text when none was pushed.
void KeepOne(TempMarkT mark) {
    if (TempMark() == mark + 1) return;
    if (TempMark() <= mark) {
        TempRelease(mark);
        TempPush(StrValue{"", 0});
        return;
    }
    // With a mark of 5 and a stack at 8, the top entry becomes the sixth and the two below it go.
    // If it cannot be kept, an empty text takes its place.
    if (!TempReturn(mark, TempTop()).defined()) TempPush(StrValue{"", 0});
}

// Each return of CallBuiltin passes through here, so success and failure alike leave one value and
// cut the argument area back to base.
StatusCode Finish(TempMarkT mark, u16 base, StatusCode status) {
    if (status >= TYPEMISMATCH || status == USERCANCELED) {
        TempRelease(mark);
        TempPush(StrValue{"", 0});  // a failed value
    } else {
        KeepOne(mark);
        // Low result codes are cleared because the value already stands on the stack. TYPEWARNING
        // survives, so the caller learns that FnCheck returned the other kind.
        if (status != TYPEWARNING && status < USERCANCELED) status = 0;
    }
    ArgAreaCut(base);
    return status;
}

}  // namespace

StatusCode CallBuiltin(ExprToken* call) {
    // The mark and the argument base must be taken before anything is evaluated, since Finish
    // unwinds to them.
    TempMarkT mark = TempMark();
    BuiltinCall c;
    c.call = call;
    c.base = ArgAreaCount();
    u16 number = call->function;
    call->cls = KIND_NUMBER;
    if (number == 0 || number > FN_BUILTIN_COUNT) return Finish(mark, c.base, SINTAXERROR);
    const FunctionEntry& fn = kFunctions[number - 1];
    c.kind = fn.kind;
    c.list = ArgumentList(*call);
    c.after = c.list;
    ChildState child;
    bool isChild = number == FN_SQLCHILD;
    if (isChild) {
        // Entered before the arguments are evaluated, because they must run with row 0 and at the
        // deeper level.
        StatusCode s = EnterChild(&child);
        if (s != 0) return Finish(mark, c.base, BuiltinFailure(s, {}));
    }
    StatusCode status = 0;
    if (fn.evaluated != 0) {
        ArgEvaluation ev = ArgAreaEvaluate(c.list, fn.evaluated);
        c.count = ev.count;
        c.written = ev.written;
        c.after = ev.last;
        status = ev.status;
    }
    // A nonzero status from the arguments skips the function, but LeaveChild still runs.
    if (status == 0) status = fn.run(c);
    if (isChild) LeaveChild(child);
    // Taken from c.kind, not the table, because FnCheck changes it to the kind of the value it
    // chose.
    call->cls = c.kind;
    return Finish(mark, c.base, status);
}

void BuiltinsRegister() {
    BuiltinDispatchHook.set(&CallBuiltin);
}

// Numbers are fixed-point, so the integer is multiplied by the scale: at a scale of 100, 5 is
// stored as 500.
StatusCode PushInteger(i64 n) {
    return NumPush(n * NumScale());
}

StatusCode PushTextOrStatus(StrValue text) {
    return text.defined() ? TempPush(text) : StrStatus(text);
}

// Codes below USERCANCELED become the number the program sees; the others end the call as its
// status, with nothing pushed.
StatusCode PushResultOrStatus(u16 result) {
    if (result >= USERCANCELED) return result;
    return PushInteger(result);
}

// Raises only statuses from TYPEMISMATCH up, and shows a message only when there is detail. The
// status comes back unchanged, so callers can return the call directly.
StatusCode BuiltinFailure(StatusCode status, StrValue detail) {
    if (status >= TYPEMISMATCH) {
        RaiseStatus(1, EC_EXPEXEC, status);
        if (detail.defined() && detail.length != 0) StatusMessage(status, detail, true);
    }
    return status;
}
