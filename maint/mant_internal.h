// mant_internal.h - what the maintenance screen files share: the dialog's button row and its
// finish handler.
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
