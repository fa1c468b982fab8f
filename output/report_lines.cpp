// report_lines.cpp - printing one layout line: its row (absolute, relative or conditional),
// the fields evaluated, added into the totals, shaped by their masks and written.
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

constexpr StrValue kTotals = StrLit("_#(");

StrValue View(const std::string& s) {
    return StrMake(s.data(), static_cast<u32>(s.size()));
}

// The decimals a ",." without digits after it receives: _DX when set, else _PRECIS.
std::string WithDecimals(const std::string& mask) {
    size_t at = mask.find(",.");
    if (at == std::string::npos || at == 0) return mask;
    size_t after = at + 2;
    if (after < mask.size() && mask[after] >= '0' && mask[after] <= '9') return mask;
    i16 dx = WordGet(SV_DX);
    i16 decimals = dx != 0 ? dx : WordGet(SV_PRECIS);
    return mask.substr(0, after) + std::to_string(decimals < 0 ? 0 : decimals) + mask.substr(after);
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
    if (*isNumber) *number = NumFromText(v.text);
    return v;
}

FieldValue Evaluated(const std::string& expression, FixedNumber* number, bool* isNumber) {
    FieldValue v;
    u16 kind = Evaluate(View(expression));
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

StatusCode PrintField(ReportState& state, const LayoutLine& line, size_t i, i16 totalBase) {
    TempScope scope;
    std::string mask = WithDecimals(line.fields[i].mask);
    StrValue shape = MaskFromSpec(View(mask));
    if (!shape.defined()) return ReportFail(state, StrStatus(shape));
    const std::string empty;
    const std::string& expression = i < line.expressions.size() ? line.expressions[i] : empty;
    FixedNumber number = 0;
    bool isNumber = false;
    FieldValue value;
    if (!expression.empty())
        value = Evaluated(expression, &number, &isNumber);
    else if (state.inBlock)
        value = TableField(state, static_cast<u16>(i + 1), &number, &isNumber);
    else
        value.blank = true;
    if (value.status != 0) return ReportFail(state, value.status);
    if (isNumber && totalBase != 0) {
        StatusCode added =
            AddToArrayElement(kTotals, static_cast<u16>(totalBase + i), number, true);
        if (added != 0) return ReportFail(state, added);
    }
    StrValue text = value.blank ? StrRepeat(StrLit(" "), shape.length)
                                : ApplyMask(shape, value.text, MASK_DISPLAY);
    if (!text.defined()) return ReportFail(state, StrStatus(text));
    DeviceWrite(state.device, text);
    if (i + 1 < line.fields.size()) DeviceWrite(state.device, StrLit(" "));
    return ReportFail(state, state.device.status);
}

i16 NumberOption(const LayoutLine& line, u16 number) {
    TempScope scope;
    return StrToInt(LineOption(line, number));
}

}  // namespace

StatusCode ReportFail(ReportState& state, StatusCode status) {
    if (status == USERCANCELED) state.cancelled = true;
    if (status >= 128 && state.status < 128) state.status = status;
    return state.cancelled && state.status < 128 ? USERCANCELED : state.status;
}

u16 ReportLineRow(ReportState& state, size_t index) {
    const LayoutLine& line = state.document->lines[index];
    const DeviceHandle& d = state.device;
    if (line.conditional || line.follows) return static_cast<u16>(d.line + d.step);
    if (line.marker != MARK_RELATIVE) return line.row;
    i32 row = d.line + (static_cast<i32>(line.row) - state.previousRow);
    if (d.column == 1) row -= d.step;
    return static_cast<u16>(row < d.line ? d.line : row);
}

StatusCode ReportLine(ReportState& state, size_t index, u16 row) {
    const LayoutLine& line = state.document->lines[index];
    if (line.conditional) {
        TempScope scope;
        u16 holds = EvaluateCondition(View(line.condition));
        if (holds >= 122) return ReportFail(state, holds);
        if (holds == 0) return state.status;
    }
    if (row == 0) row = ReportLineRow(state, index);
    DeviceGoto(state.device, row, line.column);
    if (ReportFail(state, state.device.status) != 0) return state.status;
    u16 width = state.device.width;
    i16 lineWidth = NumberOption(line, 81);
    if (lineWidth > 0) state.device.width = static_cast<u16>(lineWidth);
    i16 totalBase = NumberOption(line, 77);
    for (size_t i = 0; i < line.fields.size(); ++i) {
        if (PrintField(state, line, i, totalBase) != 0) break;
    }
    state.device.width = width;
    if (!line.conditional && !line.follows) state.previousRow = line.row;
    return ReportFail(state, 0);
}
