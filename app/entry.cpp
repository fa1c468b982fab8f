// entry.cpp - ProgramEntry: the order-entry layer's start of the program.
#include "app/entry.h"

#include <cstdio>
#include <string>

#include "app/events.h"
#include "app/modules.h"
#include "core/memblock.h"
#include "core/status.h"
#include "core/strhost.h"
#include "core/strvalue.h"
#include "platform/os/os.h"
#include "shell/framework.h"
#include "shell/modules.h"

namespace {

constexpr u16 kTempStackSize = 512;  // KiB of text and number of marks

// A command line longer than a text can hold is refused whole: cutting it would drop the
// options after the cut without a word.
u16 CommandLineTooLong(size_t length) {
    StrValue name = StatusName(STRINGTOOLONG);
    std::fprintf(stderr,
                 "velmora: the command line is %zu bytes long, more than the %u a text holds "
                 "(status %u %.*s)\n",
                 length, unsigned{kMaxTextLength}, unsigned{STRINGTOOLONG},
                 static_cast<int>(name.length), name.text);
    return STRINGTOOLONG;
}

}  // namespace

u16 ProgramEntry(void* instance) {
    return ProgramEntryWith(instance, &OrderModuleHandler);
}

u16 ProgramEntryWith(void* instance, ModuleHandler handler) {
    BlockTableConfigure(kBlockEntries, kTempStackSize);
    AppRegisterServices();
    AppRegisterWindowServices();
    AppSetUpScreen();
    ModuleHandlerHook.set(handler);
    // The texts must outlive the run: FrameworkRun starts from a fresh temporary stack.
    static std::string commandLine;
    commandLine = OsCommandLine();
    if (commandLine.size() > kMaxTextLength) return CommandLineTooLong(commandLine.size());
    StrValue line = HostView(commandLine);
    return FrameworkRun(instance, line, StrLit("VL0001"), StrLit("Velmora"), StrLit("VLMENU,1"),
                        FRAMEWORK_LOAD_DICTIONARY, OrderEventHandler);
}
