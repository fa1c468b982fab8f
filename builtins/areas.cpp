// areas.cpp - the accumulator array (_#), the string area slots (_$), the environment values
// (ENVRON$) and text macros (MACRO$).
#include "builtins/library.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/evaluate.h"
#include "expr/variables.h"

namespace {

constexpr StrValue kAccumulator{"_#(", 3};
constexpr u16 kFirstStack = 30;
constexpr u16 kMacroKeyFlags = 1 + 4 + 16;

// Element index of the accumulator array, read as an operand A(i) does.
StatusCode ReadAccumulator(i32 index) {
    // The check comes before the cast to i16; without it an index of 65536 would wrap to 0 and
    // read a valid element.
    if (index < -32768 || index > 32767) return DATAOUTBOUND;
    i16 subscript = static_cast<i16>(index);
    return ReadArrayIndexes(kAccumulator, &subscript, 1);
}

// _#('CLS'; b; c): elements c up to (not including) b, or to the end, set to 0.
StatusCode ClearAccumulator(i32 end, i32 start) {
    u32 count = ArrayElementCount(kAccumulator);
    if (count == 0) return PushInteger(0);
    // An end of zero or less, or past the array, means the whole array, and a negative start means
    // 0. With b = 5 and c = 2 elements 2, 3 and 4 are cleared; a start at or past the end clears
    // nothing.
    u32 last = end <= 0 || static_cast<u32>(end) > count ? count : static_cast<u32>(end);
    for (u32 i = start < 0 ? 0 : static_cast<u32>(start); i < last; ++i)
        AddToArrayElement(kAccumulator, static_cast<u16>(i), 0, false);
    return PushInteger(0);
}

// Position (from 0) of a name in the comma list _ACUMX$, kNotFound when absent.
u16 AccumulatorName(StrValue name) {
    // The list position counts from 1 with 0 for absent, so it is shifted down to an element
    // index.
    u16 position = ListFieldPosition(StringVariable(StrLit("_ACUMX$")), name, ',');
    return position == 0 ? kNotFound : static_cast<u16>(position - 1);
}

}  // namespace

// A numeric first argument is added to the second to give the index. A text is tried as CLS, then
// DIM, and only then as a name, so those two words in _ACUMX$ are never looked up. With _ACUMX$ =
// "A,B,C", _#('B'; 2) reads element 1 + 2 = 3; an unknown name gives 0, not an error.
StatusCode FnAccumulator(BuiltinCall& c) {
    FETCH(ArgumentCount(c, 1, 3));
    i32 third = 0, second = 0;
    AnyValue first;
    FETCH(IntegerArgument(c, 3, 0, &third));
    FETCH(IntegerArgument(c, 2, 0, &second));
    FETCH(AnyArgument(c, 1, {"", 0}, &first));
    if (first.kind == KIND_NUMBER) return ReadAccumulator(NumToInt32(first.number) + second);
    if (StrEquals(first.text, StrLit("CLS"))) return ClearAccumulator(second, third);
    if (StrEquals(first.text, StrLit("DIM"))) return ReadAccumulator(second);
    u16 position = AccumulatorName(first.text);
    if (position == kNotFound) return PushInteger(0);
    return ReadAccumulator(position + second);
}

// Groups below kFirstStack are read and written by slot; the others are stacks, where a slot of
// zero or more is ignored and a negative one pops.
StatusCode FnArea(BuiltinCall& c) {
    FETCH(ArgumentCount(c, 0, 3));
    StrValue value;
    i32 slot = 0, group = kFirstStack;
    FETCH(StringArgument(c, 3, {"", 0}, &value));
    FETCH(IntegerArgument(c, 2, 0, &slot));
    FETCH(IntegerArgument(c, 1, kFirstStack, &group));
    // Done before the cast to u16, which would turn group 65537 into group 1.
    if (group < 0 || group > kNotFound) group = AREA_GROUPS;
    if (slot > kNotFound) slot = kNotFound;  // beyond every group, not wrapped onto a low slot
    u16 g = static_cast<u16>(group);
    if (slot < 0 && g < kFirstStack) return SINTAXERROR;
    // The count decides, not the text, so a written empty string is stored too. Storing precedes
    // the pop and the read: a value given with slot -1 is pushed and removed again.
    if (c.count >= 3) {
        if (g < kFirstStack)
            AreaSet(g, static_cast<u16>(slot), value);
        else
            AreaPush(g, value);  // groups above 38 record 159 and store nothing
    }
    if (slot < 0) {
        // Pops -slot entries but stops at an empty stack: -5 on two entries removes two.
        for (i32 n = -slot; n > 0 && g < AREA_GROUPS && AreaCount(g) > 0; --n) AreaPop(g);
        return TempPush(StrValue{"", 0});
    }
    StrValue v = g < kFirstStack ? AreaGet(g, static_cast<u16>(slot)) : AreaTop(g);
    return TempPush(v.defined() ? v : StrValue{"", 0});
}

StatusCode FnEnvironment(BuiltinCall& c) {
    FETCH(ArgumentCount(c, 1, 2));
    i32 slot = 1;
    StrValue key;
    FETCH(IntegerArgument(c, 2, 1, &slot));
    FETCH(StringArgument(c, 1, {"", 0}, &key));
    // Checked before the cast, so an outside slot gives an empty text instead of reading another
    // one.
    if (slot < 0 || slot > kNotFound) return TempPush(StrValue{"", 0});
    StrValue text = AreaGet(AREA_ENV, static_cast<u16>(slot));
    // Slots above 1 return their whole text and ignore the key; 0 and 1 are searched for it.
    if (slot > 1) return TempPush(text);
    StrValue value = ParamRaw(text, key);
    return TempPush(value.defined() ? value : StrValue{"", 0});
}

StatusCode FnMacro(BuiltinCall& c) {
    FETCH(ArgumentCount(c, 1, 3));
    StrValue keys, text;
    i32 flags = 0;
    FETCH(StringArgument(c, 3, {"", 0}, &keys));
    FETCH(IntegerArgument(c, 2, 0, &flags));
    FETCH(StringArgument(c, 1, {"", 0}, &text));
    // Flag 4 replaces all the caller's substitution bits with the fixed set and is the only case
    // that uses the keys. Flag 8 is still tested on the original flags, so 12 substitutes with
    // keys and then evaluates the trimmed result.
    u16 substFlags = (flags & 4) ? kMacroKeyFlags : static_cast<u16>(flags & 0xff);
    StrValue result = SubstituteExpressions(text, substFlags, (flags & 4) ? keys : StrValue{"", 0});
    if (!result.defined()) return StrStatus(result);
    if (!(flags & 8)) return TempPush(result);
    return PushTextOrStatus(EvaluateString(StrTrim(result, TrimBoth)));
}
