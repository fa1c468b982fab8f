// print_dialog.h - the print dialog of page printing: a modal window of our own that lists
// the print queues (the default one selected) and asks which one prints the pages.
#pragma once
#include <string>

#include "core/types.h"

// Control identifiers of the dialog.
enum : u16 { PRINTDLG_LIST = 100, PRINTDLG_PRINT = 1, PRINTDLG_CANCEL = 2 };

// Shows the dialog and waits for the user: 0 with the chosen queue (Print, Enter or a double
// click on a queue), 122 when the user cancels (Cancel, Escape, closing the window, or the
// input ending), 141 reported with a reason when there is no queue to choose.
StatusCode PrintDialogShow(bool landscape, std::string* queue);
