// run.cpp - RunStatements, the run loop of control and expression statements, and the
// statement trace "PrcLog.txt".
#include <string>

#include "core/files.h"
#include "core/registers.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/evaluate.h"
#include "expr/numbers.h"
#include "expr/variables.h"
#include "proc/proc_internal.h"
#include "proc/procedure.h"

namespace {

// Runs a compiled procedure statement by statement until it ends, returns, fails or meets a
// statement that outside handlers must carry out. RunStatements walks the statement table by
// run.position and hands control and expression statements to RunOne, which changes the position,
// the return stack or run.stop in the shared ProcRun. Expression values are copied into the run,
// so that PushResult can still deliver the latest one at the end. The caller reads run.stop to
// learn why the loop came back.
constexpr u16 kTraceBit = 8;

// Keeps the value of an expression statement as the run's latest value (for EXEC$).
void KeepValue(ProcRun& run, u16 kind) {
    TempScope scope;
    // Kind 1 is a text on the temporary stack, kind 0 a number turned into text here; the copy
    // into the run outlives the temporaries.
    StrValue v = kind == 1 ? TempTop() : NumToText(NumTop());
    if (!v.defined()) return;
    run.lastValue.assign(v.text, v.length);
    run.hasValue = true;
}

// The END of a run started by EXEC$ leaves the latest value on area group 30.
void PushResult(const ProcRun& run) {
    // With the flag set a text is pushed even when no expression gave a value; it is then empty.
    if (!(run.flags & RUN_FROM_EXEC)) return;
    StrValue v = StrMake(run.lastValue.data(), static_cast<u32>(run.lastValue.size()));
    AreaPush(AREA_RESULTS, v);
}

StatusCode RunExpression(ProcRun& run, StrValue text) {
    TempScope scope;
    u16 result = Evaluate(text);
    if (result >= TYPEMISMATCH) return result;
    if (result <= 1) KeepValue(run, result);
    return 0;
}

// Conditions: the jump is taken when the condition equals `jumpWhen`.
StatusCode RunCondition(ProcRun& run, const ProcStatement& s, StrValue text, u16 jumpWhen) {
    u16 c = EvaluateCondition(text);
    if (c >= USERCANCELED) return c;
    // Otherwise the position stays on the next statement, where the loop has already put it.
    if (c == jumpWhen) run.position = s.target;
    return 0;
}

// One control or expression statement; the position is already past it.
StatusCode RunOne(ProcRun& run, const ProcStatement& s, u16 index) {
    switch (s.code) {
        case STMT_GOTO:
        case STMT_LOOP:
        case STMT_ELSE:
            run.position = s.target;
            return 0;
        case STMT_GOSUB:
            if (run.depth >= PROC_MAX_GOSUBS) return PRCSTCKERROR;
            // The saved position is already past the GOSUB: one at index 4 saves 5, and its RETURN
            // goes on at 5.
            run.returns[run.depth++] = run.position;
            run.position = s.target;
            return 0;
        case STMT_RETURN:
            if (run.depth == 0) {
                run.stop = RunStop::Return;
                return 0;
            }
            run.position = run.returns[--run.depth];
            return 0;
        case STMT_ENDIF:
        case STMT_DO:
            return 0;
        default:
            break;
    }
    TempScope scope;
    StrValue text = RunStatementText(run.proc, index);
    // A failed substitution without a status of its own must not return 0, which the loop would
    // take as success.
    if (!text.defined()) return StrStatus(text) == 0 ? SINTAXERROR : StrStatus(text);
    switch (s.code) {
        case STMT_EXPRESSION:
            return RunExpression(run, text);
        case STMT_CALL:
            return RunCallStatement(text);
        case STMT_LOOP_WHILE:
        case STMT_IF_FALSE:
        case STMT_DO_UNTIL:
            return RunCondition(run, s, text, 1);
        case STMT_LOOP_UNTIL:
        case STMT_IF:
        case STMT_IF_TRUE:
        case STMT_DO_WHILE:
            return RunCondition(run, s, text, 0);
        case STMT_LOCALVARS:
            return BindLocalVariables(run, text);
        default:
            return SINTAXERROR;
    }
}

}  // namespace

void TraceStatement(u16 number, u16 code, StrValue text) {
    TempScope scope;
    StrValue keyword = ProcKeyword(code);
    std::string line = std::to_string(static_cast<unsigned>(number)) + "\t" +
                       std::string(keyword.text, keyword.length) + " " +
                       std::string(text.text, text.length) + "\r\n";
    // Keeps the length within what the u16 argument below can carry.
    if (line.size() > kMaxTextLength) line.resize(kMaxTextLength);
    FileStore(StrLit("PrcLog.txt"), kStoreAppend, line.data(), static_cast<u16>(line.size()));
}

StatusCode RunStatements(ProcRun& run) {
    TempMarkT mark = TempMark();
    run.stop = RunStop::None;
    const ProcStatement* table = ProcStatements(run.proc);
    for (;;) {
        // Frees what the previous statement left, so that a long loop does not pile up
        // temporaries.
        TempRelease(mark);
        // There is no cancel source in this system: the poll before each statement goes on.
        if (run.position >= run.proc->statementCount) {
            PushResult(run);
            run.stop = RunStop::End;
            return 0;
        }
        u16 index = run.position;
        const ProcStatement& s = table[index];
        run.current = index;
        if (WordGet(SV_TRACE) & kTraceBit)
            TraceStatement(static_cast<u16>(index + 1), s.code, ProcRawText(run.proc, index));
        if (s.code == STMT_END) {
            PushResult(run);
            run.stop = RunStop::End;
            return 0;
        }
        // The position stays on the external statement; unless the caller moves it on, the next
        // call stops here again.
        if (s.code >= STMT_FIRST_EXTERNAL) {
            run.stop = RunStop::External;
            return 0;
        }
        ++run.position;
        StatusCode status = RunOne(run, s, index);
        if (status >= USERCANCELED) {
            TempRelease(mark);
            run.stop = RunStop::Failed;
            return status;
        }
        if (run.stop == RunStop::Return) return 0;
    }
}
