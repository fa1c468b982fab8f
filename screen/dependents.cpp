// dependents.cpp - what follows a field's change: its perform entry, the refresh of the fields
// of its update list, and the refresh of the closure list (the update lists reached from it,
// each name once).
#include <string>
#include <vector>

#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/evaluate.h"
#include "screen/screen_internal.h"

namespace {

constexpr u16 kClosureClears = VALUE_PERFORM | VALUE_DEPENDENTS | VALUE_FILE;  // 0x062

std::vector<std::string> Names(StrValue list) {
    std::vector<std::string> names;
    u16 count = ListFieldCount(list, ',');
    for (u16 i = 1; i <= count; ++i) {
        StrValue name = StrTrim(ListField(list, ',', i), TrimBoth);
        names.emplace_back(name.text, name.length);
    }
    return names;
}

StrValue UpdateList(u16 n) {
    ScreenDefinition* def = ScreenCurrentDefinition();
    ScreenField* f = CurrentField(n);
    return def != nullptr && f != nullptr ? DefText(*def, f->update) : StrLit("");
}

u16 FieldOf(const std::string& name) {
    return ScreenFieldByName(StrMake(name.data(), static_cast<u32>(name.size())));
}

// Refreshing a field: its value read with the mode (ASSIGN$ recomputed) and stored again.
StatusCode Refresh(u16 mode, u16 n) {
    TempScope scope;
    StrValue v = ScreenGetValue(mode, n);
    return v.defined() ? ScreenPutValue(mode, n, v) : StrStatus(v);
}

StatusCode RefreshNames(const std::vector<std::string>& names, u16 mode) {
    for (const std::string& name : names) {
        u16 n = FieldOf(name);
        if (n == 0) continue;  // not a field of this screen
        StatusCode status = Refresh(mode, n);
        if (status != 0) return status;
    }
    return 0;
}

// The update list followed by the closure of every field in it that has an update list of
// its own, each name once at its first place; each field's list is followed once, which is
// what leaving out the names on the path gives, without walking every path.
std::vector<std::string> ClosureList(StrValue update) {
    std::vector<std::string> out;
    std::vector<bool> expanded(ScreenCurrentDefinition()->fieldCount + 1u, false);
    std::vector<std::vector<std::string>> pending{Names(update)};
    std::vector<size_t> next{0};
    auto add = [&out](const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            bool seen = false;
            for (const std::string& o : out) seen = seen || o == name;
            if (!seen) out.push_back(name);
        }
    };
    add(pending.back());
    while (!pending.empty()) {
        if (next.back() >= pending.back().size()) {
            pending.pop_back();
            next.pop_back();
            continue;
        }
        u16 g = FieldOf(pending.back()[next.back()++]);
        if (g == 0 || expanded[g] || !(CurrentField(g)->flags & FIELD_UPDATE)) continue;
        expanded[g] = true;
        std::vector<std::string> names = Names(UpdateList(g));
        add(names);
        pending.push_back(std::move(names));
        next.push_back(0);
    }
    return out;
}

}  // namespace

StatusCode ScreenDependents(u16 mode, u16 n) {
    ScreenDefinition* def = ScreenCurrentDefinition();
    ScreenField* f = CurrentField(n);
    if (def == nullptr || f == nullptr) return BadFieldStatus();
    StatusCode status = 0;
    StrValue perform = DefText(*def, f->perform);
    if ((mode & VALUE_PERFORM) && perform.length > 0) {
        TempScope scope;
        StrValue expanded = SubstituteExpressions(perform, 0, StrLit(""));
        status = expanded.defined() ? EvaluateForStatus(expanded) : StrStatus(expanded);
    }
    if (status >= 128 || !(mode & VALUE_DEPENDENTS)) return status;
    StrValue update = UpdateList(n);
    if (update.length == 0) return status;
    std::vector<std::string> names = Names(update);
    status = RefreshNames(names, static_cast<u16>(mode & ~VALUE_DEPENDENTS));
    if (status != 0) return status;
    return RefreshNames(ClosureList(UpdateList(n)), static_cast<u16>(mode & ~kClosureClears));
}
