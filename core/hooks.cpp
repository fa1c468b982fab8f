// hooks.cpp - the HookTable's 25 numbered entries and the list of every typed hook slot, so
// that one reset clears them all.
#include "core/hooks.h"

namespace {
HookHandler gTable[HOOK_COUNT] = {};

// Slots enrol from static constructors in any order, so the list is made on first use.
struct SlotList {
    static constexpr u16 kCapacity = 128;
    HookSlotBase* slots[kCapacity] = {};
    u16 count = 0;
};
SlotList& Slots() {
    static SlotList list;
    return list;
}
}  // namespace

HookSlotBase::HookSlotBase(const char* name, u16 entry) : name_(name), entry_(entry) {
    SlotList& list = Slots();
    if (list.count < SlotList::kCapacity) list.slots[list.count++] = this;
}

HookHandler HookSlotBase::raw() const {
    return entry_ < HOOK_COUNT ? gTable[entry_] : raw_;
}

void HookSlotBase::set_raw(HookHandler handler) {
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
    SlotList& list = Slots();
    for (u16 i = 0; i < list.count; ++i) list.slots[i]->set_raw(nullptr);
}

u16 HookSlotCount() {
    return Slots().count;
}

const HookSlotBase* HookSlotAt(u16 i) {
    return i < Slots().count ? Slots().slots[i] : nullptr;
}
