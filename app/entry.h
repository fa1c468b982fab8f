// entry.h - the program's entry point.
#pragma once
#include "core/types.h"

// Sets the memory and screen parameters, installs the order-entry module handler and runs
// the framework with the process command line (OsSetArgs first). Returns the exit code.
u16 ProgramEntry(void* instance);
