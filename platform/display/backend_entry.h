// backend_entry.h - the entry points of the terminal and SDL displays, each built as a module
// of its own (with the libraries it needs) and loaded only when a run chooses that display.
#pragma once
#include <cstdio>
#include <string>

#include "platform/display/display.h"

// A started display that the caller owns, or null with the reason in *error.
extern "C" {
Display* VelmoraTerminalDisplay(std::FILE* in, std::FILE* out, std::string* error);
Display* VelmoraSdlDisplay(std::string* error);
}
using TerminalDisplayEntry = decltype(&VelmoraTerminalDisplay);
using SdlDisplayEntry = decltype(&VelmoraSdlDisplay);

inline constexpr char kTerminalModule[] = "velmora-display-terminal.so";
inline constexpr char kTerminalEntry[] = "VelmoraTerminalDisplay";
inline constexpr char kSdlModule[] = "velmora-display-sdl.so";
inline constexpr char kSdlEntry[] = "VelmoraSdlDisplay";
