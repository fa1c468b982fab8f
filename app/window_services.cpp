// window_services.cpp - the window manager's part of the program: the screen set-up, the
// display chosen by the UI and SCRIPT options, the font file and the main loop.
#include "app/entry.h"
#include "app/events.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "screen/screen.h"
#include "shell/cmdline.h"
#include "shell/framework.h"
#include "shell/help.h"
#include "shell/lockwait.h"
#include "shell/menu.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/uisystem.h"
#include "ui/window.h"

namespace {

// Velmora's screen: a layout of 26 x 8 cells (margins and spacing 0) on a fixed screen of
// 240 x 294 pixels, and its bold "System" font of 9 x 26 pixel cells.
constexpr i16 kLayoutColumns = 26, kLayoutRows = 8;
constexpr u16 kScreenWidth = 240, kScreenHeight = 294;
constexpr i16 kFontCellHeight = 26, kFontCellWidth = 9, kFontWeightBold = 700;

bool AnyWindowOpen() {
    return WinCount() > 0;
}

void MainLoop() {
    WinModalLoop(0);
}

// F1 on a screen: "file,topic" from its HELP$ and the current field.
StatusCode ScreenHelpTopic(StrValue call) {
    return HelpTopic(ListField(call, ',', 1), ListField(call, ',', 2));
}

// An option that is absent reads as empty.
StrValue OptionOrEmpty(StrValue name) {
    StrValue value = OptionRawByName(name);
    return value.defined() ? value : StrLit("");
}

}  // namespace

void AppSetUpScreen() {
    LayoutSetDefault(kLayoutColumns, kLayoutRows);
    SetFixedScreenSize(kScreenWidth, kScreenHeight);
    FontSlotAdd(kFontCellHeight, kFontCellWidth, kFontWeightBold, StrLit("System"));
}

void AppRegisterWindowServices() {
    StartupServices& startup = FrameworkServices;
    startup.loadFonts.set(&FontLoadSetup);
    startup.windowOpen.set(&AnyWindowOpen);
    startup.runMainLoop.set(&MainLoop);
    LockWaitRegister();
    TitleRegister();
    HelpTopicHook.set(&ScreenHelpTopic);
}

StatusCode AppStartDisplay() {
    WinSystemInit();
    TempScope scope;
    return WinSelectDisplay(OptionOrEmpty(StrLit("UI")), OptionOrEmpty(StrLit("SCRIPT")));
}
