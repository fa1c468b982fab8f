// select.cpp - choosing the display: the UI option when given, otherwise the best display
// this program has here (SDL on a graphical desktop, the terminal when standard input is
// one, else headless).
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "core/reset.h"
#include "platform/display/display.h"
#include "platform/winsys/queue.h"

namespace {

std::unique_ptr<Display>& Current() {
    static std::unique_ptr<Display> display;
    return display;
}

// The selected display ends with a runtime reset (a terminal is given back as it was); a
// display the window system was given by someone else stays its.
void DisplayReset() {
    if (Current() && WsCurrentDisplay() == Current().get()) WsSetDisplay(nullptr);
    Current().reset();
}
const bool kDisplayReset = ResetEnrol("display", ResetLayer::Platform, &DisplayReset);

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool HasEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

bool GraphicalDesktop() {
    return HasEnv("DISPLAY") || HasEnv("WAYLAND_DISPLAY");
}

// The best display present; never fails, headless being always there. Why the others were
// passed over goes into *passed.
std::unique_ptr<Display> BestDisplay(std::string* passed) {
    std::string reason;
    if (!GraphicalDesktop()) {
        *passed = "no desktop: DISPLAY and WAYLAND_DISPLAY are not set";
    } else if (auto sdl = MakeSdlDisplay(&reason)) {
        return sdl;
    } else {
        *passed = reason;
    }
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        *passed += "; standard input and output are not a terminal";
    } else if (auto terminal = MakeTerminalDisplay(&reason)) {
        return terminal;
    } else {
        *passed += "; " + reason;
    }
    return MakeHeadlessDisplay();
}

bool KnownName(const std::string& ui) {
    return ui.empty() || ui == "HEADLESS" || ui == "TERMINAL" || ui == "SDL";
}

// The display of a known name (empty: the best one present, why the others were passed over
// in *passed); null with the reason.
std::unique_ptr<Display> NamedDisplay(const std::string& ui, std::string* error,
                                      std::string* passed) {
    if (ui == "TERMINAL") return MakeTerminalDisplay(error);
    if (ui == "SDL") return MakeSdlDisplay(error);
    return ui.empty() ? BestDisplay(passed) : MakeHeadlessDisplay();
}

}  // namespace

bool DisplaySelect(std::string_view uiOption, std::string_view scriptPath, std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    std::string ui = Upper(uiOption);
    if (!KnownName(ui)) {
        *error = "unknown display '" + std::string(uiOption) + "' (HEADLESS, TERMINAL or SDL)";
        return false;
    }
    // The script is read first: a bad script must not leave a terminal in curses mode.
    std::vector<ScriptCommand> commands;
    if (!scriptPath.empty() && !ScriptLoad(scriptPath, &commands, error)) return false;
    std::string passed;
    std::unique_ptr<Display> display = NamedDisplay(ui, error, &passed);
    if (!display) return false;
    bool headless = std::string_view(display->name()) == "HEADLESS";
    // Chosen for want of another and with no script, the headless display ends the run as
    // soon as it waits for input: whoever started it learns why nothing was shown.
    if (headless && ui.empty() && scriptPath.empty())
        std::fprintf(stderr,
                     "display: none to show the program on (%s), so it runs headless and ends "
                     "when it waits for input\n",
                     passed.c_str());
    if (!scriptPath.empty()) display->SetScript(std::move(commands));
    WsSetDisplay(nullptr);
    Current() = std::move(display);
    WsSetDisplay(Current().get());
    // Scripted and headless runs keep time by the script alone, so they are repeatable.
    WsUseVirtualClock(headless || !scriptPath.empty());
    return true;
}

Display* DisplayCurrent() {
    return Current().get();
}

void DisplayShutdown() {
    WsSetDisplay(nullptr);
    Current().reset();
}
