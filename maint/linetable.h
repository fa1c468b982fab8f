// linetable.h - the line table of a document: fixed-width text rows whose columns stand for
// screen fields, with its column definition and cell operations.
#pragma once
#include "core/types.h"

// Table modes, from the screen's MODE$ parameter.
enum : u8 { LINE_MODE_ALONE = 1, LINE_MODE_DOCUMENT = 2, LINE_MODE_NAVIGATION = 4 };

inline constexpr u16 kLineDefaultRows = 100;
inline constexpr i32 kLineCurrentRow = -1;  // a row argument meaning the current row

struct LineTable {
    // The three column arrays share one block of column count x 6 bytes.
    u16* columnOffsets = nullptr;     // byte offset of each column within a row
    u16* columnWidths = nullptr;      // width of each column in bytes
    u16* columnAttributes = nullptr;  // field number in the current data file, or 0
    u16 columnCount = 0;
    u16 rowWidth = 0;      // the sum of the column widths
    char* rows = nullptr;  // the row block, allocated once every column is added
    u16 maxRows = kLineDefaultRows;
    u16 currentRow = 0;  // 1-based
    u16 rowsInUse = 0;
    u16 columnsAdded = 0;
    StatusCode status = 0;  // the failure of the column definition (168, 154), else 0
    u8 mode = LINE_MODE_DOCUMENT;
    // Rows the block holds; maxRows may be lowered afterwards (a header row kept below the
    // lines) but is never trusted for memory: every access stays inside the block.
    u16 blockRows = 0;
};

// The mode of a MODE$ text: "ALONE" 1, "DOCUMENT" 2, "NAVIGATION" 4; 2 otherwise.
u8 LineModeOf(StrValue modeText);

// A table of `columns` columns and `maxRows` rows (0: 100), no column added yet. The row
// block must hold below 65536 bytes. Status 154 when the column arrays cannot be made.
LineTable LineTableMake(u16 columns, u16 maxRows, u8 mode);

// Builds a table for the current screen: its fields first..last, then one column per entry of
// the comma list `specs` (a screen field's variable name, a field reference name{file}, or an
// expression whose value's length is the width); maxRows 0 means 100; the mode from the
// screen's MODE$. A column of a field of the current data file has that field's number as its
// attribute. The first failing column stops it and is kept in the table's status.
LineTable LineTableCreate(u16 first, u16 last, StrValue specs, u16 maxRows);
// Adds the next column; 168 once every column is added, 154 when the row block cannot be
// made. The result is the table's status.
StatusCode LineAddColumn(LineTable& table, u16 width, u16 attribute);
// T: the cell's bytes; empty for row or column 0, a row above the rows in use or a column
// above the column count. Row -1 is the current row.
StrValue LineCell(const LineTable& table, i32 row, u16 column);
// Writes the text (storage form of type A, blank-padded to the column width) into a cell,
// appending blank rows up to `row` first (_LLST follows the count). 168 for row or column 0,
// a row above the max rows or a column above the column count; nothing changes then.
StatusCode LineCellSet(LineTable& table, i32 row, u16 column, StrValue text);
// T: the current row's bytes (empty when there is no current row).
StrValue LineRow(const LineTable& table);
// Drops trailing blank rows (one row always stays counted); the current row ends on the
// last row in use.
void LineTrim(LineTable& table);
// Releases the column arrays and the row block; the table reads as empty afterwards.
void LineTableFree(LineTable& table);
