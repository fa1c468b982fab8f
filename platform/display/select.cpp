// select.cpp - choosing the display: the UI option when given, otherwise the best display
// this program has. Only the headless display is built in so far; the terminal and SDL
// displays are refused by name until they exist.
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/display/display.h"
#include "platform/display/script.h"
#include "platform/winsys/queue.h"

namespace {

std::unique_ptr<Display>& Current() {
    static std::unique_ptr<Display> display;
    return display;
}

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool LoadScript(std::string_view path, std::vector<ScriptCommand>* commands, std::string* error) {
    std::ifstream in{std::string(path), std::ios::binary};
    if (!in) {
        *error = "cannot read the script '" + std::string(path) + "'";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ScriptParse(text.str(), commands, error);
}

}  // namespace

bool DisplaySelect(std::string_view uiOption, std::string_view scriptPath, std::string* error) {
    std::string ui = Upper(uiOption);
    std::string ignored;
    if (!error) error = &ignored;
    if (ui == "TERMINAL" || ui == "SDL") {
        *error = "the " + ui + " display is not available in this program";
        return false;
    }
    if (!ui.empty() && ui != "HEADLESS") {
        *error = "unknown display '" + std::string(uiOption) + "' (HEADLESS, TERMINAL or SDL)";
        return false;
    }
    std::vector<ScriptCommand> commands;
    if (!scriptPath.empty() && !LoadScript(scriptPath, &commands, error)) return false;
    std::unique_ptr<Display> display = MakeHeadlessDisplay();
    HeadlessSetScript(display.get(), std::move(commands));
    WsSetDisplay(nullptr);
    Current() = std::move(display);
    WsSetDisplay(Current().get());
    WsUseVirtualClock(true);
    return true;
}

Display* DisplayCurrent() {
    return Current().get();
}

void DisplayShutdown() {
    WsSetDisplay(nullptr);
    Current().reset();
}
