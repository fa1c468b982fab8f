// report_run.cpp - a report run: its procedure file and open set, the limits dialog, the
// limits and the record condition, the first record, the device, the document printed; the
// Report module's two forms, the console target and the joining of conditions.
#include <string>

#include "core/lines.h"
#include "core/messages.h"
#include "core/modparams.h"
#include "core/registers.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "expr/evaluate.h"
#include "expr/variables.h"
#include "output/report.h"
#include "output/report_internal.h"
#include "proc/procedure.h"

namespace {

constexpr u16 kUpstatSql = 4;       // _UPSTAT bit: no selection of records by the engine
constexpr u16 kConditionSlot = 11;  // string slot (9, 11): the condition of the selection

enum : u16 {
    PARM_ACBOUND = 93,
    PARM_INDEX = 94,
    PARM_LIMITS = 95,
    PARM_AUXLOAD = 96,
    PARM_COND = 74,
};

StrValue View(const std::string& s) {
    return StrMake(s.data(), static_cast<u32>(s.size()));
}

std::string Text(StrValue v) {
    return v.defined() ? std::string(v.text, v.length) : std::string();
}

std::string Param(u16 number) {
    TempScope scope;
    return Text(CurrentParamRaw(number, 0));
}

// What a run keeps loaded until the report ends.
struct RunResources {
    u16 procedure = kNotFound;
    bool openSet = false;
    u16 documentLines = 0;  // group 8 as it was
    u16 paramSets = 0;      // group 31 as it was
};

void Release(const RunResources& r) {
    AreaTruncate(AREA_PARAMSETS, r.paramSets);
    AreaTruncate(AREA_REPORT, r.documentLines);
    if (r.openSet) DatOpenSet(StrLit("RESTORE"));
    if (r.procedure != kNotFound) UnloadProcedure(r.procedure);
}

// Step 1: "document;procedure" loads the procedure for the report.
StatusCode LoadReportProcedure(StrValue document, std::string* name, RunResources* r) {
    TempScope scope;
    u16 options = StrFind(document, StrLit(" /"), QuoteAware);  // "DOC /FILE=..."
    if (options != kNotFound) document = StrMid(document, 0, options);
    u16 semicolon = StrFindChar(document, ';', QuoteAware);
    if (semicolon == kNotFound) {
        *name = Text(StrTrim(document, TrimBoth));
        return 0;
    }
    *name = Text(StrTrim(StrMid(document, 0, semicolon), TrimBoth));
    StrValue file =
        StrTrim(StrMid(document, semicolon + 1, static_cast<u16>(document.length - semicolon - 1)),
                TrimBoth);
    if (file.length == 0) return 0;
    u16 number = 0;
    StatusCode status = LoadProcedure(file, &number);
    if (status == 0) r->procedure = number;
    return status;
}

// Step 2: the tables of the report; an empty table ends it with 127.
StatusCode OpenTables(StrValue list, RunResources* r) {
    if (!list.defined() || StrTrim(list, TrimBoth).length == 0) return 0;
    u16 before = AreaCount(AREA_OPENSETS);
    StatusCode status = DatOpenSet(list);
    r->openSet = AreaCount(AREA_OPENSETS) > before;
    if (status == RESULT_END) return OUTOFDATA;
    return status >= 122 ? status : 0;
}

// AUXLOAD$: "file;kind;key,..." loaded together as the parameter set of the run.
StatusCode LoadAuxiliary() {
    TempScope scope;
    std::string aux = Param(PARM_AUXLOAD);
    if (aux.empty()) return 0;
    StrList items = ListSplit(View(aux), ',');
    u16 total = 0;
    for (u16 i = 1; i <= items.count; ++i) {
        StrValue item = ListItem(items, i);
        u16 kind = static_cast<u16>(ListFieldInt(item, ';', 2));
        u16 n = LoadLines(StrTrim(ListField(item, ';', 1), TrimBoth), kind, ListField(item, ';', 3),
                          AREA_LINEQUEUE);
        if (n != kNotFound) total = static_cast<u16>(total + n);
    }
    StrValue joined = JoinLines(total, StrLit(":"));
    if (!joined.defined()) return StrStatus(joined);
    return AreaPush(AREA_PARAMSETS, joined);
}

// The limits: LIMITS$, or the first two answers of the last dialog. An empty expression is
// an empty limit.
StatusCode EvaluateLimits(ReportState& state) {
    TempScope scope;
    std::string limits = Param(PARM_LIMITS);
    if (limits.empty())
        limits =
            "FN$TRIM(FN$PARM(_$(.envvar;.dialog);1);'FIT'),"
            "FN$TRIM(FN$PARM(_$(.envvar;.dialog);2);'FIT')";
    std::string* targets[2] = {&state.lower, &state.upper};
    for (u16 i = 0; i < 2; ++i) {
        StrValue expression = StrTrim(ListField(View(limits), ',', i + 1), TrimBoth);
        targets[i]->clear();
        if (expression.length == 0) continue;
        StrValue value = EvaluateString(expression);
        if (!value.defined()) {
            StatusCode status = StrStatus(value);
            if (StatusDetail().length == 0) StatusMessage(status, expression, false);
            return status;
        }
        targets[i]->assign(value.text, value.length);
    }
    return 0;
}

std::string JoinConditions(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + "&&" + b;
}

// The first record: the current table searched by INDEX% from the lower limit, then the
// first record within the limits for which the condition holds.
StatusCode SelectFirst(ReportState& state) {
    state.table = DatCurrent();
    if (state.table == 0) return 0;
    TempScope scope;
    i16 key = StrToInt(View(Param(PARM_INDEX)));
    state.key = key > 0 ? static_cast<u16>(key) : 1;
    StatusCode found =
        DatFind(state.table, static_cast<i16>(state.key), View(state.lower), FIND_NEAR);
    if (found >= 122) return found;
    if (found >= RESULT_END) {
        ReportStatus(OUTOFDATA);
        return OUTOFDATA;
    }
    AreaSet(AREA_SYSTEM, kConditionSlot, View(state.condition));
    StatusCode first = ReportSelect(state.table, View(state.upper), View(state.condition), false);
    if (first == USERCANCELED) return USERCANCELED;
    return first >= 122 ? first : 0;
}

// Prints the document to the device; a failed report leaves no output file behind.
StatusCode PrintToDevice(ReportState& state, StrValue deviceText) {
    TempScope scope;
    state.device = DeviceOpen(ReportTarget(deviceText));
    if (state.device.status >= 128) {
        StatusCode status = state.device.status;
        DeviceAbandon(state.device);
        return status;
    }
    ReportPrintDocument(state);
    if (state.status >= 128 || state.cancelled) {
        DeviceAbandon(state.device);
        return state.cancelled && state.status < 128 ? USERCANCELED : state.status;
    }
    StatusCode closed = DeviceClose(state.device);
    return closed >= 128 ? closed : 0;
}

// Step 4: one run of the report.
StatusCode RunOnce(const ReportRequest& request, ReportDocument& document, bool* dialogShown) {
    ReportState state;
    state.document = &document;
    std::string selection;
    TempScope scope;
    StrValue bounds = SubstituteExpressions(View(Param(PARM_ACBOUND)), 0, StrLit(""));
    if (!bounds.defined()) return StrStatus(bounds);
    if (bounds.length > 0 && request.limits != nullptr && !(request.flags & REPORT_NO_DIALOG)) {
        *dialogShown = true;
        StatusCode answered = request.limits(MessageText(StrLit("0081")), bounds, &selection);
        if (answered != 0) return answered;
    }
    StatusCode status = EvaluateLimits(state);
    if (status != 0) return status;
    if (!WordTest(SV_UPSTAT, kUpstatSql)) {
        state.condition =
            JoinConditions(JoinConditions(Text(request.condition), Param(PARM_COND)), selection);
        status = SelectFirst(state);
        if (status == USERCANCELED) return 0;
        if (status != 0) return status;
    }
    u16 sets = AreaCount(AREA_PARAMSETS);
    status = LoadAuxiliary();
    if (status == 0) status = PrintToDevice(state, request.device);
    AreaTruncate(AREA_PARAMSETS, sets);
    return status;
}

// A run that found no record at or after its lower limit has shown "Out of Data" and ended:
// the module is done, and its callers (the RUN option, the order's ticket) do not show the
// same box a second time.
StatusCode Told(StatusCode status) {
    return status == OUTOFDATA ? StatusCode{0} : status;
}

}  // namespace

