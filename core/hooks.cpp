// hooks.cpp - the HookTable: 25 handler references that higher subsystems register for
// lower ones at start-up.
#include "core/hooks.h"

namespace {
HookHandler gHooks[HOOK_COUNT] = {};
}

u16 HookSet(u16 entry, HookHandler handler) {
    if (entry >= HOOK_COUNT) return 255;
    gHooks[entry] = handler;
    return entry;
}

HookHandler HookGet(u16 entry) {
    return entry < HOOK_COUNT ? gHooks[entry] : nullptr;
}

void HookReset() {
    for (HookHandler& hook : gHooks) hook = nullptr;
}
