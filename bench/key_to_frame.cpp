// key_to_frame.cpp - from a key press to the repainted frame, on a real screen of 20 fields
// (a screen file loaded with ScreenLoad into a dialog window, its field controls bound to
// variables, the screen layer handling every key): the terminal display (on a pseudo-terminal,
// its output read away as a terminal would) and the SDL display (offscreen unless a desktop is
// there), against the headless display (the key dispatched and the screen dump made) in the
// same run. Keys go in through each display's own input path: bytes written to the terminal,
// SDL events pushed to SDL's queue. They type a letter, rub it out, and move to the next field
// and back, over and over.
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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/reset.h"
#include "data/dictionary.h"
#include "data/exprlink.h"
#include "expr/variables.h"
#include "platform/display/display.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "screen/controls.h"
#include "screen/screen.h"
#include "screen/screenset.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/uisystem.h"
#include "ui/window.h"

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

// The kinds of key pressed, in turn: a letter, Backspace, Tab, Shift+Tab.
enum class Press { Letter, Back, Tab, BackTab };
Press PressAt(int i) {
    return static_cast<Press>(i % 4);
}

// The screen file of 20 fields in two columns of ten, each bound to a variable of its own.
void WriteScreenFiles() {
    std::ofstream pan("BENCH.PAN", std::ios::binary);
    std::string bound;
    for (int n = 0; n < kFields; ++n) {
        int row = n % 10 + 1, column = n < 10 ? 4 : 17;
        char line[40];
        std::snprintf(line, sizeof line, " 010%02d%02d%2d:X\r\n", row, column - 3, n + 1);
        pan << line;
        std::snprintf(line, sizeof line, " 011%02d%02d000008AX\r\n", row, column);
        pan << line;
        bound += (n ? ",_F" : "_F") + std::to_string(n + 1) + "$";
    }
    std::ofstream ppn("BENCH.PPN", std::ios::binary);
    ppn << "01 FD$=" << bound << "\r\n";
}

// A fresh runtime as the program sets it up, with the screen of 20 fields open in a dialog
// window and the cursor in its first field; false when the screen cannot be opened.
bool FreshScreen() {
    if (RuntimeReset() != 0 || VariablesInit() != 0) return false;
    DictReset();
    WinSystemInit();
    LayoutSetDefault(26, 10);
    SetFixedScreenSize(240, 294);
    FontSlotAdd(26, 9, 700, StrLit("System"));
    WinSystemInit();  // the cell of the font just added
    DataRegisterWithExpr();
    ScreenRegister();
    WinHandle dialog =
        WinOpen(KIND_DIALOGX, 0, StrLit("Twenty fields"), 0, -1, -1, DialogWindowProc);
    if (dialog == 0) return false;
    StatusCode status = ScreenLoad(StrLit("BENCH"), StrLit(""), 1, -1, -1, 0, StrLit(""));
    if (status == 0) status = ScreenSetWin(0);
    if (status != 0) return false;
    ScreenDefinition* def = ScreenCurrentDefinition();
    if (def == nullptr || def->fieldCount != kFields) return false;
    ScreenActionSet(ScreenActionWinDefault, nullptr);
    if (ScreenRefreshAll(VALUE_REFRESH) != 0) return false;
    WinShow();
    WsSetFocus(dialog);  // its first activation puts the cursor in the first field
    return true;
}

// Pumps the program's loop until the display shows a frame newer than `before` (one second
// at most); the time from `since` to that frame, negative when none came.
double UntilFrame(Display& d, uint64_t before, int64_t since) {
    int64_t limit = since + 1'000'000'000;
    while (d.frames().frames == before && DisplayClockNs() < limit) {
        Message m;
        if (!WsPeekMessage(m, 0, PEEK_REMOVE)) continue;
        WsTranslateMessage(m);
        WsDispatchMessage(m);
    }
    if (d.frames().frames == before) return -1;
    return double(d.frames().lastFrameNs - since) / 1e6;
}

template <typename PressKey>
Result Measure(const char* name, Display& d, PressKey press) {
    Result r{name, {}};
    UntilFrame(d, d.frames().frames, DisplayClockNs());  // the first, whole frame
    for (int i = 0; i < kPresses; ++i) {
        uint64_t before = d.frames().frames;
        int64_t since = DisplayClockNs();
        press(PressAt(i));
        double ms = UntilFrame(d, before, since);
        if (ms >= 0) r.ms.push_back(ms);
    }
    return r;
}

