// modules.h - the order-entry layer's module handler: it owns Menu, AcceptRun, PrcExec and
// WizzSelect and passes every other module to the framework's default handler.
#pragma once
#include "shell/modules.h"

StatusCode OrderModuleHandler(ModuleCode code, StrValue parameters);
