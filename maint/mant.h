// mant.h - maintenance screens: the actions of their record commands (save part, refresh,
// move) and the registration of the maintenance layer.
#pragma once
#include "core/types.h"

// Runs an action code on a table (0: the current table) for the current screen: its save part
// (MantSave with the screen's RELOPT% and WRITE$), the refresh of the table and the screen's
// SAVED$, then its move. Returns the move's result (0 found, 1, 2, 3 new record), the last
// result for code 0, 5 for a deletion without a record read, the save's result when it
// refused the save (no move then, so the record stays on screen), or a status.
StatusCode MantAction(u16 table, u16 code);

// Registers the maintenance layer: the save journal. Call at start-up after the core reset.
void MaintRegister();
