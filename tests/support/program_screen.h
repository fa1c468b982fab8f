// program_screen.h - the program's screen set-up for tests that open windows: the display
// given, the virtual clock, the window system started, and the start-up's layout (26 x 8
// cells), screen size (240 x 294 pixels) and first font slot.
#pragma once
#include "core/strvalue.h"
#include "platform/winsys/display_port.h"
#include "platform/winsys/queue.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/uisystem.h"

inline void StartProgramScreen(WsDisplay* display) {
    WsSetDisplay(display);
    WsUseVirtualClock(true);
    WinSystemInit();
    LayoutSetDefault(26, 8);
    SetFixedScreenSize(240, 294);
    FontSlotAdd(26, 9, 700, StrLit("System"));
}
