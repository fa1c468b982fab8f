// orders.cpp - the open orders of register 11: their header rows and labels, the accounts
// offered for a new order, the order total, closing an order and the current key.
#include "app/orders.h"

#include <cstring>
#include <string>

#include "app/app_internal.h"
#include "core/files.h"
#include "core/registers.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/numbers.h"
#include "expr/variables.h"
#include "formats/types.h"

namespace {

constexpr u16 kDefaultAccounts = 5;  // "Account 1" .. "Account 5" when the file gives none
constexpr u16 kMaxAccountLine = 512;

// The header row's bytes, null when the table has no room for one.
char* HeaderRow(const LineTable& table) {
    // The header row follows the maxRows line rows, so the block needs at least maxRows + 1 rows.
    // With 20 lines of 40 bytes it starts at byte 800.
    if (table.rows == nullptr || table.maxRows >= table.blockRows) return nullptr;
    return table.rows + static_cast<u32>(table.maxRows) * table.rowWidth;
}

// Meant for numbers from 0 up: 120 goes to 12 and then 1, giving 3, and 0 counts as one digit.
u16 Digits(i32 n) {
    u16 d = 1;
    while (n >= 10) n /= 10, ++d;
    return d;
}

}  // namespace

// Quotes only a text that holds a comma or a quote, so that it stays one item when the list is
// split again.
StrValue ListItemText(StrValue text) {
    if (StrFindAny(text, StrLit(",'\""), Plain) == kNotFound) return StrCopy(text);
    return StrQuote(text, '\'');
}

u16 OrderCount() {
    return RegisterInfo(REG_LINETABLES, 0);
}

LineTable* OrderAt(u16 order) {
    // The cast below holds only if the register's elements are line tables. The pointer leads to
    // the register's own entry, so read what is needed from it before CloseOrder.
    if (RegisterInfo(REG_LINETABLES, 1) != sizeof(LineTable)) return nullptr;
    return static_cast<LineTable*>(RegisterGet(REG_LINETABLES, order));
}

u16 OrderAppend(const LineTable& table) {
    u16 order = OrderCount();
    // An empty register has no element size to respect yet, so the size is compared only when
    // orders exist.
    if (order != 0 && RegisterInfo(REG_LINETABLES, 1) != sizeof(LineTable)) return kNotFound;
    if (RegisterSet(REG_LINETABLES, order, &table, sizeof(LineTable)) == nullptr) {
        // The copy shares the blocks of the caller's table, so freeing it frees them; the caller
        // must not use or free the table afterwards.
        LineTable copy = table;
        LineTableFree(copy);
        return kNotFound;
    }
    return order;
}

StrValue OrderHeaderCell(const LineTable& table, u16 column) {
    TempScope scope;
    const char* row = HeaderRow(table);
    if (row == nullptr || column == 0 || column > table.columnCount)
        return scope.Return(StrLit(""));
    return scope.Return(
        StrCopy(StrMake(row + table.columnOffsets[column - 1], table.columnWidths[column - 1])));
}

StatusCode OrderHeaderCellSet(LineTable& table, u16 column, StrValue text) {
    TempScope scope;
    char* row = HeaderRow(table);
    if (row == nullptr || column == 0 || column > table.columnCount) return DATAOUTBOUND;
    u16 width = table.columnWidths[column - 1];
    StrValue stored = StorageForm('A', text, width);
    // A text that cannot be converted leaves the cell as it was, because nothing has been written
    // yet.
    if (!stored.defined()) return StrStatus(stored);
    char* cell = row + table.columnOffsets[column - 1];
    // Blanks go in first so that a shorter text leaves no tail of the old one; the copy is then
    // held to the column's width to spare the next column.
    std::memset(cell, ' ', width);
    std::memcpy(cell, stored.text, stored.length < width ? stored.length : width);
    return 0;
}

StrValue OrderLabel(u16 order) {
    TempScope scope;
    const LineTable* table = OrderAt(order);
    StrValue label = table != nullptr ? StrTrim(OrderHeaderCell(*table, kLabelColumn), TrimTrailing)
                                      : StrLit("");
    if (label.length > 0) return scope.Return(StrCopy(label));
    return scope.Return(StrFromInt(static_cast<i16>(order + 1)));
}

// Items keep register order with none skipped, which lets OrderProcess turn the choice made from
// this list into an order number by subtracting 1.
StrValue OrderLabels() {
    TempScope scope;
    std::string list;
    for (u16 i = 0; i < OrderCount(); ++i) {
        TempScope itemScope;
        StrValue item = ListItemText(OrderLabel(i));
        if (i > 0) list += ',';
        list.append(item.text, item.length);
    }
    return scope.Return(StrCopy(StrMake(list.data(), static_cast<u32>(list.size()))));
}

u16 OrderFind(StrValue label) {
    TempScope scope;
    // The first match wins. An order without a label is found by its fallback text, so "2" can
    // find order 1.
    for (u16 i = 0; i < OrderCount(); ++i)
        if (StrEquals(OrderLabel(i), label)) return i;
    return kNotFound;
}

StrValue AvailableAccounts() {
    TempScope scope;
    return scope.Return(ListExcept(AreaGet(AREA_ORDERS, kAccountsSlot), ',', OrderLabels(), ','));
}

