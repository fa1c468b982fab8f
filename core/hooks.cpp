// hooks.cpp - the HookTable's 25 numbered entries and the list of every typed hook slot, so
// that one reset clears them all.
#include "core/hooks.h"

#include <vector>

namespace {
HookHandler gTable[HOOK_COUNT] = {};

// Slots enrol when first set, possibly from static constructors, so the list is made on
// first use. It has no fixed capacity: a slot left out would survive every reset.
std::vector<HookSlotBase*>& Slots() {
    static std::vector<HookSlotBase*> list;
    return list;
}
}  // namespace

HookHandler HookSlotBase::raw() const {
    return entry_ < HOOK_COUNT ? gTable[entry_] : raw_;
}

void HookSlotBase::set_raw(HookHandler handler) {
    if (!enrolled_) {
        enrolled_ = true;
        Slots().push_back(this);
    }
    if (entry_ < HOOK_COUNT)
        gTable[entry_] = handler;
    else
        raw_ = handler;
}

u16 HookSet(u16 entry, HookHandler handler) {
    if (entry >= HOOK_COUNT) return 255;
    gTable[entry] = handler;
    return entry;
}

HookHandler HookGet(u16 entry) {
    return entry < HOOK_COUNT ? gTable[entry] : nullptr;
}

void HookReset() {
    for (HookHandler& hook : gTable) hook = nullptr;
    for (HookSlotBase* slot : Slots()) slot->set_raw(nullptr);
}

u16 HookSlotCount() {
    return static_cast<u16>(Slots().size());
}

const HookSlotBase* HookSlotAt(u16 i) {
    return i < Slots().size() ? Slots()[i] : nullptr;
}
