// entry.h - the program's entry point.
#pragma once
#include "core/types.h"
#include "shell/modules.h"

// Sets the memory and screen parameters, installs the order-entry module handler and runs
// the framework with the process command line (OsSetArgs first). Returns the exit code.
u16 ProgramEntry(void* instance);
// The same with another module handler: test programs that add modules of their own and hand
// the others to OrderModuleHandler.
u16 ProgramEntryWith(void* instance, ModuleHandler handler);
