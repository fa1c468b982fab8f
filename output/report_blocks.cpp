// report_blocks.cpp - printing a document: its lines in order, record blocks for the selected
// records with their page limit, and page breaks (repeated lines, then the page header).
#include <string>

#include "core/registers.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "expr/evaluate.h"
#include "expr/variables.h"
#include "output/report.h"
#include "output/report_internal.h"

namespace {

constexpr u16 kUpstatSql = 4;  // _UPSTAT bit: records come from elsewhere (StatMove)
constexpr u32 kNoLimit = 0xffffffffu;

StrValue View(const std::string& s) {
    return StrMake(s.data(), static_cast<u32>(s.size()));
}

bool Stopped(const ReportState& state) {
    return state.status >= 128 || state.cancelled;
}

// An empty condition holds; a failing one ends the report.
bool Holds(ReportState& state, const std::string& condition) {
    if (condition.empty() || Stopped(state)) return !Stopped(state);
    TempScope scope;
    u16 result = EvaluateCondition(View(condition));
    if (result >= 122) {
        ReportFail(state, result);
        return false;
    }
    return result == 1;
}

std::string Option(const LayoutLine& line, u16 number) {
    TempScope scope;
    StrValue v = LineOption(line, number);
    return std::string(v.text, v.length);
}

i16 IntOption(const LayoutLine& line, u16 number) {
    TempScope scope;
    return StrToInt(LineOption(line, number));
}

// The settings of a record block, read from the options of its first line.
struct Block {
    size_t first = 0, last = 0;  // its consecutive record-block lines
    std::string condition, atEnd, endOfRange, pageBreak, proceed;
    bool upperBound = false;  // the default end of the range: the key passed the upper limit
    u32 row = 0;              // the row of the first record on a page
    u32 limit = 0;            // the last row a record may use
    u16 lineStep = 1;         // rows one record occupies
    u16 extraStep = 0;
};

// The page limit: MAXLINE% (negative: from the page length), else the row of the next plain
// line after the block less 2, else the page length less 3.
u32 PageLimit(const ReportState& state, const Block& block) {
    const auto& lines = state.document->lines;
    u16 pageLength = state.device.linesPerPage;
    i16 maxLine = IntOption(lines[block.first], 75);
    if (maxLine > 0) return static_cast<u16>(maxLine);
    if (maxLine < 0) {
        i32 limit = pageLength + maxLine;
        return static_cast<u16>(limit < 1 ? 1 : limit);
    }
    if (pageLength == 0) return kNoLimit;
    for (size_t i = block.last + 1; i < lines.size(); ++i) {
        if (lines[i].marker == MARK_PLAIN && !lines[i].conditional && lines[i].row > 2)
            return static_cast<u16>(lines[i].row - 2);
    }
    return pageLength > 3 ? static_cast<u16>(pageLength - 3) : 1;
}

Block ReadBlock(ReportState& state, size_t first) {
    const auto& lines = state.document->lines;
    Block b;
    b.first = b.last = first;
    while (b.last + 1 < lines.size() && lines[b.last + 1].marker == MARK_BLOCK) ++b.last;
    const LayoutLine& head = lines[first];
    TempScope scope;
    StrValue condition =
        CombineConditions(View(state.condition), LineOption(head, 74), StrLit("&&"));
    b.condition.assign(condition.text, condition.length);
    b.atEnd = Option(head, 71);
    if (WordTest(SV_UPSTAT, kUpstatSql)) b.atEnd = "StatMove('NEXT')==0" + b.atEnd;
    // The default end of the range, "(KEY$()>'[$]~')", says what the limit test of the moves
    // says, except that "~" is not the highest character (keys with letters such as "ñ" would
    // end the range early): it is made by the same prefix test instead.
    if (LineOptionGiven(head, 72)) {
        StrValue end = SubstituteValue(LineOption(head, 72), View(state.upper));
        b.endOfRange.assign(end.text, end.length);
    } else {
        b.upperBound = !state.upper.empty();
    }
    b.pageBreak = Option(head, 73);
    b.proceed = Option(head, 78);
    b.row = head.row;
    i16 step = IntOption(head, 76);
    b.lineStep = step > 0 ? static_cast<u16>(step) : state.device.step;
    i16 extra = IntOption(head, 79);
    b.extraStep = extra > 0 ? static_cast<u16>(extra) : 0;
    b.limit = PageLimit(state, b);
    return b;
}

// One record: every line of the block, at the record's row plus the line's own offset.
void PrintRecord(ReportState& state, size_t from, const Block& block, u32 row) {
    const auto& lines = state.document->lines;
    for (size_t i = from; i <= block.last && !Stopped(state); ++i) {
        const LayoutLine& line = lines[i];
        bool below = line.conditional || line.follows;  // one step below the current line
        i64 at = below ? 0 : static_cast<i64>(row) + (static_cast<i64>(line.row) - lines[from].row);
        ReportLine(state, i, below ? 0 : (at < 1 ? 1 : static_cast<u32>(at)));
    }
}

// CONTINUE% "row:count": when the page header ended above that row, the record resumes that
// many record-block lines earlier, at that row. Returns the line to resume at.
size_t Continuation(ReportState& state, const Block& block, u32* row) {
    if (block.proceed.empty()) return block.first;
    TempScope scope;
    u16 colon = StrFindChar(View(block.proceed), ':', QuoteAware);
    std::string rowText = block.proceed.substr(0, colon == kNotFound ? std::string::npos : colon);
    std::string countText = colon == kNotFound ? "0" : block.proceed.substr(colon + 1u);
    i16 continueRow = EvaluateInteger(View(rowText));
    i16 count = EvaluateInteger(View(countText));
    if (continueRow <= 0 || state.device.line >= static_cast<u32>(continueRow)) return block.first;
    size_t from = block.first;
    const auto& lines = state.document->lines;
    for (size_t i = block.first; count > 0 && i > 0; --i) {
        if (lines[i - 1].marker == MARK_BLOCK) {
            from = i - 1;
            --count;
        }
    }
    *row = static_cast<u32>(continueRow);
    return from;
}

// A page break inside a record block: the repeated lines after the block that still fit on
// this page, then the lines before the block (the page header, which moves to the next page).
size_t PageBreak(ReportState& state, const Block& block, u32* row) {
    const auto& lines = state.document->lines;
    u16 pageLength = state.device.linesPerPage;
    state.inBlock = false;
    for (size_t i = block.last + 1; i < lines.size() && !Stopped(state); ++i) {
        if (!lines[i].repeated || lines[i].marker == MARK_BLOCK) continue;
        u32 at = ReportLineRow(state, i);
        if (pageLength == 0 || at <= pageLength) ReportLine(state, i, at);
    }
    u32 pageBefore = state.device.page;
    for (size_t i = 0; i < block.first && !Stopped(state); ++i) {
        if (lines[i].marker == MARK_BLOCK || lines[i].repeated) continue;
        ReportLine(state, i, 0);
    }
    state.inBlock = true;
    *row = block.row;
    if (pageLength > 0 && state.device.page == pageBefore && !Stopped(state)) {
        // No header line moved on to a new page: the records go on at the block's row of the
        // next page all the same.
        DeviceGoto(state.device, pageLength + (block.row > 0 ? block.row : 1), 1);
    }
    return Continuation(state, block, row);
}

// Is there a record to start the block with: the ATEND$ expression decides, else the table's
// last move.
bool BlockHasRecord(ReportState& state, const Block& block) {
    if (!block.atEnd.empty()) return true;
    return state.table != 0 && DatLastResult(state.table) <= 1;
}

// Moves to the next record: ATEND$ when set (true: there is one), else ReportSelect.
bool NextRecord(ReportState& state, const Block& block, bool* checked) {
    *checked = false;
    if (!block.atEnd.empty()) {
        if (!Holds(state, block.atEnd)) return false;
        return !(block.upperBound && state.table != 0 &&
                 DatBound(state.table, 0, View(state.upper)) == RESULT_END);
    }
    if (state.table == 0) return false;
    TempScope scope;
    StatusCode r = ReportSelect(state.table, View(state.upper), View(block.condition), true);
    if (r >= 122) ReportFail(state, r);
    *checked = true;
    return r == 0;
}

// The next record's row: the previous one's advanced by LINESTEP% and EXTRASTEP%, and never
// on a line the previous record used (its conditional lines take rows of their own).
u32 NextRecordRow(const ReportState& state, const Block& block, u32 row) {
    const DeviceHandle& d = state.device;
    u32 advanced = row + block.lineStep + block.extraStep;
    u32 free = d.line + (d.column > 1 ? 1u : 0u) + block.extraStep;
    return advanced > free ? advanced : free;
}

size_t RecordBlock(ReportState& state, size_t first) {
    Block block = ReadBlock(state, first);
    state.inBlock = true;
    bool pageStart = true;  // nothing of the block printed on this page yet
    bool breakDue = false;
    bool checked = false;  // the move already tested the block's condition
    u32 row = block.row;
    bool more = BlockHasRecord(state, block);
    while (more && !Stopped(state)) {
        // Step 1: print the record when it satisfies the block's condition.
        bool printed = false;
        if (checked || Holds(state, block.condition)) {
            size_t from = block.first;
            if (breakDue) {
                from = PageBreak(state, block, &row);
                breakDue = false;
            } else if (!pageStart) {
                row = NextRecordRow(state, block, row);
                if (row > block.limit) from = PageBreak(state, block, &row);
            }
            if (Stopped(state)) break;
            PrintRecord(state, from, block, row);
            printed = true;
            pageStart = false;
        }
        // Step 2: the next record; step 3: the end of the range, or a page break.
        more = NextRecord(state, block, &checked);
        if (!more || Stopped(state)) break;
        if (!block.endOfRange.empty() && Holds(state, block.endOfRange)) break;
        if (printed && block.pageBreak != "0" && Holds(state, block.pageBreak)) breakDue = true;
        if (!pageStart && row >= block.limit) breakDue = true;
    }
    state.inBlock = false;
    return block.last + 1;
}

}  // namespace

