// core.h - start and reset of the whole core runtime state.
#pragma once
#include "core/types.h"

// Creates a fresh core runtime: block table, temporary stack (tempSize KiB and marks), string
// area, register directory, a clear error register, empty hooks, a fresh file table and an
// unloaded catalogue. Used by the start-up and by every test fixture.
StatusCode CoreReset(u16 tempSize = 512);
// Frees what CoreReset created (registers, then the string area and the block table).
void CoreShutdown();
