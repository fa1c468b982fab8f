// acceptparse.cpp - reading an Accept text: the ';' separator rule, the field list and its
// parameters, each field specification's parts and options, labels (literals, field
// references with the limits labels, position groups), types, widths and positions.
#include <algorithm>
#include <string>

#include "core/messages.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/dictionary.h"
#include "expr/evaluate.h"
#include "screen/accept_internal.h"
#include "screen/screen_internal.h"

namespace {

// Turns the one-line text of an Accept into field specifications and then into positioned screen
// fields. AcceptParse settles the separator, cuts off the form parameters and has ReadSpec split
// each field into options, parts and label. AcceptFields works on the resulting form: it reads
// types and widths and places labels and fields, writing the label positions back into the form
// for the code that draws them. Parsing reports no status itself; a failed field reference is kept
// in its specification until AcceptFields returns it.
constexpr u16 kLimitsMessage = 80;  // "(Bigger than),(Smaller than),...,(From),(To)  ,..."
// One-based entries of the limits message, in the same numbering as OperatorEntry: ">=" is entry 4
// and "<=" entry 5, so they give the same label text as From and To.
constexpr u16 kLimitFrom = 4, kLimitTo = 5;
constexpr u16 kFileReadOnly = 255;  // a reference to this file makes the field read-only

bool IsQuote(char c) {
    return c == '\'' || c == '"';
}

// Whether the text has the character outside quotes.
bool HasOutside(StrValue text, char ch) {
    return StrFindChar(text, ch, QuoteAware) != kNotFound;
}

// Every ';' outside quotes read as ':'. T
StrValue SemicolonsAsColons(StrValue text) {
    std::string out(text.text, text.length);
    char quote = 0;
    for (char& c : out) {
        // Only the character that opened a quotation closes it, so the other kind of quote may
        // stand inside: A;'x;y' becomes A:'x;y'.
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (IsQuote(c)) {
            quote = c;
        } else if (c == ';') {
            c = ':';
        }
    }
    // The string is local to this function, so its text has to be copied before returning.
    return StrCopy(StrMake(out.data(), static_cast<u32>(out.size())));
}

// The comparison operator that ends a reference: its entry of message 0080, 0 for "=" or
// none, and kNotFound for anything else.
u16 OperatorEntry(StrValue op) {
    static const char* const kOperators[] = {">", "<", "==", ">=", "<=", "<>"};
    if (op.length == 0 || StrEquals(op, StrLit("="))) return 0;
    for (u16 i = 0; i < 6; ++i)
        if (StrEquals(op, StrFromC(kOperators[i]))) return static_cast<u16>(i + 1);
    return kNotFound;
}

// "name{file}" optionally followed by an operator: the reference part and the operator.
bool SplitReference(StrValue part, StrValue* reference, StrValue* op) {
    // A leading quote means a literal label and a leading brace a position group, so neither can
    // begin a reference.
    if (part.length == 0 || IsQuote(part.text[0]) || part.text[0] == '{') return false;
    u16 open = StrFindChar(part, '{', QuoteAware);
    u16 close = StrFindChar(part, '}', QuoteAware);
    if (open == kNotFound || close == kNotFound || close < open) return false;
    *reference = StrMid(part, 0, static_cast<u16>(close + 1));
    *op = StrMid(part, static_cast<u16>(close + 1), static_cast<u16>(part.length - close - 1));
    // NAME{CUST}>= splits into NAME{CUST} and ">=". Other text after the brace makes the part a
    // plain label; the two outputs are then already filled and must be ignored.
    return OperatorEntry(*op) != kNotFound;
}

// A leading "{row,column}" of a label text.
void TakePosition(AcceptSpec& spec) {
    if (spec.label.empty() || spec.label[0] != '{') return;
    size_t close = spec.label.find('}');
    size_t comma = spec.label.find(',');
    // The comma has to lie inside the braces; otherwise the text stays part of the label.
    if (close == std::string::npos || comma == std::string::npos || comma > close) return;
    std::string row = spec.label.substr(1, comma - 1);
    std::string column = spec.label.substr(comma + 1, close - comma - 1);
    spec.labelRow = StrToInt(StrMake(row.data(), static_cast<u32>(row.size())));
    spec.labelColumn = StrToInt(StrMake(column.data(), static_cast<u32>(column.size())));
    // Half a position is of no use: one negative number discards both, and the label is placed
    // automatically. "{3,10}Name:" gives row 3, column 10 and the label "Name:".
    if (spec.labelRow < 0 || spec.labelColumn < 0) spec.labelRow = spec.labelColumn = -1;
    spec.label.erase(0, close + 1);
}

// Part 1: the label text, and the binding of a field reference.
void ReadLabel(AcceptSpec& spec, u16 n) {
    TempScope scope;
    StrValue part = StrTrim(spec.parts[0], TrimBoth);
    StrValue reference, op;
    if (part.length > 0 && IsQuote(part.text[0])) {
        StrValue v = EvaluateString(part);
        if (v.defined()) spec.label.assign(v.text, v.length);
    } else if (SplitReference(part, &reference, &op)) {
        spec.reference = true;
        FieldDef ref = ParseFieldRef(reference);
        spec.status = ref.status;
        spec.file = ref.file;
        spec.fileField = ref.field;
        // The status waits in the specification, and AcceptFields returns it before it uses the
        // field.
        if (ref.status != 0) return;
        StrValue name = DictFieldName(ref.file, ref.field);
        spec.label.assign(name.text, name.length);
        u16 entry = OperatorEntry(op);
        // Without an operator the first two fields are taken as a range and labelled From and To;
        // an explicit "=" gives entry 0 and so no limit text.
        if (op.length == 0) entry = n == 1 ? kLimitFrom : n == 2 ? kLimitTo : 0;
        if (entry != 0) {
            StrValue limit = ListField(MessageCode(kLimitsMessage), ',', entry);
            spec.label.append(limit.text, limit.length);
        }
        spec.label += ':';
        // Leaves before TakePosition, since a label made from a field name has no position group
        // to take.
        return;
    } else {
        spec.label.assign(part.text, part.length);
    }
    TakePosition(spec);
}

// "/ROW" and "/COL": one separator character and a number each; from the first of them on,
// the text no longer belongs to the field's label, type, target or initial value.
StrValue TakeOptions(StrValue text, AcceptSpec& spec) {
    u16 row = StrFind(text, StrLit("/ROW"), QuoteAware);
    u16 col = StrFind(text, StrLit("/COL"), QuoteAware);
    // Picks the option that comes first; this relies on kNotFound being larger than any real
    // offset.
    u16 first = std::min(row, col);
    if (first == kNotFound) return text;
    auto number = [&text](u16 at) {
        // In "/ROW=12" the number starts 5 characters on. An option with nothing behind it gives
        // -1, the same as no option.
        u32 from = static_cast<u32>(at) + 5;  // the option, then its separator
        if (from >= text.length) return static_cast<i16>(-1);
        return StrToInt(StrMid(text, static_cast<i32>(from), static_cast<u16>(text.length - from)));
    };
    if (row != kNotFound) spec.row = number(row);
    if (col != kNotFound) spec.column = number(col);
    return StrMid(text, 0, first);
}

AcceptSpec ReadSpec(StrValue text, u16 n) {
    AcceptSpec spec;
    // Options come off before the parts are counted, or they would end up in the last part.
    StrValue body = TakeOptions(text, spec);
    spec.partCount = ListFieldCount(body, ':');
    for (u16 i = 0; i < 5 && i < spec.partCount; ++i) spec.parts[i] = ListField(body, ':', i + 1);
    ReadLabel(spec, n);
    return spec;
}

// Part 2 (or the dictionary for a lone reference): type letter, widths and edit mode.
StatusCode ReadType(const AcceptSpec& spec, u16 n, ScreenField& f) {
    f.editMode = n;
    f.file = static_cast<u8>(spec.reference ? spec.file : 0);
    f.fileField = spec.reference ? spec.fileField : 0;
    u16 width = 0;
    // A field with one part has no type of its own, so it must be a reference whose type and width
    // the dictionary supplies.
    if (spec.partCount == 1) {
        if (!spec.reference) return StatusMessage(SINTAXERROR, spec.parts[0], false);
        f.type = DictFieldType(spec.file, spec.fileField);
        width = DictFieldWidth(spec.file, spec.fileField);
        if (spec.file == kFileReadOnly) f.editMode = EDITMODE_READONLY;
    } else if (spec.partCount <= 5) {
        TempScope scope;
        StrValue type = EvaluateString(spec.parts[1]);
        if (!type.defined()) return StrStatus(type);
        type = StrTrim(type, TrimBoth);
        if (type.length == 0) return StatusMessage(SINTAXERROR, spec.parts[1], false);
        f.type = static_cast<char>(type.text[0] >= 'a' && type.text[0] <= 'z' ? type.text[0] - 32
                                                                              : type.text[0]);
        // "A12" gives type A and width 12; a missing or negative number gives width 0.
        i16 w = StrToInt(StrMid(type, 1, static_cast<u16>(type.length - 1)));
        width = w > 0 ? static_cast<u16>(w) : 0;
        // For type V the number is not a width but is passed to ScreenVariableType, whose type and
        // width replace it when the call succeeds.
        if (f.type == 'V' && !WordTest(SV_COMPAT, kCompatNoVariableType)) {
            char real = 0;
            u16 realWidth = 0;
            if (ScreenVariableType(width, &real, &realWidth)) f.type = real, width = realWidth;
        }
    }
    f.editWidth = f.displayWidth = width;
    // Types D and F store at most 8 while the edit width stays as given: F12 is edited in 12 and
    // stored in 8, F6 stores 6.
    f.storageWidth = (f.type == 'D' || f.type == 'F') && width > 8 ? 8 : width;
    return 0;
}

}  // namespace

