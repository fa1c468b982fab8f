// services.cpp - the services of the layers linked into velmora, registered with the
// framework's start-up and module tables, and the application's settings files.
#include "app/events.h"
#include "builtins/builtins.h"
#include "core/modparams.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "data/exprlink.h"
#include "expr/evaluate.h"
#include "expr/variables.h"
#include "proc/procedure.h"
#include "screen/screen.h"
#include "shell/framework.h"
#include "shell/modules.h"
#include "shell/paths.h"

namespace {

// Brackets of module calls are plain substitutions: no quoting, no key list.
StrValue SubstituteCall(StrValue text) {
    return SubstituteExpressions(text, 0, StrLit(""));
}

// A module parameter missing from its set is the variable of that name; a name that is no
// variable reads as empty rather than as an undefined variable's 0.
StrValue ParameterVariable(StrValue name) {
    TempScope scope;
    VarKind kind = VAR_NONE;
    if (FindVariable(name, &kind) == kNotFound) return scope.Return(StrLit(""));
    StrValue value = EvaluateString(name);
    return scope.Return(value.defined() ? value : StrLit(""));
}

StatusCode EvaluateSettingsFile(StrValue pattern) {
    TempScope scope;
    return EvaluateFile(ExpandReferences(pattern), false);
}

}  // namespace

// The dictionary loader, the screen fields and the menu window register here when the
// application's definition files and those layers are part of the program.
void AppRegisterServices() {
    StartupServices& startup = FrameworkServices;
    startup.createSystemVariables.set(&VariablesInit);
    startup.loadDictionary.set(&DictLoad);
    startup.announceDataFiles.set(&DataAnnounceFiles);
    startup.closeDataFiles.set(&DatCloseAll);
    startup.freeLanguageArrays.set(&VariablesShutdown);
    startup.registerScreenFields.set(&ScreenRegister);
    DataRegisterWithExpr();
    BuiltinsRegister();
    ProcRegister();
    ModuleServicesTable.evaluateEffects.set(&EvaluateForStatus);
    SubstituteHook.set(&SubstituteCall);
    ParamVariableHook.set(&ParameterVariable);
}

StatusCode AppEvaluateSettings() {
    StatusCode status = EvaluateSettingsFile(StrLit("%APNAME%CLCUSR.DAT"));
    if (status == 0) status = EvaluateSettingsFile(StrLit("%APNAME%CLCFIX.DAT"));
    return status;
}
