// orders.h - the open orders: one line table per order in register 11 (numbered from 0), the
// order worked on (_USER01), the current key (its account label, area group 30), the account
// list (area group 10 slot 1) and the operations on orders that need no window.
#pragma once
#include "core/types.h"
#include "maint/linetable.h"

// The order's line table: rows 1 .. maxRows are its lines, the row after them (maxRows + 1) its
// header row. Column 1 of a line is its quantity, column 4 its unit price.
inline constexpr u16 kLabelColumn = 2;     // the header row's column of the order's label
inline constexpr u16 kQuantityColumn = 1;  // of a line
inline constexpr u16 kPriceColumn = 4;     // of a line

inline constexpr u16 kAccountsSlot = 1;  // area group 10: the account list
inline constexpr u16 kMenuCallSlot = 0;  // area group 10: the parameters of the last Menu call

u16 OrderCount();
LineTable* OrderAt(u16 order);  // null when there is no such order
// Appends the table as the last order (register 11 takes the table's blocks); its number, or
// kNotFound when the register cannot grow (the table is then freed).
u16 OrderAppend(const LineTable& table);

// The header row's cell (trailing blanks kept), empty when the table has no header row. T
StrValue OrderHeaderCell(const LineTable& table, u16 column);
// Writes a cell of the header row (storage form of type A); 168 outside the table.
StatusCode OrderHeaderCellSet(LineTable& table, u16 column, StrValue text);

// The order's label: its header row's column 2 without trailing blanks, or its number from 1
// when that is empty. T
StrValue OrderLabel(u16 order);
// The labels of every open order in register order, comma-separated (a label holding a comma
// is quoted). T
StrValue OrderLabels();
// The order whose label is `label`, kNotFound when none.
u16 OrderFind(StrValue label);

// The account list (area group 10 slot 1) without the accounts of open orders. T
StrValue AvailableAccounts();
// Reads the account list from the file named by IDEFS_FILE$, one account a line; when that
// gives none, "Account 1" .. "Account 5". Run at start-up and each time a new order's account
// is chosen.
StatusCode LoadAccounts();

// _LLST := the order's rows in use; TT# := the sum of quantity x unit price over its lines.
void OrderTotal(u16 order);
// Frees the order's table and removes it (later orders move down); _USER01 follows when it
// named a later order.
void CloseOrder(u16 order);
// Frees every open order (nothing is written).
void OrdersFreeAll();

// Empties area group 30 and pushes the text.
void SetCurrentKey(StrValue text);
StrValue CurrentKey();  // V; empty when none

// The number an order was given when its confirmation started (kept in its header row, so
// that a confirmation interrupted by a crash reuses it), 0 when none.
i32 OrderGivenNumber(const LineTable& table);
StatusCode OrderSetGivenNumber(LineTable& table, i32 number);
// The highest number given to an open order, 0 when none.
i32 OrdersHighestGivenNumber();
