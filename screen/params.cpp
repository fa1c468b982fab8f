// params.cpp - a screen's parameters: where a value and its comma entries lie in the parameter
// text, the parameter reads of the current screen, and the key classes screens test.
#include "core/modparams.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/evaluate.h"
#include "screen/screen_internal.h"
#include "ui/geometry.h"

namespace {

// Reads values out of a screen's parameter text without moving them: a lookup yields a ParamSpan,
// an offset and length relative to that text, and SpanText turns it back into a view. ParamSpanOf
// finds a numbered parameter, EntrySpan narrows it to one comma entry, and the ScreenParam readers
// copy the result for the caller. SpanOfView subtracts pointers, so its view must lie inside the
// same parameter text.
ParamSpan SpanOfView(StrValue params, StrValue view) {
    return ParamSpan{static_cast<u16>(view.text - params.text), view.length};
}

// The part of a prefixed parameter name after its first ".".
StrValue BareName(StrValue name) {
    // "AB.CD$" has its dot at 2, so the three characters from 3 on, "CD$", are returned; a name
    // without a dot comes back unchanged.
    u16 dot = StrFindChar(name, '.', Plain);
    return dot == kNotFound ? name : StrMid(name, dot + 1, static_cast<u16>(name.length - dot - 1));
}

StrValue CurrentParams() {
    ScreenDefinition* def = ScreenCurrentDefinition();
    return def != nullptr ? def->params : StrLit("");
}

}  // namespace

bool IsNavigationKey(i16 keyClass) {
    switch (keyClass) {
        case KEYCLASS_ENTER:
        case KEYCLASS_SHIFTTAB:
        case KEYCLASS_TAB:
        case KEYCLASS_F1 + 8:  // F9
        case KEYCLASS_UP:
        case KEYCLASS_PGUP:
        case KEYCLASS_DOWN:
        case KEYCLASS_PGDN:
        case KEYCLASS_CTRLEND:
            return true;
        default:
            return false;
    }
}

// A subset of IsNavigationKey: Shift+Tab, F9, Up and PgUp navigate too but are not accepting keys.
bool IsAcceptingKey(i16 keyClass) {
    return keyClass == KEYCLASS_ENTER || keyClass == KEYCLASS_TAB || keyClass == KEYCLASS_DOWN ||
           keyClass == KEYCLASS_PGDN || keyClass == KEYCLASS_CTRLEND;
}

ParamSpan ParamSpanByName(StrValue params, StrValue name) {
    if (!params.defined() || !name.defined() || name.length == 0) return ParamSpan{};
    StrSpan found = ParamFind(params, name, false);
    if (found.pos == kNotFound) return ParamSpan{};
    StrValue raw{params.text + found.pos, found.length};
    // Unquoting must give a view into the same text for the offset to hold: a quoted 'AB' at
    // offset 10, length 4, becomes offset 11, length 2.
    return SpanOfView(params, StrUnquote(raw));
}

ParamSpan ParamSpanOf(StrValue params, u16 n) {
    TempScope scope;
    StrValue name = ParamName(n);
    ParamSpan span = ParamSpanByName(params, name);
    // The full name wins; the bare name is tried only when the full one is absent and SV_AUX is
    // non-zero.
    if (!SpanPresent(span) && WordGet(SV_AUX) != 0) span = ParamSpanByName(params, BareName(name));
    return span;
}

// Entries count from 1, and 0 or a number past the last entry gives an absent span. With "5,,7" at
// offset 20, entry 3 is offset 23, length 1.
ParamSpan EntrySpan(StrValue params, ParamSpan span, u16 entry) {
    if (!SpanPresent(span) || entry == 0) return ParamSpan{};
    StrValue value = SpanText(params, span);
    if (entry > ListFieldCount(value, ',')) return ParamSpan{};
    return SpanOfView(params, ListField(value, ',', entry));
}

StrValue SpanText(StrValue params, ParamSpan span) {
    // The end is summed in 32 bits: offset 65000 with length 1000 gives 66000 and is rejected,
    // where a 16-bit sum would be 464.
    if (!SpanPresent(span) || !params.defined() ||
        static_cast<u32>(span.offset) + span.length > params.length)
        return StrLit("");
    return StrValue{params.text + span.offset, span.length};
}

StrValue ScreenParamOf(const ScreenDefinition& def, u16 n) {
    return SpanText(def.params, ParamSpanOf(def.params, n));
}

// `absent` stands in only for a missing parameter; a present one is evaluated, so it may be an
// expression.
i16 ScreenIntParamOf(const ScreenDefinition& def, u16 n, i16 absent) {
    ParamSpan span = ParamSpanOf(def.params, n);
    if (!SpanPresent(span)) return absent;
    return EvaluateInteger(SpanText(def.params, span));
}

StrValue ScreenParam(u16 parameter, u16 entry) {
    TempScope scope;
    StrValue params = CurrentParams();
    ParamSpan span = ParamSpanOf(params, parameter);
    if (entry != 0) span = EntrySpan(params, span, entry);
    // Copied so that the result does not depend on the definition's parameter text, which may go
    // when the screen closes.
    return scope.Return(StrCopy(SpanText(params, span)));
}

StrValue ScreenParamExpanded(u16 parameter, u16 entry) {
    TempScope scope;
    return scope.Return(SubstituteExpressions(ScreenParam(parameter, entry), 0, StrLit("")));
}

// Looks up the exact name only, without the bare-name fallback that ScreenParam gets from
// ParamSpanOf.
StrValue ScreenParamByName(StrValue name) {
    TempScope scope;
    StrValue params = CurrentParams();
    return scope.Return(StrCopy(SpanText(params, ParamSpanByName(params, name))));
}

StrValue ScreenIndexKey(u16 n) {
    TempScope scope;
    constexpr u16 kFirstIndexKey = 64;  // IK$(n) is parameter 64 + n
    StrValue list = ScreenParam(static_cast<u16>(kFirstIndexKey + n), 0);
    StrValue key = StrCopy(StrLit(""));
    u16 entries = ListFieldCount(list, ',');
    for (u16 i = 1; i <= entries; ++i) {
        StrValue part = EvaluateString(ListField(list, ',', i));
        // One undefined entry makes the whole key undefined, so a caller never gets a key built
        // from only some of its entries.
        if (!part.defined()) return scope.Return(part);
        key = StrConcat(key, part);
        if (!key.defined()) return scope.Return(key);
    }
    return scope.Return(key);
}

void ScreenApplySize(StrValue params, i16 defaultColumns, i16 defaultRows) {
    StrValue size = SpanText(params, ParamSpanOf(params, PARM_SCREENSIZE));
    u16 entries = ListFieldCount(size, ',');
    // The default applies only where the list is too short; an entry that is there but empty still
    // goes through ListFieldInt.
    auto entry = [&](u16 n, i16 absent) {
        return n <= entries ? ListFieldInt(size, ',', n) : absent;
    };
    i16 columns = entry(1, defaultColumns), rows = entry(2, defaultRows);
    if (columns != 0 || rows != 0) LayoutSetOverride(columns, rows);
    // Margins are touched only from a third entry on. "80,25,2" sets 80 columns and 25 rows, then
    // margins 2, -1, -1, -1.
    if (entries > 2) LayoutSetMargins(entry(3, -1), entry(4, -1), entry(5, -1), entry(6, -1));
}
