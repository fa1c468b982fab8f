// reset.h - one reset for the whole runtime: every subsystem with process-wide state enrols
// its reset once, and RuntimeReset runs them all, lowest layer first.
#pragma once
#include "core/types.h"

// Reset order: a layer's state is reset after the layers below it. Equal orders run in
// enrolment order.
enum class ResetLayer : u16 {
    Platform = 10,
    Core = 20,
    Formats = 30,
    Expr = 40,
    Data = 50,
    Proc = 60,
    Builtins = 70,
    Ui = 80,
    Screen = 90,
    Maint = 100,
    Output = 110,
    Shell = 120,
    App = 130,
};

using ResetFn = void (*)();

// Enrols a reset; returns true so that it can initialise a namespace-scope constant:
//     const bool kScreensReset = ResetEnrol("screens", ResetLayer::Screen, &ScreensReset);
// Put the enrolment in the file that holds the state, so the linker keeps it whenever the
// state is used.
bool ResetEnrol(const char* name, ResetLayer layer, ResetFn fn);

// Brings the whole runtime back to its start state: CoreReset (memory, registers, error
// register, hooks, files, catalogue), then every enrolled reset by layer. The start-up and
// every test fixture call it.
StatusCode RuntimeReset(u16 tempSize = 512);
