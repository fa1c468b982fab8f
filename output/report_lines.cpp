// report_lines.cpp - printing one layout line: its row (absolute, relative or conditional),
// the fields evaluated, added into the totals, shaped by their masks and written.
#include <cstring>
#include <string>

#include "core/registers.h"
#include "core/status.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "expr/evaluate.h"
#include "expr/numbers.h"
#include "expr/tokenizer.h"
#include "expr/variables.h"
#include "formats/masks.h"
#include "formats/types.h"
#include "output/report_internal.h"

namespace {

// Prints one layout line on the report's device. ReportLine tests the line's condition, moves the
// device to the row, prepares the expressions and calls PrintField for the fields in order until
// one fails. PrintField gets the value through ValueOf, adds a number to the totals array, shapes
// the text by the field's mask and writes it. Masks and resolved field references are cached in
// the LayoutLine, so printing changes the document. Failures go through ReportFail, which decides
// what the caller sees.
constexpr StrValue kTotals = StrLit("_#(");

StrValue View(const std::string& s) {
    return StrMake(s.data(), static_cast<u32>(s.size()));
}

// The decimals a ",." without digits after it receives: _DX when set, else _PRECIS.
i16 MaskDecimals() {
    i16 dx = WordGet(SV_DX);
    i16 decimals = dx != 0 ? dx : WordGet(SV_PRECIS);
    // A negative _DX counts as set and gives 0 decimals instead of falling back to _PRECIS. The
    // result must not be negative, because -1 in LayoutField::decimals means that no shape has
    // been made yet.
    return decimals < 0 ? 0 : decimals;
}

// With 2 decimals "###,." becomes "###,.2", while "###,.3" stays as it is. Only the first ",." is
// looked at, and a mask that begins with it is left unchanged.
std::string WithDecimals(const std::string& mask, i16 decimals) {
    size_t at = mask.find(",.");
    if (at == std::string::npos || at == 0) return mask;
    size_t after = at + 2;
    if (after < mask.size() && mask[after] >= '0' && mask[after] <= '9') return mask;
    return mask.substr(0, after) + std::to_string(decimals) + mask.substr(after);
}

// The field's mask ready for ApplyMask; 0 or the status of a mask that cannot be made.
StatusCode FieldShape(LayoutField& field, i16 decimals) {
    // The shape is rebuilt only when the decimals differ from those it was made with. A failed
    // build leaves field.decimals alone, so the next call tries again.
    if (field.decimals == decimals) return 0;
    TempScope scope;
    std::string mask = WithDecimals(field.mask, decimals);
    StrValue shape = MaskFromSpec(View(mask));
    if (!shape.defined()) return StrStatus(shape);
    field.shape.assign(shape.text, shape.length);
    field.decimals = decimals;
    field.plainText =
        !field.shape.empty() && field.shape.find_first_not_of('\\') == std::string::npos;
    return 0;
}

// A mask of "\\" only takes the value's characters in order and blanks when they run out:
// what the text mask does, without its general work.
StrValue FillPlainText(StrValue value, u16 width) {
    char* out = TempAllocPtr(width, ' ');
    if (out == nullptr) return StrUndefined(OUTOFMEMORY);
    // Copies no more than the width: at width 5 "AB" leaves three blanks behind it and "ABCDEFG"
    // is cut to "ABCDE".
    std::memcpy(out, value.text, value.length < width ? value.length : width);
    return StrValue{out, width};
}

// name{file} and nothing else: letters, digits and "_" inside and before the braces.
bool IsPlainFieldReference(const std::string& e) {
    size_t open = e.find('{');
    // The npos test comes before e.back(), which must not be called on an empty string. The last
    // part requires at least one character between the braces.
    if (open == 0 || open == std::string::npos || e.back() != '}' || open + 2 >= e.size())
        return false;
    for (size_t i = 0; i + 1 < e.size(); ++i) {
        if (i == open) continue;
        char c = e[i];
        bool word =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!word) return false;
    }
    return !(e[0] >= '0' && e[0] <= '9');
}

