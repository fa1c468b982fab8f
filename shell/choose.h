// choose.h - the selection pop-up: a list of choices shown as a grid of buttons or as a list
// box, answering the number of the chosen item.
#pragma once
#include "core/types.h"

// Mode bits of ChooseFromList.
enum : u16 {
    CHOOSE_OWN_WINDOW = 1,  // a pop-up window of its own, else the top window is used
    CHOOSE_LIST_BOX = 2,    // a list box, else a grid of buttons
    CHOOSE_NEAR_FOCUS = 4,  // the pop-up opens at the control with the focus (when there is one)
};
inline constexpr u16 kChooseListId = 3350;       // the list box
inline constexpr u16 kChooseFirstButton = 1500;  // the buttons, one per item

// Shows the items (a comma list) and runs a modal loop until one is chosen: Enter (the
// button shown pressed, or the list's selection), a click on a button, a double click in the
// list; Up and Down move the pressed button, wrapping. Answers the item's 1-based number, 0
// when cancelled with Escape, 0xffff for an empty title or an empty list (nothing is shown).
// A pop-up window of its own is closed before the answer; without one the items are shown
// in the top window for the time of the choice (Escape then leaves that window open).
u16 ChooseFromList(StrValue title, StrValue items, u16 mode);