StatusCode ReportRun(const ReportRequest& request) {
    RunResources resources;
    resources.documentLines = AreaCount(AREA_REPORT);
    resources.paramSets = AreaCount(AREA_PARAMSETS);
    std::string name;
    StatusCode status = LoadReportProcedure(request.document, &name, &resources);
    if (status == 0) status = OpenTables(request.openList, &resources);
    if (status == 0) status = EnsureAccumulatorArray();
    ReportDocument document;
    if (status == 0) status = ReportDocumentLoad(View(name), &document);
    bool again = status == 0;
    while (again) {
        bool dialogShown = false;
        status = RunOnce(request, document, &dialogShown);
        again = dialogShown && status <= 2;
    }
    Release(resources);
    if (status >= 128) RaiseStatus(1, EC_DEVICES, status);
    return status;
}

StatusCode ReportModuleRun(u16 mode, StrValue device, StrValue document, StrValue docSets,
                           StrValue files, StrValue condition) {
    (void)docSets;  // document sets have no meaning for the engine itself
    TempScope scope;
    ReportRequest request;
    request.condition = condition;
    request.limits = ReportDefaultLimitsHandler();
    if (mode == 1) {
        request.device = device;
        request.document = document;
        request.openList = files;
        return Told(ReportRun(request));
    }
    request.device = ReportDeviceText(CurrentParamRaw(PARM_DEVICE, 0));
    request.document = CurrentParamRaw(PARM_DOCNAME, 0);
    request.openList = CurrentParamRaw(PARM_OPEN, 0);
    return Told(ReportRun(request));
}

