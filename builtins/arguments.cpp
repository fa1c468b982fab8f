// arguments.cpp - fetching the arguments of a built-in call from the argument area, with the
// absent-argument marker, defaults and kinds.
#include "builtins/arguments.h"

#include "core/status_codes.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "proc/arguments.h"

namespace {

// The slot of argument `position`, or kNotFound beyond those evaluated.
u16 SlotOf(const BuiltinCall& c, u16 position) {
    // Positions count from 1, so with base 5 argument 2 is in slot 6.
    if (position == 0 || position > c.count) return kNotFound;
    return static_cast<u16>(c.base + position - 1);
}

}  // namespace

StatusCode ArgumentCount(const BuiltinCall& c, u16 min, u16 max) {
    return c.count < min || c.count > max ? SINTAXERROR : 0;
}

bool ArgumentGiven(const BuiltinCall& c, u16 position) {
    u16 slot = SlotOf(c, position);
    return slot != kNotFound && !ArgAreaIsAbsent(slot);
}

// The default is stored first, so an absent argument succeeds with it and a type mismatch leaves
// it in *out.
StatusCode NumberArgument(const BuiltinCall& c, u16 position, FixedNumber def, FixedNumber* out) {
    *out = def;
    u16 slot = SlotOf(c, position);
    if (slot == kNotFound || ArgAreaIsAbsent(slot)) return 0;
    if (ArgAreaKind(slot) != KIND_NUMBER) return TYPEMISMATCH;
    *out = ArgAreaNumber(slot);
    return 0;
}

StatusCode IntegerArgument(const BuiltinCall& c, u16 position, i32 def, i32* out) {
    *out = def;
    u16 slot = SlotOf(c, position);
    if (slot == kNotFound || ArgAreaIsAbsent(slot)) return 0;
    if (ArgAreaKind(slot) != KIND_NUMBER) return TYPEMISMATCH;
    *out = NumToInt32(ArgAreaNumber(slot));
    return 0;
}

// Unlike the numeric fetches, this has no absent test: the default serves only positions beyond
// the count, and an argument left empty fails the kind check.
StatusCode StringArgument(const BuiltinCall& c, u16 position, StrValue def, StrValue* out) {
    *out = def;
    u16 slot = SlotOf(c, position);
    if (slot == kNotFound) return 0;
    if (ArgAreaKind(slot) != KIND_STRING) return TYPEMISMATCH;  // the marker included
    // Copied into a local first, so *out keeps the default when the copy fails.
    StrValue copy = StrCopy(ArgAreaValue(slot));
    if (!copy.defined()) return OUTOFMEMORY;
    *out = copy;
    return 0;
}

// Fills both number and text whichever kind was passed, so callers can branch on kind and use
// either. The two absent cases differ: a position beyond the count is a string, one left empty is
// a number, which sends FnAccumulator down its index path.
StatusCode AnyArgument(const BuiltinCall& c, u16 position, StrValue def, AnyValue* out) {
    *out = AnyValue{};
    u16 slot = SlotOf(c, position);
    if (slot == kNotFound) {
        out->kind = KIND_STRING;
        out->text = def;
        out->number = NumFromText(def);
        out->absent = true;
        return 0;
    }
    if (ArgAreaIsAbsent(slot)) {
        out->kind = KIND_NUMBER;
        out->number = NumFromText(def);
        // An empty default is replaced by the text of its number, so text and number agree.
        out->text = def.length != 0 ? def : NumToText(out->number);
        out->absent = true;
        return out->text.defined() ? 0 : OUTOFMEMORY;
    }
    out->kind = ArgAreaKind(slot);
    if (out->kind == KIND_NUMBER) {
        out->number = ArgAreaNumber(slot);
        out->text = NumToText(out->number);
    } else {
        out->text = StrCopy(ArgAreaValue(slot));
        out->number = NumFromText(out->text);
    }
    // Either conversion above may fail to produce a text; this one test covers both.
    return out->text.defined() ? 0 : OUTOFMEMORY;
}