AcceptForm AcceptParse(StrValue text) {
    AcceptForm form;
    form.text = text.defined() ? text : StrLit("");
    // A single ':' outside quotes keeps every ';' as an ordinary character. The converted text is
    // left in the caller's scope, because the parts of the form point into it.
    if (!HasOutside(form.text, ':') && HasOutside(form.text, ';'))
        form.text = SemicolonsAsColons(form.text);
    // The first " /" outside quotes starts the form parameters, so a field's /ROW or /COL must
    // follow without a blank before it.
    u16 slash = StrFind(form.text, StrLit(" /"), QuoteAware);
    form.fields = slash == kNotFound ? form.text : StrMid(form.text, 0, slash);
    form.params = slash == kNotFound ? StrLit("")
                                     : StrMid(form.text, static_cast<i32>(slash) + 2,
                                              static_cast<u16>(form.text.length - slash - 2));
    u16 count = ListFieldCount(form.fields, ',');
    for (u16 n = 1; n <= count; ++n)
        form.specs.push_back(ReadSpec(ListField(form.fields, ',', n), n));
    return form;
}

StatusCode AcceptFields(AcceptForm& form, std::vector<ScreenField>* out) {
    // Measured before the loop below, which fills in the missing label rows and would hide which
    // labels had no position. Starting at 1 keeps automatically placed fields off column 0.
    size_t longest = 1;
    for (const AcceptSpec& spec : form.specs)
        if (spec.labelRow < 0) longest = std::max(longest, spec.label.size());
    u16 n = 0;
    for (AcceptSpec& spec : form.specs) {
        ++n;
        if (spec.status != 0) return spec.status;
        ScreenField f;
        StatusCode status = ReadType(spec, n, f);
        if (status != 0) return status;
        if (spec.labelRow >= 0) {
            f.row = static_cast<u16>(spec.labelRow);
            // The field follows its label directly: "Name:" at column 10 puts the field at column
            // 15.
            f.column = static_cast<u16>(spec.labelColumn + static_cast<i32>(spec.label.size()));
        } else {
            f.row = n;
            f.column = static_cast<u16>(longest);
            spec.labelRow = static_cast<i16>(n);
            // Labels end where the common field column begins: with a longest label of 8, "City:"
            // starts at column 3 and its field at 8.
            spec.labelColumn = static_cast<i16>(longest - spec.label.size());
        }
        // These options move the field alone; its label stays where it was placed.
        if (spec.row >= 0) f.row = static_cast<u16>(spec.row);
        if (spec.column >= 0) f.column = static_cast<u16>(spec.column);
        out->push_back(f);
    }
    return 0;
}

std::string AcceptScreenName(const AcceptForm& form) {
    constexpr size_t kNameLength = 8;
    size_t count = std::max<size_t>(form.specs.size(), 1);
    // Each label gives an equal share of the 8 characters: three labels give 2 each, ten give 1
    // each until the name is full. Counting at least one label avoids a division by zero.
    size_t k = std::max<size_t>(kNameLength / count, 1);
    std::string name;
    for (const AcceptSpec& spec : form.specs) {
        if (name.size() >= kNameLength) break;
        name += spec.label.substr(0, std::min(k, kNameLength - name.size()));
    }
    return name;
}

StrValue AcceptTargetText(const AcceptSpec& spec) {
    // Trimming first lets a target of blanks count as empty.
    StrValue target = StrTrim(spec.parts[2], TrimBoth);
    return target.length > 0 ? target : StrTrim(spec.parts[0], TrimBoth);
}

StrValue AcceptRememberedValue(u16 n) {
    TempScope scope;
    // AcceptWinSelect has to run before this is asked, since it empties the list when the Accept
    // text differs from the previous one.
    StrValue values = AreaGet(AREA_SYSTEM, SYS_ACCEPT_VALUES);
    return scope.Return(StrCopy(StrUnquote(ListField(values, ',', n))));
}
