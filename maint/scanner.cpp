// scanner.cpp - the barcode scanner of a maintenance screen: its serial port opened when the
// screen opens (ScannerCheck), closed with the screen's window, and the CHKSCAN check a scanned
// code goes through.
#include <algorithm>
#include <vector>

#include "core/modparams.h"
#include "core/reset.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/evaluate.h"
#include "expr/variables.h"
#include "maint/mant.h"
#include "maint/mant_internal.h"
#include "platform/serial/serial.h"
#include "platform/winsys/constants.h"
#include "platform/winsys/window.h"
#include "proc/procedure.h"
#include "screen/screen.h"
#include "ui/window.h"

namespace {

constexpr const char kCheckVariable[] = "CHKSCAN$";        // an expression
constexpr const char kCheckEntry[] = "CHKSCAN";            // an entry point of a procedure
constexpr const char kCheckCall[] = "EXEC$(\"CHKSCAN\")";  // that entry, run as EXEC$ runs it

// The windows whose scanner closes with them, each with the procedure it had before.
struct ScannerWindow {
    WinHandle window;
    WindowProc previous;
};
std::vector<ScannerWindow> gWindows;

void ScannerWindowsReset() {
    gWindows.clear();
}
const bool kScannerReset = ResetEnrol("scanner windows", ResetLayer::Maint, &ScannerWindowsReset);

// The dialog's window procedure while it may own the scanner: when the window goes, so does
// the scanner's port (however the dialog was closed), and the window gets its own procedure
// back.
LResult ScannerWindowProc(WinHandle window, u32 message, WParam wParam, LParam lParam) {
    auto it = std::find_if(gWindows.begin(), gWindows.end(),
                           [window](const ScannerWindow& w) { return w.window == window; });
    WindowProc previous = it != gWindows.end() ? it->previous : nullptr;
    if (message == MSG_DESTROY && it != gWindows.end()) {
        gWindows.erase(it);
        WsSetProc(window, previous);
        if (SerialScannerWindow() == window) {
            SerialScannerStop();
            ScanInputClear();
        }
    }
    return WsCallProc(previous, window, message, wParam, lParam);
}

void CloseWithWindow(WinHandle window) {
    for (const ScannerWindow& w : gWindows)
        if (w.window == window) return;
    gWindows.push_back(ScannerWindow{window, WsSetProc(window, &ScannerWindowProc)});
}

bool CheckIsExpression() {
    VarKind kind = VAR_NONE;
    return FindVariable(StrLit(kCheckVariable), &kind) != kNotFound;
}

}  // namespace

bool ScanCheckExists() {
    if (CheckIsExpression()) return true;
    for (u16 n = 0; n < LoadedProcedureCount(); ++n)
        if (ProcEntryPosition(n, StrLit(kCheckEntry)) != kNotFound) return true;
    return false;
}

StrValue ScanCheckRun(StrValue code) {
    TempScope scope;
    u16 results = AreaCount(AREA_RESULTS);
    StatusCode pushed = AreaPush(AREA_RESULTS, code);
    if (pushed != 0) return scope.Return(StrUndefined(pushed));
    StrValue value;
    if (CheckIsExpression()) {
        // An empty expression checks nothing: the code is taken as it was scanned.
        StrValue expression = StrCopy(StrTrim(StringVariable(StrLit(kCheckVariable)), TrimBoth));
        value = expression.length == 0 ? StrCopy(code) : EvaluateString(expression);
    } else {
        value = EvaluateString(StrLit(kCheckCall));
    }
    AreaTruncate(AREA_RESULTS, results);
    return scope.Return(value);
}

StatusCode ScannerCheck() {
    TempScope scope;
    ScreenDefinition* def = ScreenCurrentDefinition();
    ScreenInstance* inst = ScreenCurrentInstance();
    if (def == nullptr || inst == nullptr) return 0;
    // The screen's SCANDEF$, else the variable of that name, as for every module parameter.
    StrValue definition = StrTrim(ModuleParam(PARM_SCANDEF, 0, def->params), TrimBoth);
    if (definition.length == 0 || !ScanCheckExists()) return 0;
    WinHandle window = inst->window != 0 ? inst->window : WinTop();
    ScanInputClear();
    StatusCode status = SerialScannerStart(window, definition);  // 172 reported with the text
    if (status == 0) CloseWithWindow(window);
    return status;
}
