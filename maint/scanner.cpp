// scanner.cpp - ScannerCheck: the barcode scanner port of a maintenance screen.
#include "core/modparams.h"
#include "core/registers.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/variables.h"
#include "maint/mant.h"
#include "screen/screen.h"
#include "ui/window.h"

namespace {

constexpr u16 kPortOpen = 0x100;  // _SERIAL: a scanner port is open

// "CHKSCAN" names the check the scanned text goes through.
bool ScanCheckExists() {
    VarKind kind = VAR_NONE;
    return FindVariable(StrLit("CHKSCAN"), &kind) != kNotFound ||
           FindVariable(StrLit("CHKSCAN$"), &kind) != kNotFound;
}

}  // namespace

StatusCode ScannerCheck() {
    TempScope scope;
    StrValue definition = StrTrim(ScreenParam(PARM_SCANDEF, 0), TrimBoth);
    if (definition.length == 0 || !ScanCheckExists()) return 0;
    if (!ScannerPortHook) {
        StatusMessage(FEATUREREMOVED, StrLit("SCANDEF$"), false);
        return FEATUREREMOVED;
    }
    u16 port = 0;
    StatusCode status = ScannerPortHook(definition, WinTop(), &port);
    if (status != 0) {
        StatusMessage(DEVICEIOERROR, definition, false);
        return DEVICEIOERROR;
    }
    WordSet(SV_SERIAL, static_cast<i16>(port | kPortOpen));
    return 0;
}