StatusCode LoadAccounts() {
    TempScope scope;
    std::string list;
    StrValue file = StringVariable(StrLit("IDEFS_FILE$"));
    u16 slot = file.length > 0 ? FileOpen(file, FILE_READONLY | FILE_QUIET) : kNotFound;
    if (slot < FILE_SLOTS) {
        // The first read is at offset 0 and later ones continue from the file's current position,
        // also after a blank line is skipped.
        for (u32 pos = 0;; pos = kFileCurrent) {
            TempScope lineScope;
            StrValue line = FileReadLine(slot, pos);
            if (!line.defined()) break;
            StrValue account = StrTrim(StrMid(line, 0, kMaxAccountLine), TrimBoth);
            if (account.length == 0) continue;
            StrValue item = ListItemText(account);
            // The 1 is for the comma. An account is taken whole or not at all, and reading ends at
            // the first that would pass the limit.
            if (list.size() + item.length + 1 > kMaxTextLength) break;  // the rest would not fit
            if (!list.empty()) list += ',';
            list.append(item.text, item.length);
        }
        FileClose(slot);
    }
    // Reached when no file is named, it cannot be opened, or it holds only blank lines.
    if (list.empty()) {
        for (u16 n = 1; n <= kDefaultAccounts; ++n)
            list += (n > 1 ? ",Account " : "Account ") + std::to_string(n);
    }
    return AreaSet(AREA_ORDERS, kAccountsSlot, StrMake(list.data(), static_cast<u32>(list.size())));
}

void OrderTotal(u16 order) {
    TempScope scope;
    const LineTable* table = OrderAt(order);
    FixedNumber total = 0;
    // A missing order counts as one without lines, so _LLST and TT# become zero instead of keeping
    // the values of the order before.
    u16 rows = table != nullptr ? table->rowsInUse : 0;
    for (u16 r = 1; r <= rows; ++r) {
        TempScope rowScope;
        i16 quantity = StrToInt(StrTrim(LineCell(*table, r, kQuantityColumn), TrimBoth));
        FixedNumber price = NumFromText(LineCell(*table, r, kPriceColumn));
        // The quantity is a plain integer and the price is already scaled, so the product keeps
        // the price's scale and needs no division: 3 times 2.50 adds 7.50.
        total += quantity * price;
    }
    WordSet(SV_LLST, static_cast<i16>(rows));
    AssignByName(StrLit("TT#"), NumToText(total), false);
}

void CloseOrder(u16 order) {
    LineTable* table = OrderAt(order);
    if (table == nullptr) return;
    i16 current = WordGet(SV_USER01);
    // The current order moves down when it is the closed one or a later one: with 2 current,
    // closing 1 or 2 makes it 1. Order 0 stays 0, so the word never turns negative here.
    if (current >= static_cast<i16>(order) && current != 0)
        WordSet(SV_USER01, static_cast<i16>(current - 1));
    // The blocks are freed while the register still holds the entry that points to them; deleting
    // it first would lose them.
    LineTableFree(*table);
    RegisterDelete(REG_LINETABLES, order);
}

void OrdersFreeAll() {
    for (u16 i = 0; i < OrderCount(); ++i) LineTableFree(*OrderAt(i));
    RegisterFree(REG_LINETABLES);
}

void SetCurrentKey(StrValue text) {
    TempScope scope;
    // Copied before the area is emptied, since the text may itself lie in that area, as the one
    // from CurrentKey does.
    StrValue copy = StrCopy(text.defined() ? text : StrLit(""));
    AreaTruncate(AREA_RESULTS, 0);
    AreaPush(AREA_RESULTS, copy);
}

StrValue CurrentKey() {
    if (AreaCount(AREA_RESULTS) == 0) return StrLit("");
    return AreaTop(AREA_RESULTS);
}

// The number is kept in the first header column, other than the label's, that is wide
// enough for it; the header row's other columns are otherwise blank.
i32 OrderGivenNumber(const LineTable& table) {
    TempScope scope;
    for (u16 c = 1; c <= table.columnCount; ++c) {
        if (c == kLabelColumn) continue;
        StrValue cell = StrTrim(OrderHeaderCell(table, c), TrimBoth);
        // The first column with text decides, even if it yields no usable number; later columns
        // are not tried.
        if (cell.length == 0) continue;
        FixedNumber n = NumFromText(cell) / NumScale();
        // Zero, negative and too large values read as no number. The top i32 value is excluded
        // too, so GiveNumber can add 1 to any number returned here without overflow.
        return n > 0 && n < 0x7fffffff ? static_cast<i32>(n) : 0;
    }
    return 0;
}

StatusCode OrderSetGivenNumber(LineTable& table, i32 number) {
    TempScope scope;
    u16 digits = Digits(number);
    for (u16 c = 1; c <= table.columnCount; ++c) {
        // With widths 3, 10 and 8, where the second is the label's, 1200 needs four digits and
        // goes to column 3. If no column is wide enough, nothing is written and the result is
        // DATAOUTBOUND.
        if (c == kLabelColumn || table.columnWidths[c - 1] < digits) continue;
        return OrderHeaderCellSet(table, c, StrFormat(16, "%d", number));
    }
    return DATAOUTBOUND;
}

// Numbers given to open orders may not be in the table yet, so GiveNumber weighs both: with 40
// last in the table and 41 held by an open order, the next is 42.
i32 OrdersHighestGivenNumber() {
    i32 highest = 0;
    for (u16 i = 0; i < OrderCount(); ++i) {
        i32 n = OrderGivenNumber(*OrderAt(i));
        if (n > highest) highest = n;
    }
    return highest;
}
