// script.h - scripts: the commands that drive a display in unattended runs and tests.
// The grammar is documented in tests/e2e/README.md.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/winsys/display_port.h"

class Display;

enum class ScriptOp {
    Key,
    Type,
    Click,
    DoubleClick,
    Answer,
    Dump,
    Expect,
    Sleep,
    Quit,
    Screenshot,
    Crash
};
struct ScriptCommand {
    ScriptOp op = ScriptOp::Quit;
    std::string argument;  // Windows-1252 bytes
    int line = 0;
};

// Parses a script text (UTF-8 or Windows-1252); false with a message naming the bad line.
bool ScriptParse(std::string_view text, std::vector<ScriptCommand>* out, std::string* error);
// Reads and parses a script file (a host path). Only a regular file is read: a folder, a
// device or a pipe is refused at once, never waited on.
bool ScriptLoad(std::string_view path, std::vector<ScriptCommand>* out, std::string* error);

class ScriptRunner {
  public:
    ScriptRunner(std::vector<ScriptCommand> commands, Display* display)
        : commands_(std::move(commands)), display_(display) {}
    // Runs the next command; false when the script has ended.
    bool Step();
    bool ended() const { return ended_; }
    // The first command that has not run (a trailing `quit` does not count) when the program
    // ends before its script, else null: what the script meant to check was never checked.
    const ScriptCommand* Pending() const;

    // What a failed command does (default: the message and a dump to standard error, then
    // the process ends with exit code 1). Tests replace it.
    using FailureHandler = std::function<void(const std::string& message)>;
    static void SetFailureHandler(FailureHandler handler);
    static void Fail(const std::string& message);

  private:
    bool Run(const ScriptCommand& c);
    std::vector<ScriptCommand> commands_;
    Display* display_;
    size_t next_ = 0;
    bool ended_ = false;
};
