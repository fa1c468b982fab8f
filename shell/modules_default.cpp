// modules_default.cpp - the framework's own module handler and its Report module.
// Window modules reach their layers through the module services table.
#include <cstdio>
#include <string>

#include "core/lines.h"
#include "core/messages.h"
#include "core/status.h"
#include "core/strhost.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "output/report.h"
#include "screen/controls.h"
#include "shell/cmdline.h"
#include "shell/help.h"
#include "shell/menu.h"
#include "shell/modules.h"
#include "shell/reorg.h"

namespace {

constexpr u16 kDialogFlags = 0x52;

// A module whose layer has not registered its service.
StatusCode Unavailable(StrValue module) {
    StatusMessage(FEATUREREMOVED, module, false);
    return FEATUREREMOVED;
}

StatusCode NotDefined() {
    StatusMessage(BADINPUTDATA, MessageText(StrLit("0031")), false);
    return BADINPUTDATA;
}

// The maintenance dialog, or the Accept of an AcceptRun call; a registered service stands in
// for it.
StatusCode OpenDialog(StrValue parameters, i16 handler) {
    ModuleServices& s = ModuleServicesTable;
    if (s.mantDialogOpen) return s.mantDialogOpen(parameters, kDialogFlags, handler);
    return MantDialogOpen(parameters, kDialogFlags, handler);
}

// The report engine, unless a layer registered a run of its own.
StatusCode RunReport(u16 mode, StrValue device, StrValue document, StrValue files) {
    ModuleServices& s = ModuleServicesTable;
    if (s.reportRun) return s.reportRun(mode, device, document, StrLit(""), files, StrLit(""));
    return ReportModuleRun(mode, device, document, StrLit(""), files, StrLit(""));
}

bool IsParameterFile(StrValue file) {
    u16 dot = StrFindLastChar(file, '.', Plain);
    if (dot == kNotFound) return false;
    StrValue ext = StrCase(StrMid(file, dot + 1, kToEnd), true);
    return StrEquals(ext, StrLit("PPN"));
}

// A report given directly: "device,document[,...]" or "device:document", with FILE=... naming
// the data files to open.
StatusCode ReportDirect(StrValue p) {
    StrValue text = StrReplace(p, StrLit(":"), StrLit(","), Plain);
    bool single = ListFieldCount(text, ',') <= 1;
    StrValue device = single ? StrLit("") : ListField(text, ',', 1);
    StrValue document = ListField(text, ',', single ? 1 : 2);
    StrValue files = ParamValue(text, OptionName(OPT_FILE));
    return RunReport(1, device, document, files);
}

// A report described by a keyed parameter set of a PPN file.
StatusCode ReportFromParameters(StrValue file, StrValue key) {
    StatusCode pushed = PushParameterSet(file, 1, key);
    if (pushed == kNotFound) return 0;  // nothing found: no action
    if (pushed != 0) return pushed;     // found, but the set could not be stored
    StatusCode status = 0;
    StrValue set = CurrentParamRaw(PARM_SET, 0);
    if (set.length > 0) {
        ModuleServices& s = ModuleServicesTable;
        status = s.evaluateEffects ? s.evaluateEffects(set) : Unavailable(StrLit("SET$"));
    }
    if (status == 0) status = RunReport(0, StrLit(""), StrLit(""), StrLit(""));
    PopParameterSet();
    return status;
}

// Report module: a PPN parameter file and key, a maintenance-style report dialog, or a
// device and document given directly.
StatusCode ReportModule(StrValue p) {
    TempScope scope;
    u16 fields = ListFieldCount(p, ',');
    StrValue first = ListField(p, ',', 1);
    u16 semicolon = StrFindChar(first, ';', QuoteAware);
    StrValue file = semicolon == kNotFound ? first : StrMid(first, 0, semicolon);
    StatusCode status;
    if (fields == 2 && IsParameterFile(file)) {
        status = ReportFromParameters(file, ListField(p, ',', 2));
    } else if (fields >= 5) {
        status = OpenDialog(p, 5);  // HookTable entry 5 finishes it
    } else if (ListFieldInt(p, ',', 2) != 0) {
        StatusMessage(SINTAXERROR, p, false);
        status = SINTAXERROR;
    } else {
        status = ReportDirect(p);
    }
    return status == USERCANCELED ? 0 : status;
}

}  // namespace

StatusCode StartMenuModule(StrValue call) {
    ModuleServices& s = ModuleServicesTable;
    return s.menuModule ? s.menuModule(call) : MenuModule(call);
}

StatusCode DefaultModuleHandler(ModuleCode code, StrValue parameters) {
    TempScope scope;
    StrValue p = parameters.defined() ? parameters : StrLit("");
    ModuleServices& s = ModuleServicesTable;
    switch (ModuleNumber(code)) {
        case MODULE_MENU:
            return StartMenuModule(p);
        case MODULE_ACCEPTRUN:
            return OpenDialog(p, -1);
        case MODULE_PRCEXEC:
        case MODULE_COPY:
        case MODULE_FILETRANS:
        case MODULE_FONTSET:
            return 0;
        case MODULE_REPORT:
            return ReportModule(p);
        case MODULE_REORG:
            return s.reorgModule ? s.reorgModule() : ReorgModule();
        case MODULE_HELP:
            HelpModule(p);
            return 0;
        default:
            return NotDefined();
    }
}
