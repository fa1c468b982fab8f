// reset.cpp - the list of enrolled subsystem resets and RuntimeReset, which runs them after
// the core's own reset.
#include "core/reset.h"

#include "core/core.h"

namespace {
struct ResetEntry {
    const char* name;
    ResetLayer layer;
    ResetFn fn;
};

// Enrolments come from static constructors in any order, so the list is made on first use.
struct ResetList {
    static constexpr u16 kCapacity = 64;
    ResetEntry entries[kCapacity] = {};
    u16 count = 0;
};
ResetList& Resets() {
    static ResetList list;
    return list;
}
}  // namespace

bool ResetEnrol(const char* name, ResetLayer layer, ResetFn fn) {
    ResetList& list = Resets();
    if (list.count >= ResetList::kCapacity || fn == nullptr) return false;
    list.entries[list.count++] = ResetEntry{name, layer, fn};
    return true;
}

StatusCode RuntimeReset(u16 tempSize) {
    StatusCode status = CoreReset(tempSize);
    ResetList& list = Resets();
    bool done[ResetList::kCapacity] = {};
    // A stable pass by layer: at most a few dozen entries.
    for (u16 n = 0; n < list.count; ++n) {
        u16 next = ResetList::kCapacity;
        for (u16 i = 0; i < list.count; ++i) {
            if (done[i]) continue;
            if (next == ResetList::kCapacity || list.entries[i].layer < list.entries[next].layer)
                next = i;
        }
        done[next] = true;
        list.entries[next].fn();
    }
    return status;
}
