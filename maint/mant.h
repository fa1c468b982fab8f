// mant.h - maintenance screens: opening and positioning one, the actions of its record
// commands (save part, refresh, move), the barcode-scanner check, and the maintenance dialog
// with its button row and keys.
#pragma once
#include "core/types.h"

// Flags of MantOpen (the dialog passes 0x52).
enum : u16 {
    MANT_OPEN_SET = 16,  // open the screen's tables (OPEN$ and the module's table)
    MANT_POSITION = 4,   // with MANT_EVENT6 clear: position the table when it opens
    MANT_EVENT6 = 32,    // the screen receives event 6 once open
    MANT_POSITION_MASK = 0x24,
};

// Loads the maintenance screen of a module text ("file,screen,columns,rows,table,...") into
// the TopWindow, creates its controls and button row, opens its tables, loads their related
// updates, restores SET$'s saved values and positions it. A status above 121 closes the screen.
StatusCode MantOpen(StrValue parameters, u16 flags);

// Runs an action code on a table (0: the current table) for the current screen: its save part
// (MantSave with the screen's RELOPT% and WRITE$), the refresh of the table and the screen's
// SAVED$, then its move. Returns the move's result (0 found, 1, 2, 3 new record), the last
// result for code 0, 5 for a deletion without a record read, the save's result when it
// refused the save (no move then, so the record stays on screen), or a status.
StatusCode MantAction(u16 table, u16 code);

// The barcode scanner of the current screen: when "CHKSCAN" exists (the expression in the
// variable CHKSCAN$, or an entry point CHKSCAN of a loaded procedure) and the screen's
// SCANDEF$ (else the variable SCANDEF$) is not empty, any open scanner port is closed, the
// port SCANDEF$ describes is opened and polled on the screen's window, and _SERIAL gets the
// port with 0x100; the port closes with that window. 172 with the SCANDEF$ text when it
// cannot be opened.
StatusCode ScannerCheck();

// The action handler of a maintenance dialog: record commands from its buttons (identifiers
// 3000 + command position) and keys (PgUp previous, PgDn next, F9 insert, F8 delete, F6
// search), a confirmation before a delete and before leaving unsaved changes, F1 the list of
// keys and buttons, the scans of its barcode scanner; everything else goes to the default
// window action.
StatusCode MantDialogAction(u16 event);
// T: the help text of a maintenance dialog (its buttons and keys).
StrValue MantDialogHelp();

// Registers the maintenance layer: the save journal, the document loader of the maintenance
// dialog. Call at start-up after the core reset.
void MaintRegister();
