// main.cpp - velmora-e2e-driver: the velmora program with one module more, for end-to-end
// scripts of framework parts that the order-entry layer does not reach by itself. A menu
// entry "ExpEval TITLE;ITEMS;MODE" shows the selection pop-up and then a box "Chosen: N"; a
// Menu call (a submenu, a RUN option) opens the framework's own menu window, which the order
// entry takes over in velmora; every other module goes to the order-entry module handler.
#include <string>

#include "app/entry.h"
#include "app/events.h"
#include "app/modules.h"
#include "core/memblock.h"
#include "core/status.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "platform/os/os.h"
#include "shell/choose.h"
#include "shell/framework.h"
#include "shell/modules.h"

namespace {

StatusCode Choose(StrValue parameters) {
    TempScope scope;
    StrValue title = ListField(parameters, ';', 1);
    StrValue items = ListField(parameters, ';', 2);
    u16 mode = static_cast<u16>(ListFieldInt(parameters, ';', 3));
    u16 chosen = ChooseFromList(title, items, mode);
    std::string text = "Chosen: " + std::to_string(chosen);
    ShowMessageBox(StrMake(text.data(), static_cast<u32>(text.size())), StrLit("Driver"), BOX_INFO);
    return 0;
}

StatusCode DriverModuleHandler(ModuleCode code, StrValue parameters) {
    if (ModuleNumber(code) == MODULE_EXPEVAL) return Choose(parameters);
    if (ModuleNumber(code) == MODULE_MENU) return DefaultModuleHandler(code, parameters);
    return OrderModuleHandler(code, parameters);
}

}  // namespace

int main(int argc, char** argv) {
    OsSetArgs(argc, argv);
    u16 code = ProgramEntryWith(nullptr, &DriverModuleHandler);
    return code > 255 ? 255 : code;
}
