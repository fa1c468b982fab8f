// display.h - the displays that show the window system and turn input into its events,
// the choice between them, and the deterministic text picture of the screen.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/winsys/display_port.h"

class Display : public WsDisplay {
  public:
    virtual const char* name() const = 0;
};

// The headless display: shows nothing, takes its input from a script (none: no input at all).
// Desktop work area 800 x 600 unless given.
std::unique_ptr<Display> MakeHeadlessDisplay(WsSize workArea = WsSize{800, 600});

// Chooses the display ("HEADLESS", "TERMINAL", "SDL", case-insensitive; empty = the best one
// present), loads the script (a host path; empty = none) into it and installs it in the window
// system. The display lives until the next call or DisplayShutdown. On failure (an unknown
// display name, a script that cannot be read or has a bad line) returns false with a message
// in *error and installs nothing.
bool DisplaySelect(std::string_view uiOption, std::string_view scriptPath, std::string* error);
Display* DisplayCurrent();
void DisplayShutdown();

// The screen as text: every visible top-level window framed with its title at its cell
// position, its controls drawn inside (see tests/e2e/README.md). Windows-1252 bytes.
std::string ScreenDump();
