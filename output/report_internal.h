// report_internal.h - what the report files share: the parsed layout lines of a document and
// the state of a report while it prints.
#pragma once
#include <string>
#include <vector>

#include "core/types.h"
#include "expr/fieldref.h"
#include "output/device.h"

// Layout-line markers.
enum : u8 {
    MARK_PLAIN = 0x17,     // printed at its own row
    MARK_RELATIVE = 0x18,  // row counted from the previous line
    MARK_BLOCK = 0x19,     // the lines printed for each selected record
};

struct LayoutField {
    std::string mask;  // the field's text as written; it is also its mask
    // The mask as ApplyMask takes it (field specifications and the decimals of ",." applied),
    // made on first use with `decimals`; remade when _DX or _PRECIS change.
    std::string shape;
    i16 decimals = -1;
    bool plainText = false;  // the shape is text positions only
};

// An expression prepared for printing many times: a plain field reference is resolved once
// and then read as its evaluation would read it.
struct PreparedExpression {
    bool fieldReference = false;
    FieldRef reference;
};

struct LayoutLine {
    u8 marker = MARK_PLAIN;
    bool repeated = false;     // doubled marker: printed again at every page break
    bool conditional = false;  // row "00": printed only when `condition` is true
    bool follows = false;      // a blank row: printed one step below the current line
    u16 row = 0, column = 1;
    std::string condition;
    std::vector<LayoutField> fields;
    std::vector<std::string> expressions;
    std::string options;  // the text from " /": values of the parameters 71-81
    i16 totalBase = 0;    // TOTALBASE% of the line
    i16 width = 0;        // WD of the line
    u16 number = 0;       // line number in the document, for messages
    bool prepared = false;
    std::vector<PreparedExpression> preparedExpressions;
};

struct ReportDocument {
    std::string name;
    std::vector<LayoutLine> lines;
};

// Loads the document (with its directives) into string area group 8 and parses it. 164 with
// the file name when it or an included file cannot be read; 129 for an :INCLUDE loop or too
// deep a nesting; 147 with "name: line n" for a line that is not a layout line.
StatusCode ReportDocumentLoad(StrValue name, ReportDocument* document);
// Parses one layout line; false when it is none (a message in *problem).
bool LayoutLineParse(StrValue text, LayoutLine* line, std::string* problem);

// A line option (parameters 71-81, by number) of a layout line; the defaults of 71-73 when
// absent.  T
StrValue LineOption(const LayoutLine& line, u16 number);
// The line's options give parameter `number` (71-81) themselves.
bool LineOptionGiven(const LayoutLine& line, u16 number);

struct ReportState {
    DeviceHandle device;
    ReportDocument* document = nullptr;
    u16 table = 0;  // the current table, 0 when the report has none
    u16 key = 1;
    std::string lower, upper;
    std::string condition;  // the report's record condition
    StatusCode status = 0;
    bool inBlock = false;
    bool cancelled = false;
    i64 previousRow = 0;  // the row of the last layout line printed (relative rows)
};

// Prints one layout line at `row` (0: the row of its kind, Algorithms of rows). Returns the
// report's status.
StatusCode ReportLine(ReportState& state, size_t index, u32 row);
// The row a line is printed at when nothing else decides it.
u32 ReportLineRow(ReportState& state, size_t index);
// Prints the whole document: plain lines in order, record blocks for the selected records.
StatusCode ReportPrintDocument(ReportState& state);

// Keeps the first failure of a report; returns the report's status.
StatusCode ReportFail(ReportState& state, StatusCode status);
