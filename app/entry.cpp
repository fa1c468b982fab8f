// entry.cpp - ProgramEntry: the order-entry layer's start of the program.
#include "app/entry.h"

#include <string>

#include "app/events.h"
#include "app/modules.h"
#include "core/memblock.h"
#include "core/strvalue.h"
#include "platform/os/os.h"
#include "shell/framework.h"
#include "shell/modules.h"

namespace {

constexpr u16 kTempStackSize = 512;  // KiB of text and number of marks

}  // namespace

u16 ProgramEntry(void* instance) {
    BlockTableConfigure(kBlockEntries, kTempStackSize);
    AppRegisterServices();
    AppRegisterWindowServices();
    AppSetUpScreen();
    ModuleHandlerHook.set(&OrderModuleHandler);
    // The texts must outlive the run: FrameworkRun starts from a fresh temporary stack.
    static std::string commandLine;
    commandLine = OsCommandLine();
    StrValue line = StrMake(commandLine.data(), static_cast<u32>(commandLine.size()));
    return FrameworkRun(instance, line, StrLit("VL0001"), StrLit("Velmora"), StrLit("VLMENU,1"),
                        FRAMEWORK_LOAD_DICTIONARY, OrderEventHandler);
}
