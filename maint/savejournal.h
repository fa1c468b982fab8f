// savejournal.h - save transactions: every record a save writes, in every table, is
// journalled before it is written, so that a save that fails or is killed half-way is rolled
// back to the files as they were, and a document is never left half written.
#pragma once
#include "core/types.h"

// The journal, in the current folder (as lock files are). It exists only while a save runs,
// or after a run that ended in the middle of one.
inline constexpr char kSaveJournalName[] = "MANTSAVE.JNL";

// Starts a save of `table` (0: the current table). Saves nest: only the outermost one
// flushes the indexes of every open table to their files and opens the journal; the inner
// ones join it. A journal left by an earlier run is rolled back first. Status 137 when the
// journal cannot be written, or the status of an index that cannot be flushed; nothing was
// written then, and the save must not go on (SaveEnd is not called).
StatusCode SaveBegin(u16 table);
// Ends a save begun by SaveBegin with the save's status. An inner save returns the status.
// The outermost one commits when it is 0: the indexes of the tables written reach their files
// and the journal is removed. Any other status rolls every written table back to its files
// and its state as they were when the save began, and is returned. A failure to commit rolls
// back and returns the failure.
StatusCode SaveEnd(StatusCode status);
bool SaveActive();

// Rolls back a journal left by a run that ended in the middle of a save (start-up, and
// before every save). 0 when there was none or it was rolled back (open tables are closed
// and reopened around it); 141 with a message when the files no longer match the journal,
// which is then kept as MANTSAVE.BAD and nothing is changed.
StatusCode SaveRecover();

// Installs the record-write slot of the data engine that journals the writes of a save.
void SaveJournalRegister();
