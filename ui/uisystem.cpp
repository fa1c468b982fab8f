// uisystem.cpp - start and reset of the window manager, the screen registrations, and the
// display choice made from the command line.
#include "ui/uisystem.h"

#include <string>

#include "core/reset.h"
#include "core/status.h"
#include "core/strhost.h"
#include "core/strvalue.h"
#include "platform/display/display.h"
#include "platform/os/os.h"
#include "platform/winsys/display_port.h"
#include "platform/winsys/window.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/msgbox.h"
#include "ui/window.h"

namespace {

// Connects the window manager to core and to the screens. Start-up routes core's message boxes
// through this function and gives the window system the cell and the fixed area. The enrolled
// reset clears windows, layout and fonts, while window events go out through the screens' hook.
u16 BoxThroughWindowManager(StrValue text, StrValue caption, u16 kind) {
    return WinMessageBox(text, caption, kind);
}

const bool kWindowManagerReset = ResetEnrol("window manager", ResetLayer::Ui, &WinSystemReset);

}  // namespace

StatusCode WinScreenEvent(WinHandle window, u16 event) {
    return WinScreenHooks.eventDispatcher.call_or(0, window, event);
}

void WinSystemInit() {
    MessageBoxHook.set(&BoxThroughWindowManager);
    WsSize cell = CharCell();
    WsSetScreenCell(cell.width, cell.height);
    WsSize fixed = FixedScreenSize();
    WsSetScreenArea(fixed.width, fixed.height);
}

void WinSystemReset() {
    WsReset();
    WinTableReset();
    LayoutReset();
    // Runs with the slots emptied, so the cell it passes on is the system font's again.
    FontsReset();
    SetFixedScreenSize(0, 0);
    WsSetScreenArea(0, 0);
}

StatusCode WinSelectDisplay(StrValue uiOption, StrValue scriptPath) {
    std::string script = HostString(scriptPath);
    // An empty path is left unconverted, so it still means no script.
    if (!script.empty()) script = OsHostPath(script);
    std::string error;
    if (DisplaySelect(HostString(uiOption), script, &error)) return 0;
    StatusMessage(BADINPUTDATA, HostView(error), false);
    return BADINPUTDATA;
}
