// window_services.cpp - the window manager's part of the program: the screen set-up, the
// display chosen by the UI and SCRIPT options, the font file and the main loop.
#include "app/entry.h"
#include "app/events.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "shell/cmdline.h"
#include "shell/framework.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/uisystem.h"
#include "ui/window.h"

namespace {

void DefaultLayout(u16 columns, u16 rows) {
    LayoutSetDefault(static_cast<i16>(columns), static_cast<i16>(rows));
}

void AddFontSlot(i16 cellHeight, i16 cellWidth, u16 weight, StrValue face) {
    FontSlotAdd(cellHeight, cellWidth, static_cast<i16>(weight), face);
}

bool AnyWindowOpen() {
    return WinCount() > 0;
}

void MainLoop() {
    WinModalLoop(0);
}

// An option that is absent reads as empty.
StrValue OptionOrEmpty(StrValue name) {
    StrValue value = OptionRawByName(name);
    return value.defined() ? value : StrLit("");
}

}  // namespace

void AppRegisterWindowServices() {
    ScreenSetup& screen = AppScreenSetup();
    screen.setDefaultLayout = DefaultLayout;
    screen.setFixedScreenSize = SetFixedScreenSize;
    screen.addFontSlot = AddFontSlot;
    StartupServices& startup = FrameworkServices();
    startup.loadFonts = FontLoadSetup;
    startup.windowOpen = AnyWindowOpen;
    startup.runMainLoop = MainLoop;
}

StatusCode AppStartDisplay() {
    WinSystemInit();
    TempScope scope;
    return WinSelectDisplay(OptionOrEmpty(StrLit("UI")), OptionOrEmpty(StrLit("SCRIPT")));
}