StrValue ReportDeviceText(StrValue deviceList) {
    TempScope scope;
    StrValue first = EvaluateIfString(StrTrim(ListField(deviceList, ',', 1), TrimBoth));
    if (first.defined()) first = StrReplace(first, StrLit(","), StrLit(" /"), Plain);
    u16 comma = StrFindChar(deviceList, ',', QuoteAware);
    StrValue options = comma == kNotFound
                           ? StrLit("")
                           : StrReplace(StrMid(deviceList, comma, deviceList.length - comma),
                                        StrLit(","), StrLit(" /"), QuoteAware);
    return scope.Return(StrConcat(first.defined() ? first : StrLit(""), options));
}

StrValue ReportTarget(StrValue deviceText) {
    TempScope scope;
    if (deviceText.defined() && StrTrim(deviceText, TrimBoth).length > 0)
        return scope.Return(StrCopy(deviceText));
    StrValue printer = StringVariable(StrLit("PRN$"));
    if (printer.length > 0) return scope.Return(StrCopy(printer));
    return scope.Return(StrLit("reports.txt"));
}

StrValue CombineConditions(StrValue first, StrValue second, StrValue op) {
    TempScope scope;
    StrValue a = first.defined() ? first : StrLit("");
    StrValue b = second.defined() ? second : StrLit("");
    StrValue prefix = StrLit("1&&");
    bool aOwn = a.length >= 3 && StrCompareN(a, prefix, 3) == 0;
    bool bOwn = b.length >= 3 && StrCompareN(b, prefix, 3) == 0;
    if (aOwn) {
        a = StrMid(a, 3, a.length - 3);
        b = StrLit("");
    } else if (bOwn) {
        b = StrMid(b, 3, b.length - 3);
        a = StrLit("");
    }
    if (a.length > 0 && b.length > 0) {
        StrValue left = StrConcat(StrConcat(StrLit("("), a), StrLit(")"));
        StrValue right = StrConcat(StrConcat(StrLit("("), b), StrLit(")"));
        return scope.Return(StrConcat(StrConcat(left, op), right));
    }
    return scope.Return(StrCopy(a.length > 0 ? a : b));
}
