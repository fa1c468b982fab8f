// display.cpp - what every display shares: its script, the message boxes a script answers,
// and the report of a script the program did not run to its end.
#include "platform/display/display.h"

#include <chrono>
#include <cstdio>

#include "platform/os/os.h"

int64_t DisplayClockNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

Display::Display() = default;

Display::~Display() {
    if (const ScriptCommand* c = script_ ? script_->Pending() : nullptr)
        std::fprintf(stderr, "script: the program ended before line %d was run\n", c->line);
}

bool Display::Screenshot(const std::string&, std::string* error) {
    *error = std::string("the ") + name() + " display takes no pictures (the SDL display does)";
    return false;
}

void Display::SetScript(std::vector<ScriptCommand> commands) {
    script_ = std::make_unique<ScriptRunner>(std::move(commands), this);
}

bool Display::StepScript() {
    return script_ && script_->Step();
}

bool Display::scriptEnded() const {
    return script_ && script_->ended();
}

// While a script runs, a box is a window the script sees in its dumps and answers. Once the
// script has ended the run is closing: the box takes its first button and says so, so that
// an unattended run never waits.
std::optional<int> Display::AnswerBox(const WsBoxRequest& box) {
    if (!scriptEnded()) return std::nullopt;
    return FirstButton(box);
}

int Display::FirstButton(const WsBoxRequest& box) {
    std::fprintf(stderr, "message box: %s: %s\n", OsUtf8FromAnsi(box.caption).c_str(),
                 OsUtf8FromAnsi(box.text).c_str());
    return box.defaultAnswer;
}
