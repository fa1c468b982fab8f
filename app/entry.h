// entry.h - the program's entry point and the screen set-up it hands to the window manager.
#pragma once
#include "core/types.h"

// The program's identity as it is given to the framework.
constexpr u8 kAppMode = 2;  // load the data dictionary at start

// Screen set-up done before the framework starts. The window manager registers its setters
// here; until it does, the set-up has nothing to configure.
struct ScreenSetup {
    void (*setDefaultLayout)(u16 columns, u16 rows) = nullptr;  // margins and spacing 0
    void (*setFixedScreenSize)(u16 width, u16 height) = nullptr;
    void (*addFontSlot)(i16 cellHeight, i16 cellWidth, u16 weight, StrValue face) = nullptr;
};
ScreenSetup& AppScreenSetup();

// Sets the memory and screen parameters, installs the order-entry module handler and runs
// the framework with the process command line (OsSetArgs first). Returns the exit code.
u16 ProgramEntry(void* instance);
