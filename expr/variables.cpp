// variables.cpp - reading and assigning integer, fixed-point and string variables, with the
// screen-field provider asked first for names beginning with "_".
#include <cstring>

#include "core/registers.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/numbers.h"
#include "expr/providers.h"
#include "expr/vars_internal.h"
#include "formats/types.h"

namespace {

i16 StoredWord(u16 n) {
    const void* p = RegisterGet(REG_WORDS, n);
    // A variable can have its name in the list before a value is stored, so a missing entry reads
    // as 0.
    if (p == nullptr) return 0;
    i16 w;
    // Copying the bytes avoids assuming that the register's memory is aligned for the type.
    std::memcpy(&w, p, 2);
    return w;
}

FixedNumber StoredFixed(u16 n) {
    const void* p = RegisterGet(REG_FIXED, n);
    if (p == nullptr) return 0;
    FixedNumber v;
    std::memcpy(&v, p, 8);
    return v;
}

// A read through the provider: its raw text converted to the name's kind.
StatusCode ProviderRead(StrValue name, VarKind kind) {
    // The mark is taken before the provider runs, so that whatever it leaves on the temporary
    // stack can be dropped on failure or after conversion.
    TempMarkT mark = TempMark();
    StatusCode status = ScreenFieldHook(name, FIELDVAR_READ, StrValue{"", 0});
    if (status != 0) {
        TempRelease(mark);
        return status;
    }
    StrValue raw = TempTop();
    // A string is itself the result, so it is handed back through TempReturn instead of being
    // released with the rest.
    if (kind == VAR_STRING) return TempReturn(mark, raw).defined() ? 0 : OUTOFMEMORY;
    // The conversion must come before TempRelease, because raw is a view of the stack entry being
    // released. The number is pushed only afterwards, so it remains as the result.
    FixedNumber n = kind == VAR_INTEGER ? NumFromInt(StrToInt(raw)) : NumFromText(raw);
    TempRelease(mark);
    return NumPush(n);
}

// An assignment through the provider: the value offered to it as text.
StatusCode ProviderAssign(StrValue name, VarKind kind) {
    TempScope scope;
    StrValue value = TempTop();
    // Numbers lie on the stack as binary entries, while the provider takes text. A string value is
    // passed on unchanged.
    if (kind != VAR_STRING) value = NumToText(NumOfEntry(value));
    if (!value.defined()) return OUTOFMEMORY;
    return ScreenFieldHook(name, FIELDVAR_ASSIGN, value);
}

StatusCode PushStored(VarKind kind, StrValue name) {
    u16 n = NameFind(kind, name);
    switch (kind) {
        case VAR_INTEGER:
            // An unknown name pushes 0 and is not added to the list, so reading never creates a
            // scalar variable.
            return NumPush(n == kNotFound ? 0 : NumFromInt(StoredWord(n)));
        case VAR_FIXED:
            return NumPush(n == kNotFound ? 0 : StoredFixed(n));
        case VAR_STRING: {
            // Special names are tried before the stored value, so ".lf$" gives its fixed text even
            // if a variable of that name exists.
            StrValue special = SpecialString(name);
            if (special.defined()) return TempPush(special);
            if (n == kNotFound) return TempPush(StrValue{"", 0});
            return TempPush(AreaGet(AREA_STRVARS, n));
        }
        default:
            return SINTAXERROR;
    }
}

StatusCode Store(VarKind kind, u16 n, StrValue value) {
    switch (kind) {
        case VAR_INTEGER: {
            i16 w = NumToInt(NumOfEntry(value));
            return RegisterSet(REG_WORDS, n, &w, 2) != nullptr ? 0 : STRUCTMEMERROR;
        }
        case VAR_FIXED: {
            FixedNumber v = NumOfEntry(value);
            return RegisterSet(REG_FIXED, n, &v, 8) != nullptr ? 0 : STRUCTMEMERROR;
        }
        case VAR_STRING:
            return AreaSet(AREA_STRVARS, n, value);
        default:
            return SINTAXERROR;
    }
}

}  // namespace

