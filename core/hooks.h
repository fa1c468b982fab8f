// hooks.h - the HookTable: handlers that one subsystem registers for another (25 entries).
#pragma once
#include "core/types.h"

inline constexpr u16 HOOK_SCREEN_FIELDS = 0;   // screen-field provider
inline constexpr u16 HOOK_PROCEDURES = 1;      // procedure runner
inline constexpr u16 HOOK_APP_ARRAYS = 2;      // application array provider (empty in this system)
inline constexpr u16 HOOK_RELATED = 3;         // related-records provider (empty in this system)
inline constexpr u16 HOOK_ORDER_SCREENS = 5;   // the order-entry layer's handler
inline constexpr u16 HOOK_HELP = 22;
inline constexpr u16 HOOK_COUNT = 25;

// A handler reference; each entry's users know its real signature and cast back to it.
using HookHandler = void (*)();

u16 HookSet(u16 entry, HookHandler handler);  // entry, or 255 when entry > 24
HookHandler HookGet(u16 entry);
void HookReset();

template <typename F>
u16 HookSetFn(u16 entry, F* fn) {
    return HookSet(entry, reinterpret_cast<HookHandler>(fn));
}
template <typename F>
F* HookGetFn(u16 entry) {
    return reinterpret_cast<F*>(HookGet(entry));
}
