// values.cpp - field values: the raw values of the buffers, a field's value read from its file
// or its ASSIGN$ expression, and storing a value with its display form, control, file record
// and dependent fields.
#include <cstring>
#include <string>

#include "core/messages.h"
#include "core/status.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "expr/evaluate.h"
#include "formats/types.h"
#include "screen/screen_internal.h"
#include "screen/screenset.h"

namespace {

constexpr u16 kBadFieldMessage = 17;  // "Bad params for screen field %s\r\n (%s)"

char ValueType(const ScreenField& f) {
    return f.type == 'P' ? 'A' : f.type;  // a password is text
}

// The catalogue text with its "%s" placeholders filled in order. T
StrValue Fill(StrValue pattern, StrValue a, StrValue b) {
    std::string out;
    const StrValue args[2] = {a, b};
    u16 next = 0;
    for (u16 i = 0; i < pattern.length; ++i) {
        if (pattern.text[i] == '%' && i + 1 < pattern.length && pattern.text[i + 1] == 's') {
            // Placeholders after the second, and those whose argument is undefined, are filled
            // with nothing.
            StrValue v = next < 2 && args[next].defined() ? args[next] : StrLit("");
            out.append(v.text, v.length);
            ++next, ++i;
        } else {
            out += pattern.text[i];
        }
    }
    if (out.size() > 0xffff) out.resize(0xffff);
    return StrCopy(StrMake(out.data(), static_cast<u32>(out.size())));
}

void NoteBadValue(u16 n, StrValue what) {
    TempScope scope;
    StrValue text = Fill(MessageCode(kBadFieldMessage), StrFromInt(static_cast<i16>(n)), what);
    StatusMessage(0, text, true);
}

// The value of the field's file field in the file's current record, fitted to the field. T
StrValue FileValue(const ScreenField& f) {
    TempScope scope;
    StrValue v = FieldRead(f.file, f.fileField);
    if (!v.defined()) return scope.Return(v);
    return scope.Return(FitToWidth(ValueType(f), v, f.storageWidth));
}

// Has to agree with the test of the same name in screenset.cpp: that one chooses the class of the
// control, this one decides whether a check state is sent to it.
bool IsCheckBox(const ScreenField& f) {
    return f.type == 'L' && WordTest(SV_AUXSTAT, AUXSTAT_CHECKBOXES);
}

// Writes `stored` into the field's place in a buffer, padded or cut to its storage width;
// true when the bytes changed.
bool StoreInto(char* buffer, const ScreenField& f, StrValue stored) {
    if (buffer == nullptr || f.storageWidth == 0) return false;
    // With a storage width of 5, "12" is stored as "12" and three blanks, and "1234567" as
    // "12345".
    std::string padded(stored.text,
                       stored.length < f.storageWidth ? stored.length : f.storageWidth);
    padded.resize(f.storageWidth, ' ');
    char* at = buffer + f.valueOffset;
    // The comparison is made on the padded bytes, so values that differ only in trailing blanks
    // count as unchanged.
    if (std::memcmp(at, padded.data(), f.storageWidth) == 0) return false;
    std::memcpy(at, padded.data(), f.storageWidth);
    return true;
}

}  // namespace

// The caller gets a copy, so changing it does not change the definition. A bad number is reported
// in the status of the returned record.
ScreenField ScreenGetField(u16 n) {
    ScreenField* f = CurrentField(n);
    if (f != nullptr) return *f;
    ScreenField bad;
    bad.status = BadFieldStatus();
    return bad;
}

StrValue ScreenFieldName(u16 n) {
    ScreenDefinition* def = ScreenCurrentDefinition();
    ScreenField* f = CurrentField(n);
    return def != nullptr && f != nullptr ? DefText(*def, f->name) : StrLit("");
}

// Returns 0 when no field has the name, which is free because fields count from 1. Of several
// fields with the same name the lowest number wins.
u16 ScreenFieldByName(StrValue name) {
    ScreenDefinition* def = ScreenCurrentDefinition();
    if (def == nullptr || !name.defined() || name.length == 0) return 0;
    for (u16 n = 1; n <= def->fieldCount; ++n)
        if (StrEquals(DefText(*def, def->fields[n - 1].name), name)) return n;
    return 0;
}

StrValue ScreenFieldList(StrValue names) {
    TempScope scope;
    std::string list;
    u16 count = ListFieldCount(names, ',');
    for (u16 i = 1; i <= count; ++i) {
        u16 n = ScreenFieldByName(StrTrim(ListField(names, ',', i), TrimBoth));
        // Unknown names are left out, so the result can be shorter than the input and its
        // positions need not match. With A as field 1 and B as field 3, "A, X, B" gives "1,3" when
        // X is unknown.
        if (n == 0) continue;
        if (!list.empty()) list += ',';
        list += std::to_string(n);
    }
    return scope.Return(StrCopy(StrMake(list.data(), static_cast<u32>(list.size()))));
}

StrValue ScreenRawValue(u16 n, u16 buffer) {
    ScreenDefinition* def = ScreenCurrentDefinition();
    ScreenInstance* inst = ScreenCurrentInstance();
    ScreenField* f = CurrentField(n);
    if (f == nullptr) return StrUndefined(BadFieldStatus());
    if (inst == nullptr || def == nullptr) return StrUndefined(SCREENSTRUCTERR);
    if (f->storageWidth == 0) return StrLit("");
    const char* base =
        BufferOf(*inst, *def, buffer == BUFFER_PREVIOUS ? BUF_PREVIOUS : BUF_CURRENT);
    if (base == nullptr) return StrUndefined(SCREENSTRUCTERR);
    // The result points into the instance's buffer and shows later changes to it. It covers the
    // whole storage width, padding included; callers that keep it take a copy, as ScreenGetValue
    // does.
    return StrValue{base + f->valueOffset, f->storageWidth};
}

