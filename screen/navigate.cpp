// navigate.cpp - moving the cursor between fields: the candidates of a range in EDIT$ order,
// wrapping inside the bounds range, and the leave-field check (ALARM$) that can refuse a move.
#include <algorithm>
#include <vector>

#include "core/status.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/evaluate.h"
#include "screen/screen_internal.h"

namespace {

struct Range {
    u16 first = 1, last = 0;
    bool bounds = false;
};

Range RangeOf(const ScreenDefinition& def, u16 from) {
    if (def.boundsFirst != 0 && from >= def.boundsFirst && from <= def.boundsLast)
        return Range{def.boundsFirst, def.boundsLast, true};
    return Range{1, def.fieldCount, false};
}

// The navigable fields of the range whose edit mode lies in it too, by edit mode.
std::vector<u16> Candidates(const ScreenDefinition& def, const Range& r) {
    std::vector<u16> out;
    for (u16 n = r.first; n <= r.last && n <= def.fieldCount; ++n) {
        const ScreenField& f = def.fields[n - 1];
        if ((f.flags & FIELD_NAVIGABLE) && f.editMode >= r.first && f.editMode <= r.last)
            out.push_back(n);
    }
    std::stable_sort(out.begin(), out.end(), [&def](u16 a, u16 b) {
        return def.fields[a - 1].editMode < def.fields[b - 1].editMode;
    });
    return out;
}

// The message of a refused check: the quoted literal that starts the entry, expanded and
// evaluated, when a separator and a condition follow it. T
StrValue RefusalMessage(StrValue entry) {
    TempScope scope;
    if (entry.length < 2 || (entry.text[0] != '\'' && entry.text[0] != '"'))
        return scope.Return(StrCopy(StrLit("")));
    u16 close = StrFindCharFrom(entry, 1, entry.text[0], Plain);
    if (close == kNotFound || close + 2u >= entry.length) return scope.Return(StrCopy(StrLit("")));
    StrValue literal = StrMid(entry, 0, static_cast<u16>(close + 1));
    StrValue expanded = SubstituteExpressions(literal, 0, StrLit(""));
    StrValue message = expanded.defined() ? EvaluateString(expanded) : expanded;
    return scope.Return(message.defined() ? message : StrCopy(StrLit("")));
}

}  // namespace

u16 ScreenNextField(u16 from, i16 direction) {
    ScreenDefinition* def = ScreenCurrentDefinition();
    if (def == nullptr || def->fieldCount == 0) return kNotFound;
    Range r = RangeOf(*def, from);
    std::vector<u16> c = Candidates(*def, r);
    if (c.empty()) return kNotFound;
    if (from == 0 && direction > 0) return c.front();
    auto at = std::find(c.begin(), c.end(), from);
    if (at == c.end()) return kNotFound;
    i32 position = static_cast<i32>(at - c.begin()) + (direction > 0 ? 1 : -1);
    if (position >= 0 && position < static_cast<i32>(c.size())) return c[position];
    if (!r.bounds) return kNotFound;
    WordFlag(SV_SCRSTAT, SCRSTAT_WRAPPED, true);
    return position < 0 ? c.back() : c.front();
}

StatusCode ScreenGoField(u16 n) {
    ScreenInstance* inst = ScreenCurrentInstance();
    if (inst == nullptr) return SCREENSTRUCTERR;
    StatusCode status = 0;
    u16 current = inst->currentField;
    if (current != 0 && current < n) status = ScreenCheck(PARM_ALARM, current);
    if (status != 0)
        DispatchRefusal();
    else if ((inst = ScreenCurrentInstance()) != nullptr)
        inst->currentField = n;
    WordSet(SV_CUREDFLD, static_cast<i16>(n));
    return status;
}

StatusCode ScreenCheck(u16 parameter, u16 n) {
    ScreenDefinition* def = ScreenCurrentDefinition();
    ScreenField* f = CurrentField(n);
    if (def == nullptr || f == nullptr) return BadFieldStatus();
    TempScope scope;
    StrValue entry =
        parameter == PARM_ALARM
            ? DefText(*def, f->alarm)
            : SpanText(def->params, EntrySpan(def->params, ParamSpanOf(def->params, parameter), n));
    u16 result = EvaluateCondition(entry);
    if (result == 1) return 0;
    if (result >= USERCANCELED) return StatusMessage(result, StatusText(result), false);
    return StatusMessage(BADUSERDATA, RefusalMessage(entry), false);
}
