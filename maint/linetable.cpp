// linetable.cpp - the line table's blocks, columns and cells.
#include "maint/linetable.h"

#include <cstring>

#include "core/memblock.h"
#include "core/registers.h"
#include "core/status_codes.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/variables.h"
#include "formats/types.h"

namespace {

// Keeps a table of fixed-width text rows in two heap blocks, one for the column layout and one for
// the row bytes. A table is made with its column count, then given its columns one at a time;
// adding the last one fixes the row width and allocates the rows. Cells are then reached by row
// and column arithmetic on that block. Definition failures stay in the table's status and stop
// later additions. LineTable holds plain pointers, so copies share both blocks and only one copy
// may free them.
constexpr u32 kRowBlockLimit = 65536;  // the row block stays below this many bytes

const StrValue kModeWords = StrLit("ALONE,DOCUMENT,NAVIGATION");
// Parallel to kModeWords: NAVIGATION is word 3, so index 2 gives its value.
constexpr u8 kModeValues[] = {LINE_MODE_ALONE, LINE_MODE_DOCUMENT, LINE_MODE_NAVIGATION};

bool IsBlankRowChar(char c) {
    return c == ' ' || c == '\t';
}

// The row `row` (1-based) resolved from -1, or 0 when there is none.
u16 RowNumber(const LineTable& table, i32 row) {
    i32 r = row == kLineCurrentRow ? table.currentRow : row;
    // A number above 65535 becomes 0 instead of wrapping; 70000 would otherwise turn into row
    // 4464.
    return r > 0 && r <= 0xffff ? static_cast<u16>(r) : 0;
}

char* RowBytes(const LineTable& table, u16 row) {
    return table.rows + static_cast<u32>(row - 1) * table.rowWidth;
}

StatusCode AllocateRows(LineTable& table) {
    u32 size = static_cast<u32>(table.maxRows) * table.rowWidth;
    if (size >= kRowBlockLimit) return MEMORYALLOCERR;
    // Zero-width rows still get one byte, so a non-null `rows` keeps meaning that the definition
    // is complete.
    void* block = BlockAlloc(OWNER_LINETABLES, size == 0 ? 1 : size);
    if (block == nullptr) return MEMORYALLOCERR;
    table.rows = static_cast<char*>(block);
    std::memset(table.rows, ' ', size);
    table.blockRows = table.maxRows;
    return 0;
}

}  // namespace

u8 LineModeOf(StrValue modeText) {
    TempScope scope;
    if (!modeText.defined()) return LINE_MODE_DOCUMENT;
    StrValue word = StrCase(StrTrim(StrUnquote(StrTrim(modeText, TrimBoth)), TrimBoth), true);
    u16 position = ListFindWord(kModeWords, word, ',');
    return position == 0 ? u8{LINE_MODE_DOCUMENT} : kModeValues[position - 1];
}

LineTable LineTableMake(u16 columns, u16 maxRows, u8 mode) {
    LineTable table;
    table.columnCount = columns;
    table.maxRows = maxRows == 0 ? kLineDefaultRows : maxRows;
    table.mode = mode;
    if (columns == 0) return table;
    auto* arrays = static_cast<u16*>(BlockAlloc(OWNER_LINETABLES, columns * 6u));
    if (arrays == nullptr) {
        table.status = MEMORYALLOCERR;
        return table;
    }
    std::memset(arrays, 0, columns * 6u);
    table.columnOffsets = arrays;
    // One block serves all three arrays: with 4 columns it is 24 bytes, widths start at element 4
    // and attributes at element 8.
    table.columnWidths = arrays + columns;
    table.columnAttributes = arrays + 2 * columns;
    return table;
}