void DeliverPress(Press p) {
    switch (p) {
        case Press::Letter:
            WsDeliverChar('x');
            break;
        case Press::Back:
            WsDeliverKey(WsKeyInput{KEY_BACK, false, false});
            break;
        case Press::Tab:
            WsDeliverKey(WsKeyInput{KEY_TAB, false, false});
            break;
        case Press::BackTab:
            WsDeliverKey(WsKeyInput{KEY_TAB, true, false});
            break;
    }
}

bool Headless(Result* out) {
    std::unique_ptr<Display> d = MakeHeadlessDisplay();
    WsSetDisplay(d.get());
    bool ok = FreshScreen();
    Result r{"headless", {}};
    for (int i = 0; ok && i < kPresses; ++i) {
        int64_t since = DisplayClockNs();
        DeliverPress(PressAt(i));
        Message m;
        while (WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT)) {
            WsTranslateMessage(m);
            WsDispatchMessage(m);
        }
        std::string frame = ScreenDump();  // the headless display's frame
        gFrameBytes = gFrameBytes + frame.size();
        r.ms.push_back(double(DisplayClockNs() - since) / 1e6);
        // The keys reach the screen: the letter typed shows in the first field.
        if (i == 0 && frame.find(" 1>x_") == std::string::npos) {
            std::printf("key-to-frame: the screen did not take the key:\n%s", frame.c_str());
            ok = false;
        }
    }
    WsSetDisplay(nullptr);
    *out = r;
    return ok;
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
    std::unique_ptr<Display> d = MakeTerminalDisplayOn(in, outStream, why);
    bool ok = d != nullptr;
    if (ok) {
        WsSetDisplay(d.get());
        ok = FreshScreen();
        if (!ok) *why = "the screen of 20 fields did not open";
    }
    if (ok) {
        *out = Measure("terminal", *d, [&](Press p) {
            const char* bytes = p == Press::Letter ? "x"
                                : p == Press::Back ? "\x7f"
                                : p == Press::Tab  ? "\t"
                                                   : "\x1b[Z";
            size_t length = std::strlen(bytes);
            if (write(master, bytes, length) != ssize_t(length)) std::perror("key-to-frame: write");
        });
    }
    WsSetDisplay(nullptr);
    d.reset();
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
    std::unique_ptr<Display> d = MakeSdlDisplay(why);
    if (!d) return false;
    WsSetDisplay(d.get());
    bool ok = FreshScreen();
    if (!ok) *why = "the screen of 20 fields did not open";
    if (ok) {
        *out = Measure("sdl", *d, [](Press p) {
            SDL_Event e{};
            if (p == Press::Letter) {
                e.type = SDL_TEXTINPUT;
                e.text.text[0] = 'x';
            } else {
                e.type = SDL_KEYDOWN;
                e.key.keysym.sym = p == Press::Back ? SDLK_BACKSPACE : SDLK_TAB;
                e.key.keysym.mod = p == Press::BackTab ? KMOD_LSHIFT : KMOD_NONE;
            }
            SDL_PushEvent(&e);
        });
    }
    WsSetDisplay(nullptr);
    d.reset();
    return ok;
}

void Report(const Result& r) {
    std::printf(
        "key-to-frame: %s median %.3f ms, p95 %.3f ms, max %.3f ms (%d keys, a screen of %d "
        "fields)\n",
        r.display, r.Percentile(0.5), r.Percentile(0.95), r.Percentile(1.0), int(r.ms.size()),
        kFields);
}

// The screen files live in a folder of their own, the run's current folder.
struct BenchFolder {
    std::filesystem::path path, previous;
    BenchFolder() {
        previous = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-k2f-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr) return;
        path = pattern;
        std::filesystem::current_path(path);
        WriteScreenFiles();
    }
    ~BenchFolder() {
        std::filesystem::current_path(previous);
        if (!path.empty()) std::filesystem::remove_all(path);
    }
};

}  // namespace

int main() {
    BenchFolder folder;
    if (folder.path.empty()) {
        std::printf("key-to-frame: no temporary folder\n");
        return 1;
    }
    Result headless;
    if (!Headless(&headless)) {
        std::printf("key-to-frame: the screen of %d fields did not work\n", kFields);
        return 1;
    }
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
    RuntimeReset();
    return status;
}
