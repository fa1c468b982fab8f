// modules.h - module calls: parsing a call text, the installed module handler and the
// framework's default handler, and the table through which later layers provide modules.
#pragma once
#include "core/hooks.h"
#include "core/modparams.h"
#include "core/types.h"

// Module numbers, 1-based in the order of the module list.
enum : u16 {
    MODULE_NONE = 0,
    MODULE_MENU = 1,
    MODULE_ACCEPT = 2,
    MODULE_ACCEPTRUN = 3,
    MODULE_MANTAUX = 4,
    MODULE_MANTMAIN = 5,
    MODULE_MANTAUTO = 6,
    MODULE_MANTMOVS = 7,
    MODULE_LNMANMAIN = 8,
    MODULE_LNNAVMAIN = 9,
    MODULE_PRCEXEC = 10,
    MODULE_REPORT = 11,
    MODULE_REORG = 12,
    MODULE_COPY = 13,
    MODULE_FILETRANS = 14,
    MODULE_HELP = 15,
    MODULE_PERFORM = 16,
    MODULE_FONTSET = 17,
    MODULE_WIZZSELECT = 18,
    MODULE_EXPEVAL = 19,
    MODULE_COUNT = 19,
};

StrValue ModuleNames();  // V; the comma list of module names

// A module code: the module number in the high 16 bits, the parse status in the low 16 bits.
using ModuleCode = u32;
inline u16 ModuleNumber(ModuleCode code) {
    return static_cast<u16>(code >> 16);
}
inline StatusCode ModuleParseStatus(ModuleCode code) {
    return static_cast<u16>(code & 0xffff);
}
inline ModuleCode MakeModuleCode(u16 number, StatusCode status) {
    return (static_cast<u32>(number) << 16) | status;
}

struct ModuleCall {
    ModuleCode code = 0;
    StrValue parameters;  // T; undefined when the name is not a module
};
// Splits "Name params" or "Name,params"; the name is matched exactly (case-sensitive).
ModuleCall ParseModuleCall(StrValue text);

// Bracket substitution of call texts ("[expression]" replaced by its value, result T). The
// expression layer sets it; without it a text is used as it is.
inline Hook<StrValue(StrValue text)> SubstituteHook{"module call substitution"};

// The module handler: the application sets its own once; the first dispatch installs the
// default handler it is given when none is set.
using ModuleHandler = StatusCode (*)(ModuleCode code, StrValue parameters);
inline Hook<StatusCode(ModuleCode code, StrValue parameters)> ModuleHandlerHook{"module handler"};

StatusCode DispatchModule(StrValue text, ModuleHandler defaultHandler);
StatusCode DefaultModuleHandler(ModuleCode code, StrValue parameters);

// Services that stand in for the default handler's own modules: the menu window, the
// maintenance dialog (Accept runs and maintenance), the report run, the reorganisation
// options, and the evaluation of a text for its effects. Without one the module runs as the
// framework has it (MenuModule, MantDialogOpen, ReportModuleRun, ReorgModule); a missing
// evaluation makes its module end with 148 (FEATUREREMOVED) and the module's name as detail.
struct ModuleServices {
    Hook<StatusCode(StrValue call)> menuModule{"modules: menu window"};
    Hook<StatusCode(StrValue parameters, u16 flags, i16 handler)> mantDialogOpen{
        "modules: maintenance dialog"};
    // mode 0: device, document, document sets and files from the current parameter set
    // (the texts are then empty); mode 1: the texts given.
    Hook<StatusCode(u16 mode, StrValue device, StrValue document, StrValue docSets, StrValue files,
                    StrValue extra)>
        reportRun{"modules: report run"};
    Hook<StatusCode()> reorgModule{"modules: reorganisation"};
    Hook<StatusCode(StrValue text)> evaluateEffects{"modules: evaluate for effects"};
};
inline ModuleServices ModuleServicesTable;
// The Menu module: the registered stand-in, else the menu window (MenuModule).
StatusCode StartMenuModule(StrValue call);
