// display.h - the displays that show the window system and turn input into its events,
// the choice between them, and the deterministic text picture of the screen.
#pragma once
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/script.h"
#include "platform/winsys/display_port.h"

// What a drawing display has shown: frames presented, and the cells the last one redrew.
struct DisplayFrames {
    uint64_t frames = 0;
    int cellsDrawn = 0;
    int64_t lastFrameNs = 0;  // when the last frame was shown (steady clock, nanoseconds)
};
int64_t DisplayClockNs();  // the steady clock frames are timed by

// A display. Any display can run a script: while one runs, its input comes from the script
// alone and message boxes are shown as windows for the script to see and answer.
class Display : public WsDisplay {
  public:
    Display();
    ~Display() override;
    virtual const char* name() const = 0;
    // Writes a PNG picture of the screen to a host path; false with the reason (a display
    // that shows no pictures says so).
    virtual bool Screenshot(const std::string& path, std::string* error);
    virtual DisplayFrames frames() const { return DisplayFrames{}; }
    // Gives the host's screen back before a message is written to it (a failed script).
    virtual void Suspend() {}
    // The display's script; from now on its input comes from the script.
    void SetScript(std::vector<ScriptCommand> commands);
    bool scripted() const { return script_ != nullptr; }
    std::optional<int> AnswerBox(const WsBoxRequest& box) override;

  protected:
    // Runs the script's next command; false when the script has ended (or there is none).
    bool StepScript();
    bool scriptEnded() const;
    // Answers a box with its first button and writes it to standard error.
    static int FirstButton(const WsBoxRequest& box);

  private:
    std::unique_ptr<ScriptRunner> script_;
};

// The headless display: shows nothing, takes its input from a script (none: no input at all).
// Desktop work area 800 x 600 unless given.
std::unique_ptr<Display> MakeHeadlessDisplay(WsSize workArea = WsSize{800, 600});
// The terminal (ncurses) and desktop (SDL) displays; null with the reason in *error when the
// display cannot start here or is not built into this program.
std::unique_ptr<Display> MakeTerminalDisplay(std::string* error);
// The terminal display on other streams than standard input and output (a pseudo-terminal,
// as the key-to-frame benchmark uses); both must be a terminal.
std::unique_ptr<Display> MakeTerminalDisplayOn(std::FILE* in, std::FILE* out, std::string* error);
std::unique_ptr<Display> MakeSdlDisplay(std::string* error);

// Chooses the display ("HEADLESS", "TERMINAL", "SDL", case-insensitive; empty = the best one
// present: SDL with a graphical display, else the terminal when standard input is one, else
// headless), loads the script (a host path; empty = none) into it and installs it in the window
// system. The display lives until the next call or DisplayShutdown. On failure (an unknown
// display name, a display that cannot start, a script that cannot be read or has a bad line)
// returns false with a message in *error and installs nothing.
bool DisplaySelect(std::string_view uiOption, std::string_view scriptPath, std::string* error);
Display* DisplayCurrent();
void DisplayShutdown();

// The screen as text: every visible top-level window framed with its title at its cell
// position, its controls drawn inside (see tests/e2e/README.md). Windows-1252 bytes.
std::string ScreenDump();
