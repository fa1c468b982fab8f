// modules.cpp - module call parsing and dispatch through the installed module handler.
#include "shell/modules.h"

#include "core/status.h"
#include "core/status_codes.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"

namespace {

const StrValue kModuleNames = StrLit(
    "Menu,Accept,AcceptRun,MantAux,MantMain,MantAuto,MantMovs,LnManMain,LnNavMain,PrcExec,"
    "Report,Reorg,Copy,FileTrans,Help,Perform,FontSet,WizzSelect,ExpEval");

}  // namespace

StrValue ModuleNames() {
    return kModuleNames;
}

// call = name (" " | ",") parameters
// The separator is a blank when the text holds one outside quotes, so that
// "AcceptRun 'A B.PPN',3" keeps its quoted file name whole. Blanks around the whole call
// are dropped first: menu files often write one after the caption's comma.
ModuleCall ParseModuleCall(StrValue text) {
    TempScope scope;
    ModuleCall call;
    if (!text.defined()) {
        call.code = MakeModuleCode(MODULE_NONE, BADINPUTDATA);
        call.parameters = scope.Return(StrUndefined(BADINPUTDATA));
        return call;
    }
    StrValue source = text;
    if (SubstituteHook && StrFindChar(source, '[', QuoteAware) != kNotFound)
        source = SubstituteHook(source);  // "[expr]" stretches by value
    source = StrTrim(source, TrimBoth);
    char sep = StrFindChar(source, ' ', QuoteAware) != kNotFound ? ' ' : ',';
    u16 number = source.defined() ? ListFindWord(kModuleNames, ListField(source, sep, 1), ',') : 0;
    if (number == 0) {
        call.code = MakeModuleCode(MODULE_NONE, BADINPUTDATA);
        call.parameters = scope.Return(StrUndefined(BADINPUTDATA));
        return call;
    }
    call.code = MakeModuleCode(number, 0);
    call.parameters = scope.Return(ListSetField(source, StrLit(""), sep, -1));
    return call;
}

StatusCode DispatchModule(StrValue text, ModuleHandler defaultHandler) {
    if (!ModuleHandlerHook)
        ModuleHandlerHook.set(defaultHandler != nullptr ? defaultHandler : DefaultModuleHandler);
    // A module run is an operation of its own: a failure that an earlier one latched, or the
    // detail it left, would be shown as the cause of this one's failures.
    ClearError();
    StatusDetailClear();
    TempScope scope;
    ModuleCall call = ParseModuleCall(text);
    return ModuleHandlerHook(call.code, call.parameters);
}
