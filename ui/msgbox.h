// msgbox.h - the standard message box of the window manager and the yes/no confirmation.
// Both are modal and owned by the TopWindow.
#pragma once
#include "core/types.h"

// kind 0..6 as core/status.h BOX_*; the answer is the catalogue letter ("0011") for OK, Retry
// and Yes, the second field's letter for No, 3 for Cancel, Abort and Ignore, 0 on failure.
u16 WinMessageBox(StrValue text, StrValue caption, u16 kind);
u16 WinConfirm(StrValue text);  // 1 when answered yes
u32 WinBoxType(u16 kind);       // the box's buttons and icon
