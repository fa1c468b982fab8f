// log.h - the run log (selected by the _TRACE mask), dated log entries, the start-up probe
// and the "assertions.log" writer behind Assert.
#pragma once
#include "core/types.h"

StrValue LogFileName();  // T; string slot (9, 10), else "<prefix>log.txt"
// Makes `name` the log file and deletes any file of that name; an empty name does nothing.
void LogStart(StrValue name);
// Appends text and CR LF to the log file when mask AND _TRACE is non-zero (best effort).
// An undefined text is written as "Error #<status>".
void LogWrite(StrValue text, u16 mask);
// Appends a dated entry (banner, text, trailer) to `file`, or to the log file when `file` is
// empty. 0, or 164 with the file name as detail when it cannot be opened.
StatusCode LogEntry(StrValue text, StrValue file);
// With _TRACE bit 0x100: restarts "log.txt" with the line "0,<language>" and returns 121
// (the start-up ends there); otherwise 0.
StatusCode StartupProbe();
// Registers the "assertions.log" writer with Assert, and the run log's line for a table that
// the data engine repaired at its open; called once at start-up.
void LogInstallHooks();