StatusCode LineAddColumn(LineTable& table, u16 width, u16 attribute) {
    if (table.status != 0) return table.status;
    if (table.columnsAdded >= table.columnCount || table.columnOffsets == nullptr) {
        table.status = DATAOUTBOUND;
        return table.status;
    }
    // Checked in 32 bits before the sum is narrowed to the u16 row width.
    if (static_cast<u32>(table.rowWidth) + width >= kRowBlockLimit) {
        table.status = MEMORYALLOCERR;
        return table.status;
    }
    u16 c = table.columnsAdded;
    // The width so far is the new column's offset: widths 10, 5 and 20 give offsets 0, 10 and 15
    // and a row of 35 bytes.
    table.columnOffsets[c] = table.rowWidth;
    table.columnWidths[c] = width;
    table.columnAttributes[c] = attribute;
    table.rowWidth = static_cast<u16>(table.rowWidth + width);
    table.columnsAdded = static_cast<u16>(c + 1);
    if (table.columnsAdded == table.columnCount) table.status = AllocateRows(table);
    return table.status;
}

StrValue LineCell(const LineTable& table, i32 row, u16 column) {
    TempScope scope;
    u16 r = RowNumber(table, row);
    if (r == 0 || column == 0 || r > table.rowsInUse || r > table.blockRows ||
        column > table.columnCount || table.rows == nullptr)
        return scope.Return(StrLit(""));
    const char* cell = RowBytes(table, r) + table.columnOffsets[column - 1];
    return scope.Return(StrCopy(StrMake(cell, table.columnWidths[column - 1])));
}

StatusCode LineCellSet(LineTable& table, i32 row, u16 column, StrValue text) {
    TempScope scope;
    if (table.rows == nullptr) return table.status != 0 ? table.status : DATAOUTBOUND;
    u16 r = RowNumber(table, row);
    if (r == 0 || column == 0 || r > table.maxRows || r > table.blockRows ||
        column > table.columnCount)
        return DATAOUTBOUND;
    u16 width = table.columnWidths[column - 1];
    // Converted before any row is appended, so a failed conversion leaves the table unchanged.
    StrValue stored = StorageForm('A', text, width);
    if (!stored.defined()) return StrStatus(stored);
    // With 2 rows in use, writing to row 5 blanks rows 3 to 5. The blanking matters for reused
    // rows, since LineTrim lowers the count without clearing bytes and a dropped row may hold
    // tabs.
    while (table.rowsInUse < r) {
        table.rowsInUse = static_cast<u16>(table.rowsInUse + 1);
        std::memset(RowBytes(table, table.rowsInUse), ' ', table.rowWidth);
        WordSet(SV_LLST, static_cast<i16>(table.rowsInUse));
    }
    char* cell = RowBytes(table, r) + table.columnOffsets[column - 1];
    std::memset(cell, ' ', width);
    std::memcpy(cell, stored.text, stored.length < width ? stored.length : width);
    return 0;
}

StrValue LineRow(const LineTable& table) {
    TempScope scope;
    u16 r = table.currentRow;
    // Bounded by the block, not by the rows in use, so a current row past the last used one still
    // returns its bytes.
    if (r == 0 || r > table.blockRows || table.rows == nullptr) return scope.Return(StrLit(""));
    return scope.Return(StrCopy(StrMake(RowBytes(table, r), table.rowWidth)));
}

void LineTrim(LineTable& table) {
    for (;;) {
        // Set on every pass, so the current row matches the final count whichever return is taken;
        // 4 rows with the last two blank end at 2.
        table.currentRow = table.rowsInUse;
        u16 r = table.currentRow;
        if (r < 2 || r > table.blockRows || table.rows == nullptr) return;
        const char* bytes = RowBytes(table, r);
        bool blank = true;
        for (u16 i = 0; i < table.rowWidth && blank; ++i) blank = IsBlankRowChar(bytes[i]);
        if (!blank) return;
        table.rowsInUse = static_cast<u16>(table.rowsInUse - 1);
    }
}

void LineTableFree(LineTable& table) {
    // The offsets pointer is the start of the shared block, so widths and attributes must not be
    // freed separately.
    if (table.columnOffsets != nullptr) BlockFree(OWNER_LINETABLES, table.columnOffsets);
    if (table.rows != nullptr) BlockFree(OWNER_LINETABLES, table.rows);
    table = LineTable{};
}
