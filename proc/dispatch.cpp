// dispatch.cpp - RunLoaded: a procedure's run alternating the run loop with external
// statements, the statement handler table, and the line detail of a failing statement.
#include <string>

#include "core/status.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "expr/evaluate.h"
#include "expr/numbers.h"
#include "expr/tokenizer.h"
#include "proc/arguments.h"
#include "proc/proc_internal.h"
#include "proc/procedure.h"

namespace {

const StatementHandlerHook* FirstHandler() {
    for (const StatementHandlerHook& h : StatementHandlers)
        if (h) return &h;
    return nullptr;
}

// Evaluates the comma-separated arguments of an external statement into the argument area.
StatusCode EvaluateStatementArguments(StrValue text, u16* count) {
    *count = 0;
    if (text.length == 0) return 0;
    StrList items = ListSplit(text, ',');
    if (items.status != 0) return items.status;
    if (items.count > kMaxCallArguments) return SINTAXERROR;
    for (u16 i = 1; i <= items.count; ++i) {
        TempScope scope;
        u16 kind = Evaluate(ListItem(items, i));
        if (kind >= 2) return kind;
        StatusCode s =
            kind == KIND_STRING ? ArgAreaAppendString(TempTop()) : ArgAreaAppendNumber(NumTop());
        if (s != 0) return s;
        ++*count;
    }
    return 0;
}

// An external statement: its arguments are evaluated and handed to the handler.
StatusCode RunExternal(ProcRun& run) {
    const StatementHandlerHook* handler = FirstHandler();
    if (handler == nullptr) return FEATUREREMOVED;
    const ProcStatement& s = ProcStatements(run.proc)[run.position];
    u16 index = run.position++;
    TempScope scope;
    StrValue text = RunStatementText(run.proc, index);
    if (!text.defined()) return StrStatus(text);
    u16 base = ArgAreaCount(), count = 0;
    StatusCode status = EvaluateStatementArguments(text, &count);
    u16 kinds[kMaxCallArguments] = {};
    i16 integers[kMaxCallArguments] = {};
    StrValue texts[kMaxCallArguments] = {};
    for (u16 i = 0; status == 0 && i < count; ++i) {
        u16 slot = static_cast<u16>(base + i);
        kinds[i] = ArgAreaKind(slot);
        if (kinds[i] == KIND_STRING) {
            texts[i] = StrCopy(ArgAreaValue(slot));
        } else {
            integers[i] = NumToInt(ArgAreaNumber(slot));
            texts[i] = NumToText(ArgAreaNumber(slot));
        }
        if (!texts[i].defined()) status = OUTOFMEMORY;
    }
    ArgAreaCut(base);
    if (status != 0) return status;
    return (*handler)(s.code, count, kinds, integers, texts);
}

// Undoes the open sets that the run selected, down to the count at its start.
void RestoreOpenSets(u16 setsAtStart) {
    while (AreaCount(AREA_OPENSETS) > setsAtStart) {
        u16 before = AreaCount(AREA_OPENSETS);
        DatOpenSet(StrLit("RESTORE"));
        if (AreaCount(AREA_OPENSETS) >= before) break;
    }
}

// "Line: n (+ remmarks):" with the keyword of a failing external statement and the text.
void AppendLineDetail(const ProcRun& run, StatusCode status) {
    TempScope scope;
    const ProcStatement& s = ProcStatements(run.proc)[run.current];
    StrValue keyword = s.code >= STMT_FIRST_EXTERNAL ? ProcKeyword(s.code) : StrValue{"", 0};
    StrValue text = ProcRawText(run.proc, run.current);
    std::string number = std::to_string(static_cast<unsigned>(run.current + 1));
    StrValue detail = StrFormat(kMaxTextLength, "Line: %s (+ remmarks):\r\n%.*s %.*s",
                                number.c_str(), static_cast<int>(keyword.length), keyword.text,
                                static_cast<int>(text.length), text.text);
    StatusMessage(status, detail, true);
}

}  // namespace

StatusCode RunLoaded(ProcRun& run, u16 flags) {
    u16 setsAtStart = AreaCount(AREA_OPENSETS);
    u16 filesAtStart = DictFileCount();
    run.flags = flags;
    StatusCode status = 0;
    for (;;) {
        ClearError();
        TempMarkT pass = TempMark();
        status = RunStatements(run);
        if (status == 0 && run.stop == RunStop::External) {
            run.current = run.position;
            status = RunExternal(run);
            TempRelease(pass);
            if (status == 0) continue;
        }
        TempRelease(pass);
        break;
    }
    if ((flags & RUN_WHOLE) && status <= TYPEMISMATCH) RestoreOpenSets(setsAtStart);
    if (DictFileCount() > filesAtStart) {
        // Releasing tables added during the run is not provided: the request is recorded.
        RaiseStatus(1, EC_NONE, FEATUREREMOVED);
        StatusMessage(FEATUREREMOVED, StrLit("TempStruct"), true);
    }
    if (status != 0) {
        RaiseStatus(1, EC_MALLOC_MEMACUMS, status);
        AppendLineDetail(run, status);
    }
    return status;
}
