// main.cpp - display_demo: the window system's controls on any display, for trying the
// displays by hand and for the tests that run them (under tmux, on SDL's offscreen driver).
// Usage: display_demo [--help] [--ui NAME] [--script FILE] [--form N]
//   --form N   a form of N edit fields instead of the gallery of every control kind
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/display/display.h"
#include "support/demo_windows.h"

namespace {

int Usage(FILE* out, int code) {
    std::fprintf(out,
                 "usage: display_demo [--help] [--ui NAME] [--script FILE] [--form N]\n"
                 "  --ui NAME      the display: HEADLESS, TERMINAL or SDL (default: the one "
                 "the host has)\n"
                 "  --script FILE  run a script against it (tests/e2e/README.md)\n"
                 "  --form N       a form of N edit fields instead of the gallery of every "
                 "control kind\n");
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    std::string ui, script;
    int form = 0;
    for (int i = 1; i < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--help") return Usage(stdout, 0);
        if (i + 1 == argc) return Usage(stderr, 2);  // an option without its value
        if (option == "--ui")
            ui = argv[i + 1];
        else if (option == "--script")
            script = argv[i + 1];
        else if (option == "--form")
            form = std::atoi(argv[i + 1]);
        else
            return Usage(stderr, 2);
    }
    WsSetScreenCell(demo::kCellWidth, demo::kCellHeight);
    WsSetScreenArea(demo::kAreaColumns * demo::kCellWidth, demo::kAreaRows * demo::kCellHeight);
    std::string error;
    if (!DisplaySelect(ui, script, &error)) {
        std::fprintf(stderr, "display_demo: %s\n", error.c_str());
        return 2;
    }
    WsSetMainWindow(form > 0 ? demo::Form(form) : demo::Gallery());
    demo::Loop();
    DisplayShutdown();
    return 0;
}
