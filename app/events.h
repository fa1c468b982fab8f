// events.h - the order-entry layer's event handler (before and after the framework's
// initialisation, and the exit) and the services it registers with the framework.
#pragma once
#include "core/types.h"

StatusCode OrderEventHandler(u16 event);
// Fills the framework's start-up and module services with the layers linked into velmora.
void AppRegisterServices();
// Evaluates the two settings files "%APNAME%CLCUSR.DAT" and "%APNAME%CLCFIX.DAT"; a missing
// file is not an error.
StatusCode AppEvaluateSettings();
// Registers the window manager's set-up, font file and main loop with the framework.
void AppRegisterWindowServices();
// Starts the window manager's message boxes and the display named by the UI option, fed by
// the SCRIPT option's file; 163 for an unknown display or an unreadable script.
StatusCode AppStartDisplay();
