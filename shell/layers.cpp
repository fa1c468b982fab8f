// layers.cpp - the framework's hooks set to the language layers linked below the shell.
#include "shell/layers.h"

#include "builtins/builtins.h"
#include "core/modparams.h"
#include "core/status.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "data/exprlink.h"
#include "expr/evaluate.h"
#include "expr/variables.h"
#include "maint/mant.h"
#include "maint/savejournal.h"
#include "proc/procedure.h"
#include "shell/framework.h"
#include "shell/modules.h"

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

// The dictionary, then the roll back of a save that an ended run left half done: before any
// table is opened (the lock recovery of the start-up reorganises tables). A journal that
// cannot be rolled back is reported and kept; saves refuse to start until it is.
StatusCode LoadDictionaryAndRecover(StrValue folders, StrValue prefix, StrValue defaultFolder) {
    StatusCode status = DictLoad(folders, prefix, defaultFolder);
    StatusCode recovered = SaveRecover();
    if (recovered != 0) ReportStatus(recovered);
    return status;
}

}  // namespace

void ShellWireLanguageLayers() {
    StartupServices& startup = FrameworkServices;
    startup.createSystemVariables.set(&VariablesInit);
    startup.loadDictionary.set(&LoadDictionaryAndRecover);
    startup.announceDataFiles.set(&DataAnnounceFiles);
    startup.closeDataFiles.set(&DatCloseAll);
    startup.freeLanguageArrays.set(&VariablesShutdown);
    DataRegisterWithExpr();
    BuiltinsRegister();
    ProcRegister();
    MaintRegister();
    ModuleServicesTable.evaluateEffects.set(&EvaluateForStatus);
    SubstituteHook.set(&SubstituteCall);
    ParamVariableHook.set(&ParameterVariable);
}
