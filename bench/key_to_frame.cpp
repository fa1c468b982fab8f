// key_to_frame.cpp - from a key press to the repainted frame, on a window of 20 edit fields:
// the terminal display (on a pseudo-terminal, its output read away as a terminal would) and
// the SDL display (offscreen unless a desktop is there), against the headless display (the
// key dispatched and the screen dump made) in the same run. Keys go in through each display's
// own input path: bytes written to the terminal, SDL events pushed to SDL's queue.
// Prints `key-to-frame: DISPLAY median X ms, p95 Y ms` per display and fails when the
// terminal's or SDL's p95 is not under one frame (16 ms).
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/display.h"
#include "support/demo_windows.h"

namespace {

constexpr int kPresses = 300;
constexpr double kFrameMs = 16.0;
constexpr int kFields = 20;
volatile size_t gFrameBytes = 0;  // keeps the headless frames from being optimised away

struct Result {
    const char* display;
    std::vector<double> ms;
    double Percentile(double p) const {
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
    }
};

void FreshForm() {
    WsReset();
    WsSetScreenCell(demo::kCellWidth, demo::kCellHeight);
    WsSetScreenArea(demo::kAreaColumns * demo::kCellWidth, demo::kAreaRows * demo::kCellHeight);
    demo::Form(kFields);
}

// Pumps the program's loop until the display shows a frame newer than `before`; the time
// from `since` to that frame.
double UntilFrame(Display& d, uint64_t before, int64_t since) {
    for (int guard = 0; guard < 100000 && d.frames().frames == before; ++guard) {
        Message m;
        if (!WsPeekMessage(m, 0, PEEK_REMOVE)) continue;
        if (demo::DialogKey(m)) continue;
        WsTranslateMessage(m);
        WsDispatchMessage(m);
    }
    return double(d.frames().lastFrameNs - since) / 1e6;
}

// Alternately a letter and Backspace, so the field neither grows nor empties for long.
template <typename Press>
Result Measure(const char* name, Display& d, Press press) {
    Result r{name, {}};
    UntilFrame(d, d.frames().frames, DisplayClockNs());  // the first, whole frame
    for (int i = 0; i < kPresses; ++i) {
        uint64_t before = d.frames().frames;
        int64_t since = DisplayClockNs();
        press(i % 2 == 0);
        r.ms.push_back(UntilFrame(d, before, since));
    }
    return r;
}

Result Headless() {
    FreshForm();
    std::unique_ptr<Display> d = MakeHeadlessDisplay();
    WsSetDisplay(d.get());
    Result r{"headless", {}};
    for (int i = 0; i < kPresses; ++i) {
        int64_t since = DisplayClockNs();
        if (i % 2 == 0)
            WsDeliverChar('x');
        else
            WsDeliverKey(WsKeyInput{KEY_BACK, false, false});
        Message m;
        while (WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT)) {
            WsTranslateMessage(m);
            WsDispatchMessage(m);
        }
        gFrameBytes = gFrameBytes + ScreenDump().size();  // the headless display's frame
        r.ms.push_back(double(DisplayClockNs() - since) / 1e6);
    }
    WsSetDisplay(nullptr);
    return r;
}

// The terminal display on a pseudo-terminal of 80 x 24 whose output a thread reads away.
bool Terminal(Result* out, std::string* why) {
    int master = -1, slave = -1;
    winsize size{24, 80, 0, 0};
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        *why = "no pseudo-terminal";
        return false;
    }
    std::atomic<bool> done{false};
    std::thread drain([&] {
        char buffer[65536];
        while (!done) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 20) > 0 && read(master, buffer, sizeof buffer) <= 0) break;
        }
    });
    setenv("TERM", "xterm-256color", 0);
    FILE* in = fdopen(dup(slave), "r");
    FILE* outStream = fdopen(dup(slave), "w");
    FreshForm();
    std::unique_ptr<Display> d = MakeTerminalDisplayOn(in, outStream, why);
    bool ok = d != nullptr;
    if (ok) {
        WsSetDisplay(d.get());
        *out = Measure("terminal", *d, [&](bool letter) {
            const char* bytes = letter ? "x" : "\x7f";
            if (write(master, bytes, 1) != 1) std::perror("key-to-frame: write");
        });
        WsSetDisplay(nullptr);
        d.reset();
    }
    done = true;
    drain.join();
    if (in) fclose(in);
    if (outStream) fclose(outStream);
    close(slave);
    close(master);
    return ok;
}

bool Sdl(Result* out, std::string* why) {
    const char* desktop = std::getenv("DISPLAY");
    if (!desktop || !*desktop) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    FreshForm();
    std::unique_ptr<Display> d = MakeSdlDisplay(why);
    if (!d) return false;
    WsSetDisplay(d.get());
    *out = Measure("sdl", *d, [](bool letter) {
        SDL_Event e{};
        if (letter) {
            e.type = SDL_TEXTINPUT;
            e.text.text[0] = 'x';
        } else {
            e.type = SDL_KEYDOWN;
            e.key.keysym.sym = SDLK_BACKSPACE;
        }
        SDL_PushEvent(&e);
    });
    WsSetDisplay(nullptr);
    d.reset();
    return true;
}

void Report(const Result& r) {
    std::printf("key-to-frame: %s median %.3f ms, p95 %.3f ms, max %.3f ms (%d keys, 20 fields)\n",
                r.display, r.Percentile(0.5), r.Percentile(0.95), r.Percentile(1.0),
                int(r.ms.size()));
}

}  // namespace

int main() {
    Result headless = Headless();
    Report(headless);
    int status = 0;
    std::string why;
    Result terminal, sdl;
    if (Terminal(&terminal, &why)) {
        Report(terminal);
        if (terminal.Percentile(0.95) >= kFrameMs) status = 1;
    } else {
        std::printf("key-to-frame: terminal skipped (%s)\n", why.c_str());
    }
    why.clear();
    if (Sdl(&sdl, &why)) {
        Report(sdl);
        if (sdl.Percentile(0.95) >= kFrameMs) status = 1;
    } else {
        std::printf("key-to-frame: sdl skipped (%s)\n", why.c_str());
    }
    if (status) std::printf("key-to-frame: a display took a frame (%.0f ms) or more\n", kFrameMs);
    return status;
}