// Runs once in the life of a LayoutLine, so a resolved reference also serves the repeated runs
// that ReportRun makes with the same document. An expression that does not resolve keeps
// fieldReference false and is evaluated in full at each printing.
void Prepare(LayoutLine& line) {
    if (line.prepared) return;
    line.prepared = true;
    line.preparedExpressions.resize(line.expressions.size());
    for (size_t i = 0; i < line.expressions.size(); ++i) {
        const std::string& e = line.expressions[i];
        if (!IsPlainFieldReference(e)) continue;
        TempScope scope;
        StatusDetailClear();
        FieldRef ref = ResolveFieldRef(View(e));
        // Whatever detail a failed attempt left is dropped, since the full evaluation will report
        // its own failure.
        StatusDetailClear();
        PreparedExpression& p = line.preparedExpressions[i];
        // Testing FieldRefProvider.read here lets ReferenceValue call it without a test.
        p.fieldReference = ref.status == 0 && ref.field != 0 && FieldRefProvider.read;
        p.reference = ref;
    }
}

// A field value: the text to shape, or the status that ends the report.
struct FieldValue {
    StrValue text;
    StatusCode status = 0;
    bool blank = false;  // no expression: blanks of the field's width
};

// The current table's field i, for a record block's empty expression.
FieldValue TableField(const ReportState& state, u16 field, FixedNumber* number, bool* isNumber) {
    FieldValue v;
    if (state.table == 0 || field > DictFile(state.table).fieldCount) {
        v.blank = true;
        return v;
    }
    v.text = FieldRead(state.table, field);
    if (!v.text.defined()) v.text = StrLit("");
    *isNumber = TypeIsNumeric(DictFieldType(state.table, field));
    // Only the totals use the number; the text to be shaped stays as the field was read.
    if (*isNumber) *number = NumFromText(v.text);
    return v;
}

// The value of a prepared field reference, read as evaluating it would read it.
FieldValue ReferenceValue(const FieldRef& ref, FixedNumber* number, bool* isNumber) {
    FieldValue v;
    StatusCode status = FieldRefProvider.read(ref, 1);
    if (status != 0) {
        v.status = status;
        return v;
    }
    // The read leaves its value on top of the temporary stack, so it must be picked up before
    // NumToText is called.
    v.text = TempTop();
    if (FieldTypeIsNumeric(ref.type)) {
        *number = NumFromText(v.text);
        *isNumber = true;
        v.text = NumToText(*number);
    }
    return v;
}

FieldValue Evaluated(const std::string& expression, FixedNumber* number, bool* isNumber) {
    FieldValue v;
    u16 kind = Evaluate(View(expression));
    // Evaluate returns a value kind or a status in the same number, so the statuses are sorted out
    // first. A kind that is neither number nor string prints as empty text.
    if (kind >= 128 || kind == USERCANCELED) {
        v.status = kind;
        return v;
    }
    if (kind == KIND_NUMBER) {
        *number = NumTop();
        *isNumber = true;
        v.text = NumToText(*number);
    } else {
        v.text = kind == KIND_STRING ? TempTop() : StrLit("");
    }
    return v;
}

FieldValue ValueOf(const ReportState& state, const LayoutLine& line, size_t i, FixedNumber* number,
                   bool* isNumber) {
    FieldValue value;
    if (i < line.expressions.size() && !line.expressions[i].empty()) {
        const PreparedExpression& p = line.preparedExpressions[i];
        return p.fieldReference ? ReferenceValue(p.reference, number, isNumber)
                                : Evaluated(line.expressions[i], number, isNumber);
    }
    // In a record block a field without an expression shows the table field at its own position:
    // the third layout field (i = 2) prints table field 3. Outside a block it prints blanks.
    if (state.inBlock) return TableField(state, static_cast<u16>(i + 1), number, isNumber);
    value.blank = true;
    return value;
}

// The field's text and the blank between fields; one write when the two fit a small buffer
// (the device splits and counts them the same either way).
void WriteWithBlank(DeviceHandle& device, StrValue text, bool blank) {
    constexpr u16 kJoined = 256;
    if (!blank) {
        DeviceWrite(device, text);
    } else if (text.length < kJoined) {
        // The length is at most 255 here, which leaves room for the blank in the 256 bytes.
        char joined[kJoined];
        std::memcpy(joined, text.text, text.length);
        joined[text.length] = ' ';
        DeviceWrite(device, StrValue{joined, static_cast<u16>(text.length + 1)});
    } else {
        DeviceWrite(device, text);
        DeviceWrite(device, StrLit(" "));
    }
}

