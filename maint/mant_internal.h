// mant_internal.h - what the maintenance screen files share: the dialog's button row, its
// finish handler and result messages, and the barcode scanner's check and input.
#pragma once
#include "core/types.h"

// Identifiers of the button row: 3000 + the record command's position, so that a click is
// the event of that command (kind 25, argument the position).
inline constexpr u16 kMantButtonBase = 3000;

// Creates the button row of a maintenance dialog in the TopWindow: New, Top, Prev., Next,
// Bottom, Search, Save and Delete (captions of catalogue message "0028").
StatusCode MantButtonRow();
// The finish handler of a maintenance dialog: Ok and Escape close it (24), a close request
// lets it close (4) and gives back the tables its screen opened.
StatusCode MantDialogFinish(u16 eventKind);
// Notes that the current screen opened a set of tables, to be given back when it closes, and
// gives it back (the previous set of open tables is applied again).
void MantNoteOpenSet();
void MantGiveBackOpenSet();

// The table of the current screen (its own, else the current table); 0 when none.
u16 MantScreenTable();
// Results of moves and saves below 122 are told with the texts of "0023"; 0 and a new record
// need no word.
void MantTellResult(StatusCode result);
// Leaving a record with unsaved changes asks first; true when it may be left.
bool MantMayLeave();

// --- the barcode scanner (scanner.cpp, scan.cpp) ---
// True when "CHKSCAN" exists: the expression in the variable CHKSCAN$, or an entry point
// CHKSCAN of a loaded procedure.
bool ScanCheckExists();
// Runs CHKSCAN for a scanned code, which it finds on top of string area group 30 (as the
// text of a keyboard capture); its value, undefined with the status of a failure.  T
StrValue ScanCheckRun(StrValue code);
// The scan event (port << 8 | 23) of a maintenance dialog: the codes waiting on the scanner's
// port, each checked by CHKSCAN and put into the field with the cursor; a code in a key field
// of the screen's table brings up the record of that key (or a new record with it). The port
// is left alone while the dialog is not the one on top taking input, so a scan waits for it.
StatusCode MantScan(u16 port);
// Forgets the part of a code read so far (a scanner set up again or closed).
void ScanInputClear();