StrValue ScreenGetValue(u16 mode, u16 n) {
    TempScope scope;
    ScreenDefinition* def = ScreenCurrentDefinition();
    ScreenField* f = CurrentField(n);
    if (f == nullptr || def == nullptr) return scope.Return(StrUndefined(BadFieldStatus()));
    // VALUE_RAW has to be the whole mode, while VALUE_PREVIOUS is tested as a bit and may be
    // combined with others. Both return before any file or expression is consulted.
    if (mode == VALUE_RAW) return scope.Return(StrCopy(ScreenRawValue(n, BUFFER_CURRENT)));
    if (mode & VALUE_PREVIOUS) return scope.Return(StrCopy(ScreenRawValue(n, BUFFER_PREVIOUS)));
    StrValue v;
    StrValue source;
    u16 current = DatCurrent();
    // The sources are tried in a fixed order: the record of the current file, the ASSIGN$
    // expression, the record of another file, and last the buffer. The first two need their bit in
    // both the mode and the field's flags; the third needs only a mode without VALUE_KEEP_TEXT.
    if ((mode & f->flags & FIELD_FILE) && f->file == current) {
        v = FileValue(*f);
    } else if (mode & f->flags & FIELD_ASSIGN) {
        source = DefText(*def, f->assign);
        StrValue expression = SubstituteExpressions(source, 0, StrLit(""));
        // A failed substitution is passed on undefined, with its own status, and is not evaluated.
        v = expression.defined() ? EvaluateString(expression) : expression;
    } else if (!(mode & VALUE_KEEP_TEXT) && f->file != 0 && f->file != current) {
        v = FileValue(*f);
    } else {
        v = StrCopy(ScreenRawValue(n, BUFFER_CURRENT));
    }
    // The failure is shown here and also returned, so the caller still has to test the value.
    if (!v.defined()) NoteBadValue(n, source);
    return scope.Return(v);
}

StatusCode ScreenPutValue(u16 mode, u16 n, StrValue text) {
    TempScope scope;
    ScreenDefinition* def = ScreenCurrentDefinition();
    ScreenInstance* inst = ScreenCurrentInstance();
    ScreenField* f = CurrentField(n);
    if (f == nullptr || def == nullptr) return BadFieldStatus();
    if (f->status != 0) return f->status;
    if (!text.defined()) return StrStatus(text);
    // A number too large for the field is refused rather than shown without its first digits.
    if (TypeIsNumeric(f->type) &&
        !FitToWidth(f->type, StrTrim(text, TrimBoth), f->storageWidth).defined())
        return DATAOUTBOUND;
    StrValue display = StrLit(""), stored = text;
    // When both the mode and the field carry VALUE_KEEP_TEXT, the text is stored without
    // conversion and the control is given an empty text.
    if (!(mode & f->flags & VALUE_KEEP_TEXT)) {
        display = DisplayForm(ValueType(*f), text, f->editWidth);
        if (!display.defined()) return StrStatus(display);
        // The stored form is made from the display form, not from the text passed in, so the
        // buffer holds what reading the control back would give.
        stored = StorageForm(ValueType(*f), display, f->storageWidth);
        if (!stored.defined()) return StrStatus(stored);
    }
    if (f->type != 'F') display = StrTrim(display, TrimTrailing);
    u16 controlFlags = 0;
    if (IsCheckBox(*f))
        controlFlags = FIELDWRITE_CHECK |
                       (stored.length > 0 && stored.text[0] == '1' ? FIELDWRITE_CHECKED : 0);
    // The control is written before the test for a change, so it shows the normal form even when
    // the stored value is the same.
    if (f->editMode != EDITMODE_HIDDEN) FieldControlWrite(n, display, controlFlags);
    if (inst == nullptr) return 0;
    char* values = BufferOf(*inst, *def, BUF_CURRENT);
    bool changed = StoreInto(values, *f, stored);
    // Without VALUE_FORCE an unchanged value ends here: no record is written and no dependent
    // field is recomputed.
    if (!changed && !(mode & VALUE_FORCE)) return 0;
    StatusCode status = 0;
    // A failed write to the file skips the dependent fields, but the buffer and the control
    // already hold the new value.
    if (mode & f->flags & VALUE_TO_FILE) status = FieldPut(f->file, f->fileField, stored);
    if (status == 0 && (mode & f->flags & (VALUE_PERFORM | VALUE_DEPENDENTS)))
        status = ScreenDependents(mode, n);
    return status;
}

StatusCode ScreenRefreshAll(u16 mode) {
    ScreenDefinition* def = ScreenCurrentDefinition();
    for (u16 n = 1; def != nullptr && n <= def->fieldCount; ++n) {
        TempScope scope;
        StrValue v = ScreenGetValue(mode, n);
        // The first field that fails ends the refresh with its status; the fields before it keep
        // their new values.
        StatusCode status = v.defined() ? ScreenPutValue(mode, n, v) : StrStatus(v);
        if (status != 0) return status;
        // Storing a value can recompute other fields, so the definition is fetched again before
        // the loop uses its field count.
        def = ScreenCurrentDefinition();
    }
    return 0;
}
