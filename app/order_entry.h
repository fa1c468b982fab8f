// order_entry.h - the order entry's modules and screens: the order menu with the product tree,
// the line-entry screen, and the processing of an order (confirmation or cancellation).
#pragma once
#include "core/types.h"

// --- the order menu (Menu) and the product tree (WizzSelect) ---

// Asks for an open order or "New" (then for an account still free), opens the menu window of
// `parameters` with its tables, and shows the product tree's first level there until the
// window closes.
StatusCode OrderMenu(StrValue parameters);
// _USER01 := order; a new order asks for its account, which becomes the current key (122 when
// the choice is cancelled, 127 when no account is free).
StatusCode ChooseAccount(u16 order);
// The key length of the tree level below a key of `keyLength` characters: the first length of
// the comma list `levels` (MENU$) that is greater; 0 when there is none (a product).
u16 NextLevelLength(StrValue levels, u16 keyLength);
// Shows the tree level below `key` in the newest menu window and runs its loop; 141 when the
// level has no entries.
StatusCode ProductLevel(StrValue key);
// A button of the tree: the next level in a menu window of its own, or the line-entry screen
// for a product.
StatusCode ProductSelect(StrValue key);

// --- the line-entry screen ---

// Positions `table` on `key`, opens the line-entry screen `screen` (a maintenance dialog text)
// with the buttons "OK", "+" and "-", and runs it until it closes.
StatusCode EnterLine(u16 table, StrValue screen, StrValue key);
// Makes the line table of order `order` from the current screen when it has none yet: its
// header row carries `label`. 0, or the status that stopped it.
StatusCode EnsureOrderTable(u16 order, StrValue label);
StatusCode LineEntryAction(u16 event);
StatusCode LineEntryCheck(u16 eventKind);

// --- processing an order (PrcExec) ---

// "0": cancels an open order after a confirmation; otherwise opens the order screen of
// `parameters` for the open order chosen, whose confirmation writes and prints it.
StatusCode OrderProcess(StrValue parameters);
// The finish handler of the order screen (HookTable entry 5).
StatusCode OrderFinish(u16 eventKind);
// Numbers the current order (the number given to it before, or the next one of the current
// table), writes it as a document and positions the table on its header. 0 also for an order
// without lines (nothing is written).
StatusCode ConfirmOrder();
// Sets the order-entry hooks that the lower layers call (HookTable entry 5).
void OrderEntryRegister();
