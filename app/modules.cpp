// modules.cpp - the order-entry module handler.
#include "app/modules.h"

// AcceptRun opens its dialogs exactly as the framework does. Menu (the order choice),
// PrcExec (order processing) and WizzSelect (the product tree) need the order line tables
// and the menu window; until those exist every module takes the framework's own action.
StatusCode OrderModuleHandler(ModuleCode code, StrValue parameters) {
    return DefaultModuleHandler(code, parameters);
}
