// reorg_internal.h - what the reorganisation options ask of the data-file engine, one table
// at a time (inside shell/ only). The engine's crash-recovery calls stand behind these.
#pragma once
#include "core/types.h"

// The table has a lock file that no run holds any more (left by a run that ended without
// closing it).
bool TableLockLeft(u16 table);
// Waits, with the lock-wait notice showing the table, until no other run holds the table.
StatusCode TableWaitFree(u16 table);
StatusCode TableUnlock(u16 table);
StatusCode TableReorganize(u16 table);
// The table has a data file (a table with no fields has none to reorganise).
bool TableHasRecords(u16 table);
