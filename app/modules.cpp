// modules.cpp - the order-entry module handler: the order menu, the dialogs as the framework
// opens them, order processing and the product tree; every other module is the framework's.
#include "app/modules.h"

#include "app/order_entry.h"
#include "screen/controls.h"

namespace {

constexpr u16 kDialogFlags = 0x52;  // as the framework opens an AcceptRun dialog

}  // namespace

StatusCode OrderModuleHandler(ModuleCode code, StrValue parameters) {
    switch (ModuleNumber(code)) {
        case MODULE_MENU:
            return OrderMenu(parameters);
        case MODULE_ACCEPTRUN:
            return MantDialogOpen(parameters, kDialogFlags, -1);
        case MODULE_PRCEXEC:
            return OrderProcess(parameters);
        case MODULE_WIZZSELECT:
            return ProductSelect(parameters);
        default:
            return DefaultModuleHandler(code, parameters);
    }
}
