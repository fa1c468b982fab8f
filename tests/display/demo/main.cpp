// main.cpp - display_demo: the window system's controls on any display, for trying the
// displays by hand and for the tests that run them (under tmux, on SDL's offscreen driver).
// Usage: display_demo [--ui NAME] [--script FILE] [--form N]
//   --form N   a form of N edit fields instead of the gallery of every control kind
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/display/display.h"
#include "support/demo_windows.h"

int main(int argc, char** argv) {
    std::string ui, script;
    int form = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--ui")
            ui = argv[i + 1];
        else if (option == "--script")
            script = argv[i + 1];
        else if (option == "--form")
            form = std::atoi(argv[i + 1]);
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
