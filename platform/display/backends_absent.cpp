// backends_absent.cpp - the factories of the displays this program was built without: they
// say why the display is not there. Which back-ends are built is decided at configure time.
#include "platform/display/display.h"

#ifndef VELMORA_HAVE_NCURSES
std::unique_ptr<Display> MakeTerminalDisplay(std::string* error) {
    *error = "the TERMINAL display is not built into this program (ncurses was not found)";
    return nullptr;
}
std::unique_ptr<Display> MakeTerminalDisplayOn(std::FILE*, std::FILE*, std::string* error) {
    return MakeTerminalDisplay(error);
}
#endif

#ifndef VELMORA_HAVE_SDL
std::unique_ptr<Display> MakeSdlDisplay(std::string* error) {
    *error = "the SDL display is not built into this program (SDL2 or SDL2_ttf was not found)";
    return nullptr;
}
#endif
