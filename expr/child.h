// child.h - starting external programs: a removed feature in this system, kept so that its
// callers (device back-ends, help) find the documented failure.
#pragma once
#include "core/types.h"

// Always fails with 148 (FEATUREREMOVED) and records the detail "ProcessChild".
StatusCode ProcessChild(u16 mode, StrValue command);
