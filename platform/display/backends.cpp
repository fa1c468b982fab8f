// backends.cpp - the factories of the terminal and SDL displays: each display is a module
// loaded the first time a run asks for it, so a headless start maps none of their libraries.
// A display this program was built without, or whose module cannot be loaded, is refused with
// the reason.
#include "platform/display/backend_entry.h"
#include "platform/display/display.h"
#include "platform/os/os.h"

namespace {

[[maybe_unused]] void* Entry(const char* module, const char* entry, const char* display,
                             std::string* error) {
    std::string why;
    void* address = OsModuleEntry(module, entry, &why);
    if (!address) *error = std::string("the ") + display + " display cannot be loaded: " + why;
    return address;
}

}  // namespace

std::unique_ptr<Display> MakeTerminalDisplay(std::string* error) {
    return MakeTerminalDisplayOn(stdin, stdout, error);
}

std::unique_ptr<Display> MakeTerminalDisplayOn(std::FILE* in, std::FILE* out, std::string* error) {
#ifdef VELMORA_HAVE_NCURSES
    auto make = reinterpret_cast<TerminalDisplayEntry>(
        Entry(kTerminalModule, kTerminalEntry, "TERMINAL", error));
    return std::unique_ptr<Display>(make ? make(in, out, error) : nullptr);
#else
    (void)in, (void)out;
    *error = "the TERMINAL display is not built into this program (ncurses was not found)";
    return nullptr;
#endif
}

std::unique_ptr<Display> MakeSdlDisplay(std::string* error) {
#ifdef VELMORA_HAVE_SDL
    auto make = reinterpret_cast<SdlDisplayEntry>(Entry(kSdlModule, kSdlEntry, "SDL", error));
    return std::unique_ptr<Display>(make ? make(error) : nullptr);
#else
    *error = "the SDL display is not built into this program (SDL2 or SDL2_ttf was not found)";
    return nullptr;
#endif
}
