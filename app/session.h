// session.h - the open-orders file "lins_session.bin" in the current folder: one record per
// open order (its line table's counters, column arrays and rows), rewritten whole after every
// change to an order and read back at start-up.
#pragma once
#include "core/types.h"

inline constexpr char kSessionFile[] = "lins_session.bin";
// The new file is written here first and then renamed over the old one.
inline constexpr char kSessionFileNew[] = "lins_session.new";
// A file that could not be read whole is kept here before it is first rewritten.
inline constexpr char kSessionFileBad[] = "lins_session.bad";
// A run holds a lock on this file for as long as it lives (the system drops it when the
// process ends, however it ends): two runs in one folder would overwrite each other's orders.
inline constexpr char kSessionFileOwner[] = "lins_session.lck";

// Claims the open orders of the current folder for this run: 0, or 175 (reported with the
// reason) while another run holds them.
StatusCode OrdersClaim();

// Appends the orders of the file to register 11. 0 (also when there is no file), 131 when the
// file ends inside a record or a record does not describe a line table (the orders before it
// stay loaded and the file is kept as kSessionFileBad), 154 when a table cannot be made.
StatusCode LoadOrders();

// Writes every open order to the file, atomically: a new file is written and flushed beside
// it and renamed over the old one, so that the file always holds either the orders before or
// the orders after the change. With no open order the file is removed. 131 when the new file
// cannot be written (the old one stays as it was).
StatusCode OrdersWrite();

// The exit: OrdersWrite, then every open order is freed.
StatusCode SaveOrders();
