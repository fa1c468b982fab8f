// register.cpp - what the screens register at start-up (the screen-field provider and the
// window manager's screen hooks) and the finish handlers of the HookTable.
#include "expr/providers.h"
#include "screen/screen_internal.h"
#include "ui/uisystem.h"

namespace {

u16 SelectScreen(u16 n) {
    return ScreenSelect(static_cast<i16>(n));
}

u16 CurrentScreen() {
    return ScreenCurrentNumber();
}

}  // namespace

void ScreenRegister() {
    ScreenFieldHook.set(&ScreenFieldVariable);
    WinScreenHooks.eventDispatcher.set(&ScreenEvent);
    WinScreenHooks.select.set(&SelectScreen);
    WinScreenHooks.current.set(&CurrentScreen);
}

ScreenFinishHandler FinishHandlerAt(i16 entry) {
    switch (entry) {
        case HOOK_PARM_FILE:
            return ParmFileFinishHook.get();
        case HOOK_ORDER_SCREENS:
            return OrderFinishHook.get();
        case HOOK_PRCNAME:
            return ProcedureFinishHook.get();
        case HOOK_STEPS:
            return StepsFinishHook.get();
        default:
            return nullptr;
    }
}
