// app_internal.h - what the order-entry files share: the parameters of the order screens, the
// parameter set of a screen about to be opened, and the dialogs' button rows.
#pragma once
#include "core/types.h"
#include "platform/winsys/types.h"
#include "shell/choose.h"

// The message texts the order entry shows (catalogue codes).
inline constexpr char kChooseTitle[] = "0049";   // "Choose Selection"
inline constexpr char kCaptionsText[] = "0028";  // its first field: "New"

// How the order entry's choices are shown: a list box in a pop-up of its own.
inline constexpr u16 kChooseMode = CHOOSE_OWN_WINDOW | CHOOSE_LIST_BOX;

// A list item: quoted when it holds the separator or a quote, so that the list splits back
// into the same items. T
StrValue ListItemText(StrValue text);

// The leave-field checks (ALARM$) of the current screen's fields first..last, made as leaving
// them would (Ok leaves no field): the first refusal is told and the cursor goes to its field.
// 126 for a refusal or the failure, else 0.
StatusCode CheckFields(u16 first, u16 last);

// T: parameter n of the current screen when its parameter text has it, else the current
// parameter set's (and then the variable of that name).
StrValue OrderParam(u16 n);

// The parameter set of screen `number` of a screen file (its .PPN lines) pushed as the current
// set while the screen's dialog is opened, so that the dialog's finish handler is chosen by
// the screen's own parameters; popped when the object ends.
class ScreenParameterSet {
  public:
    explicit ScreenParameterSet(StrValue dialogText);
    ~ScreenParameterSet();
    ScreenParameterSet(const ScreenParameterSet&) = delete;
    ScreenParameterSet& operator=(const ScreenParameterSet&) = delete;

  private:
    bool pushed_ = false;
};

// The tables an order screen opens: `open` (its OPEN$), followed by the table named in field 5
// of the module text, opened exclusively, when it is not already the last item. T
StrValue OrderTablesList(StrValue open, StrValue moduleText);

// Removes the record-command buttons that a maintenance dialog gets: the order entry's
// dialogs work on an order, not on the records of the table behind it.
void RemoveRecordButtons(WinHandle window);

// The table of the orders' documents: the one named by the Menu call's fifth field (area
// group 10 slot 0), else the current table.
u16 OrderDocumentTable();

// Rewrites the open-orders file after a change; a failure is told (the change stays in
// memory and is written with the next one).
void OrdersChanged();