StatusCode PrintField(ReportState& state, LayoutLine& line, size_t i, i16 decimals) {
    TempScope scope;
    LayoutField& field = line.fields[i];
    StatusCode made = FieldShape(field, decimals);
    if (made != 0) return ReportFail(state, made);
    FixedNumber number = 0;
    bool isNumber = false;
    FieldValue value = ValueOf(state, line, i, &number, &isNumber);
    if (value.status != 0) return ReportFail(state, value.status);
    // The number is added before masking, so the totals do not depend on what the mask shows. With
    // a totalBase of 10 the third field (i = 2) goes to element 12; 0 means the line keeps no
    // totals.
    if (isNumber && line.totalBase != 0) {
        u16 element = static_cast<u16>(line.totalBase + i);
        StatusCode added = AddToArrayElement(kTotals, element, number, true);
        if (added != 0) return ReportFail(state, added);
    }
    StrValue shape = View(field.shape);
    StrValue text = value.blank       ? StrRepeat(StrLit(" "), shape.length)
                    : field.plainText ? FillPlainText(value.text, shape.length)
                                      : ApplyMask(shape, value.text, MASK_DISPLAY);
    if (!text.defined()) return ReportFail(state, StrStatus(text));
    WriteWithBlank(state.device, text, i + 1 < line.fields.size());
    return ReportFail(state, state.device.status);
}

}  // namespace

// Only statuses from 128 up are kept, and the first one stays. USERCANCELED is remembered in
// `cancelled` and returned unless such a failure exists; other lower values do not stop the
// report. Passing 0 just asks for the current result.
StatusCode ReportFail(ReportState& state, StatusCode status) {
    if (status == USERCANCELED) state.cancelled = true;
    if (status >= 128 && state.status < 128) state.status = status;
    return state.cancelled && state.status < 128 ? USERCANCELED : state.status;
}

u32 ReportLineRow(ReportState& state, size_t index) {
    const LayoutLine& line = state.document->lines[index];
    const DeviceHandle& d = state.device;
    if (line.conditional || line.follows) return d.line + d.step;
    if (line.marker != MARK_RELATIVE) return line.row;
    i64 row = static_cast<i64>(d.line) + (static_cast<i64>(line.row) - state.previousRow);
    if (d.column == 1) row -= d.step;
    return row < d.line ? d.line : static_cast<u32>(row);
}

StatusCode ReportLine(ReportState& state, size_t index, u32 row) {
    LayoutLine& line = state.document->lines[index];
    if (line.conditional) {
        TempScope scope;
        u16 holds = EvaluateCondition(View(line.condition));
        // From 122 up the result is a status, not a truth value, and the line is not printed. A
        // false condition leaves device and previousRow untouched.
        if (holds >= 122) return ReportFail(state, holds);
        if (holds == 0) return state.status;
    }
    if (row == 0) row = ReportLineRow(state, index);
    DeviceGoto(state.device, row, line.column);
    if (ReportFail(state, state.device.status) != 0) return state.status;
    u16 width = state.device.width;
    // WD holds for this line only. The loop below leaves by break, not return, so that the old
    // width is put back after a failed field too.
    if (line.width > 0) state.device.width = static_cast<u16>(line.width);
    Prepare(line);
    // Read once, so all fields of the line use the same decimals even if one of their expressions
    // changes _DX or _PRECIS.
    i16 decimals = MaskDecimals();
    for (size_t i = 0; i < line.fields.size(); ++i) {
        if (PrintField(state, line, i, decimals) != 0) break;
    }
    state.device.width = width;
    // Conditional and following lines have no row of their own, only 0. Storing that would make a
    // relative row 12 after row 10 move 12 lines instead of 2.
    if (!line.conditional && !line.follows) state.previousRow = line.row;
    return ReportFail(state, 0);
}