StatusCode ReportPrintDocument(ReportState& state) {
    const auto& lines = state.document->lines;
    size_t i = 0;
    while (i < lines.size() && !Stopped(state)) {
        if (lines[i].marker == MARK_BLOCK) {
            i = RecordBlock(state, i);
            continue;
        }
        ReportLine(state, i, 0);
        ++i;
    }
    // Line 1 of the next page; a device without pages cannot go back up and only ends its
    // last line.
    if (!Stopped(state)) {
        if (state.device.linesPerPage > 0)
            DeviceGoto(state.device, 1, 1);
        else if (state.device.column > 1)
            DeviceWrite(state.device, StrLit("\r\n"));
    }
    return ReportFail(state, state.device.status);
}

StatusCode ReportSelect(u16 table, StrValue upper, StrValue condition, bool next) {
    for (;;) {
        if (next) {
            StatusCode moved = DatMove(table, MOVE_NEXT);
            if (moved >= 122) return moved;
            if (moved >= RESULT_END) return RESULT_END;
        }
        next = true;
        if (DatBound(table, 0, upper) == RESULT_END) return RESULT_END;
        if (!condition.defined() || condition.length == 0) return 0;
        TempScope scope;
        u16 holds = EvaluateCondition(condition);
        if (holds >= 122) return holds;
        if (holds == 1) return 0;
    }
}
