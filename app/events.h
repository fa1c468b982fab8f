// events.h - the order-entry layer's event handler (before and after the framework's
// initialisation, and the exit) and the services it registers with the framework.
#pragma once
#include "core/types.h"

StatusCode OrderEventHandler(u16 event);
// Sets the framework's start-up and module hooks to the layers linked into velmora.
void AppRegisterServices();
// Evaluates the two settings files "%APNAME%CLCUSR.DAT" and "%APNAME%CLCFIX.DAT"; a missing
// file is not an error.
StatusCode AppEvaluateSettings();
// Sets the framework's hooks for the window manager's font file and main loop.
void AppRegisterWindowServices();
// Velmora's screen: the default layout, the fixed screen size and its font slot.
void AppSetUpScreen();
// Starts the window manager's message boxes and the display named by the UI option, fed by
// the SCRIPT option's file; 163 for an unknown display or an unreadable script.
StatusCode AppStartDisplay();
