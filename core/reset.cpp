// reset.cpp - the list of enrolled subsystem resets and RuntimeReset, which runs them after
// the core's own reset.
#include "core/reset.h"

#include <algorithm>
#include <vector>

#include "core/core.h"

namespace {
struct ResetEntry {
    const char* name;
    ResetLayer layer;
    ResetFn fn;
};

// Enrolments come from static constructors in any order, so the list is made on first use.
// It has no fixed capacity: a reset left out would leave its state behind.
std::vector<ResetEntry>& Resets() {
    static std::vector<ResetEntry> list;
    return list;
}
}  // namespace

bool ResetEnrol(const char* name, ResetLayer layer, ResetFn fn) {
    if (fn == nullptr) return false;
    Resets().push_back(ResetEntry{name, layer, fn});
    return true;
}

StatusCode RuntimeReset(u16 tempSize) {
    StatusCode status = CoreReset(tempSize);
    std::vector<ResetEntry> order = Resets();
    std::stable_sort(order.begin(), order.end(),
                     [](const ResetEntry& a, const ResetEntry& b) { return a.layer < b.layer; });
    for (const ResetEntry& entry : order) entry.fn();
    return status;
}
