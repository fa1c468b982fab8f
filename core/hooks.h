// hooks.h - upward calls: named, typed hook slots that a lower subsystem declares and a higher
// one sets at start-up. Some slots are also numbered entries of the runtime's HookTable.
#pragma once
#include "core/types.h"

// HookTable entry numbers that the runtime's definitions fix.
inline constexpr u16 HOOK_SCREEN_FIELDS = 0;  // screen-field provider
inline constexpr u16 HOOK_PROCEDURES = 1;     // procedure runner
inline constexpr u16 HOOK_APP_ARRAYS = 2;     // application array provider (empty in this system)
inline constexpr u16 HOOK_RELATED = 3;        // related-records provider
inline constexpr u16 HOOK_ORDER_SCREENS = 5;  // the order-entry layer's finish handler
inline constexpr u16 HOOK_HELP = 22;          // help handler of the default window actions
inline constexpr u16 HOOK_COUNT = 25;
inline constexpr u16 kNoHookEntry = 0xffff;  // a slot outside the HookTable

// A handler reference without its type, as the numbered HookTable holds it.
using HookHandler = void (*)();

// The untyped part of every slot: its name, its HookTable entry and its handler. A slot
// enrols itself when a handler is first set in it, so that HookReset clears every slot that
// holds one; it is built at compile time, so a start runs no code for its slots.
class HookSlotBase {
  public:
    constexpr HookSlotBase(const char* name, u16 entry) : name_(name), entry_(entry) {}
    HookSlotBase(const HookSlotBase&) = delete;
    HookSlotBase& operator=(const HookSlotBase&) = delete;

    const char* name() const { return name_; }
    u16 entry() const { return entry_; }
    bool present() const { return raw() != nullptr; }
    // A numbered slot keeps its handler in the HookTable itself, so HookGet sees it.
    HookHandler raw() const;
    void set_raw(HookHandler handler);

  private:
    const char* name_;
    u16 entry_;
    bool enrolled_ = false;
    HookHandler raw_ = nullptr;
};

// Hook<R(A...)>: one upward call. Declare it once in the lower subsystem's header as an
// inline variable, e.g.
//     inline Hook<StatusCode(StrValue)> ProcedureRunnerHook{"procedure runner", HOOK_PROCEDURES};
// set it from the higher subsystem with `ProcedureRunnerHook.set(&RunIt)`, and call it with
// `ProcedureRunnerHook.call_or(fallback, args...)` or, once checked,
// `ProcedureRunnerHook(args...)`.
template <typename Signature>
class Hook;

template <typename R, typename... A>
class Hook<R(A...)> : public HookSlotBase {
  public:
    using Fn = R (*)(A...);
    explicit constexpr Hook(const char* name, u16 entry = kNoHookEntry)
        : HookSlotBase(name, entry) {}

    void set(Fn fn) { set_raw(reinterpret_cast<HookHandler>(fn)); }
    Fn get() const { return reinterpret_cast<Fn>(raw()); }
    explicit operator bool() const { return present(); }
    // Calls the handler; the caller has checked that one is set.
    R operator()(A... args) const { return get()(args...); }
    // Calls the handler, or answers `fallback` when none is set.
    template <typename F = R>
    R call_or(F fallback, A... args) const {
        Fn fn = get();
        return fn != nullptr ? fn(args...) : static_cast<R>(fallback);
    }
};

// The numbered HookTable: the handler set in entry `entry` (null when none or out of range).
HookHandler HookGet(u16 entry);
// Sets a numbered entry without its type: entry, or 255 when entry > 24.
u16 HookSet(u16 entry, HookHandler handler);
// Clears every slot, numbered or not (part of every runtime reset).
void HookReset();
// Every slot enrolled so far (each that was ever set), for diagnostics and tests; count and
// the i-th slot.
u16 HookSlotCount();
const HookSlotBase* HookSlotAt(u16 i);