StatusCode ReadVariable(StrValue name) {
    VarKind kind = VariableKind(name);
    // Array names are refused here; elements are read through ReadArrayElement, which needs the
    // subscripts.
    if (kind != VAR_INTEGER && kind != VAR_FIXED && kind != VAR_STRING) return SINTAXERROR;
    if (ScreenFieldHook && name.length > 0 && name.text[0] == '_') {
        StatusCode status = ProviderRead(name, kind);
        // BADINPUTDATA is the one answer that passes the name on to the stored variables. Success
        // and every other status end the read here.
        if (status != BADINPUTDATA) return status;
    }
    return PushStored(kind, name);
}

StatusCode AssignVariable(StrValue name) {
    VarKind kind = VariableKind(name);
    StatusCode status = 0;
    // The length is tested before the first character is looked at. Array names skip the provider
    // and are refused by the kind check below.
    if (ScreenFieldHook && name.defined() && name.length > 0 && name.text[0] == '_' &&
        kind != VAR_NONE && kind != VAR_ARRAY) {
        status = ProviderAssign(name, kind);
        if (status != BADINPUTDATA) return RaiseStatus(1, EC_VARNMASSIGN, status, status);
    }
    if (kind != VAR_INTEGER && kind != VAR_FIXED && kind != VAR_STRING) {
        status = SINTAXERROR;
    } else {
        // The variable is created first because Store needs its number. The value is only looked
        // at on the stack top, not popped, so the caller must have pushed it in the form the kind
        // expects.
        u16 n = CreateVariable(name);
        status = n == kNotFound ? VARNAMEERROR : Store(kind, n, TempTop());
    }
    return RaiseStatus(1, EC_VARNMASSIGN, status, status);
}

StatusCode AssignInteger(StrValue name, i32 value) {
    TempScope scope;
    // AssignVariable takes its value from the stack top, so the integer is pushed as a fixed-point
    // number first; names beginning with "_" still reach the provider.
    StatusCode s = NumPush(NumFromInt(value));
    return s != 0 ? s : AssignVariable(name);
}

// A string name receives the text as given: converting it to a number first would lose
// what was typed.
StatusCode AssignByName(StrValue name, StrValue valueText, bool raw) {
    TempScope scope;
    if (!valueText.defined()) valueText = StrValue{"", 0};
    VarKind kind = VariableKind(name);
    if (kind == VAR_NONE) return TYPEMISMATCH;
    ExprToken element;
    if (kind == VAR_ARRAY) {
        // The subscript text is opened before the value is pushed. Opening may leave a prepared
        // text on the temporary stack, and the value has to be on top when the assignment runs.
        ExprToken t = OpenExpression(name);
        if (t.status != 0) return static_cast<StatusCode>(t.status);
        element = NextToken(t);
        if (!(element.cls & CLASS_ARRAY)) return TYPEMISMATCH;
    }
    // For an array the element kind decides, not the name's own kind, whether the text is parsed
    // as a number.
    bool numeric = kind == VAR_INTEGER || kind == VAR_FIXED ||
                   (kind == VAR_ARRAY && ArrayElementKind(name) != VAR_STRING);
    StatusCode s = 0;
    if (numeric) {
        // Raw only skips the normalising; the text must still parse as a number, and a failure
        // returns before anything is assigned.
        StrValue text = raw ? valueText : NormalizeNumber(valueText);
        FixedNumber n = 0;
        s = NumParse(text, &n);
        if (s == 0) s = NumPush(n);
    } else {
        s = TempPush(valueText);
    }
    if (s != 0) return s;
    if (kind != VAR_ARRAY) return AssignVariable(name);
    // The extra character takes in the "(", which marks a name as an array: for A(3) operandLength
    // is 1 and arrayName becomes "A(". The subscripts travel separately in element.
    StrValue arrayName{element.text + element.start, static_cast<u16>(element.operandLength + 1)};
    return AssignArrayElement(arrayName, element, numeric ? KIND_NUMBER : KIND_STRING);
}

i16 IntegerVariable(StrValue name) {
    u16 n = NameFind(VAR_INTEGER, name);
    return n == kNotFound ? 0 : StoredWord(n);
}

FixedNumber FixedVariable(StrValue name) {
    u16 n = NameFind(VAR_FIXED, name);
    return n == kNotFound ? 0 : StoredFixed(n);
}

StrValue StringVariable(StrValue name) {
    // Only the stored list is searched, so special names such as ".lf$" are not resolved here as
    // they are in ReadVariable.
    u16 n = NameFind(VAR_STRING, name);
    return n == kNotFound ? StrValue{"", 0} : AreaGet(AREA_STRVARS, n);
}
