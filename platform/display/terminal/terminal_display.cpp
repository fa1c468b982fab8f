// terminal_display.cpp - the terminal display (ncurses): the composed cell grid drawn in colour
// pairs, only the cells that changed; keys, function keys and mouse clicks turned into the
// window system's input; a terminal smaller than the screen area told how large it must be;
// the terminal restored on every way out (end, failure, Ctrl+C, a fatal signal).
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/display/backend_entry.h"
#include "platform/display/compose.h"
#include "platform/display/display.h"
#include "platform/display/input.h"
#include "platform/display/terminal/terminal_keys.h"
#include "platform/winsys/display_port.h"
#include "platform/winsys/window.h"

// curses.h comes last: its key macros share names with the window system's key numbers.
#include <curses.h>

namespace {

constexpr int kWaitMs = 30;  // how long a poll waits for a key when there is none

// --- restoring the terminal ---

SCREEN* gScreen = nullptr;  // the curses screen while the display is up

void RestoreTerminal() {
    if (!gScreen) return;
    endwin();
    gScreen = nullptr;
}

// A signal that ends the process restores the terminal first, then ends it as it would have.
void OnFatalSignal(int sig) {
    RestoreTerminal();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void CatchFatalSignals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(sig, OnFatalSignal);
    std::atexit(RestoreTerminal);
}

// Wide characters need a UTF-8 character type; the host's own locale when it is one.
void UseUtf8Characters() {
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "en_US.UTF-8");
}

// --- colours ---

struct Look {
    short foreground, background;
    attr_t attributes;  // with colours
    attr_t mono;        // on a terminal without colours
};

Look LookOf(CellRole role) {
    switch (role) {
        case CellRole::Desktop:
            return {COLOR_WHITE, COLOR_BLACK, A_NORMAL, A_NORMAL};
        case CellRole::Frame:
        case CellRole::Client:
            return {COLOR_BLACK, COLOR_WHITE, A_NORMAL, A_NORMAL};
        case CellRole::Title:
            return {COLOR_WHITE, COLOR_BLACK, A_NORMAL, A_BOLD};
        case CellRole::TitleActive:
            return {COLOR_WHITE, COLOR_BLUE, A_BOLD, A_REVERSE | A_BOLD};
        case CellRole::Button:
            return {COLOR_BLACK, COLOR_CYAN, A_NORMAL, A_BOLD};
        case CellRole::ButtonFocus:
            return {COLOR_WHITE, COLOR_BLUE, A_BOLD, A_REVERSE | A_BOLD};
        case CellRole::ButtonPressed:
            return {COLOR_BLUE, COLOR_WHITE, A_REVERSE | A_BOLD, A_NORMAL};
        case CellRole::Field:
        case CellRole::List:
            return {COLOR_WHITE, COLOR_BLACK, A_NORMAL, A_UNDERLINE};
        case CellRole::FieldFocus:
            return {COLOR_YELLOW, COLOR_BLACK, A_BOLD, A_UNDERLINE | A_BOLD};
        case CellRole::Selection:
            return {COLOR_BLACK, COLOR_YELLOW, A_NORMAL, A_REVERSE};
        case CellRole::ScrollBar:
            return {COLOR_BLACK, COLOR_WHITE, A_NORMAL, A_NORMAL};
        case CellRole::ScrollThumb:
            return {COLOR_BLUE, COLOR_WHITE, A_NORMAL, A_BOLD};
        case CellRole::Disabled:
            return {COLOR_BLACK, COLOR_WHITE, A_DIM, A_DIM};
    }
    return {COLOR_WHITE, COLOR_BLACK, A_NORMAL, A_NORMAL};
}

class TerminalDisplay : public Display {
  public:
    ~TerminalDisplay() override { RestoreTerminal(); }
    const char* name() const override { return "TERMINAL"; }

    bool Start(std::FILE* in, std::FILE* out, std::string* error) {
        if (!isatty(fileno(in)) || !isatty(fileno(out))) {
            *error = "the TERMINAL display needs a terminal on standard input and output";
            return false;
        }
        UseUtf8Characters();
        gScreen = newterm(nullptr, out, in);
        if (!gScreen) {
            *error = "the terminal (TERM=" +
                     std::string(std::getenv("TERM") ? std::getenv("TERM") : "") +
                     ") cannot be used by the TERMINAL display";
            return false;
        }
        CatchFatalSignals();
        cbreak();  // Ctrl+C stays a signal, so it ends the program and restores the terminal
        noecho();
        nonl();
        keypad(stdscr, TRUE);
        set_escdelay(25);
        mousemask(BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED, nullptr);
        colours_ = has_colors();
        if (colours_) {
            start_color();
            for (int i = 0; i < kCellRoleCount; ++i) {
                Look look = LookOf(static_cast<CellRole>(i));
                init_pair(short(i + 1), look.foreground, look.background);
            }
        }
        leaveok(stdscr, FALSE);
        return true;
    }

    WsRect WorkArea() const override {
        WsSize fixed = WsScreenArea();
        if (fixed.width > 0) return WsRect{0, 0, fixed.width, fixed.height};
        WsSize cell = WsScreenCell();
        return WsRect{0, 0, COLS * cell.width, LINES * cell.height};
    }

    void Invalidate() override { dirty_ = true; }

    // One input a poll: the window system gives each one to the focus of the moment, so keys
    // typed ahead reach the field the earlier ones moved to. The screen is drawn when no input
    // is waiting.
    bool PollInput() override {
        if (!gScreen) return false;
        if (scripted()) {
            Repaint();
            ReadInput(0, InputUse::ResizeOnly);
            return StepScript();
        }
        if (pending_.empty()) {
            Repaint();
            ReadInput(kWaitMs, InputUse::All);
        }
        if (!pending_.empty()) {
            TermInput in = pending_.front();
            pending_.pop_front();
            Deliver(in);
        }
        return true;
    }

    DisplayFrames frames() const override {
        return DisplayFrames{frames_, cellsDrawn_, lastFrameNs_};
    }

    // Before a failed script prints its message: the terminal back to normal.
    void Suspend() override { RestoreTerminal(); }

  private:
    enum class InputUse { All, ResizeOnly };

    // The cells the screen area needs: its own, and those of the frames drawn round the
    // windows that fill it (a window larger than the area, a long box, is not waited for).
    WsSize Needed() const {
        WsRect area = WorkArea();
        WsSize cell = WsScreenCell();
        WsSize extent = ScreenExtent(area);
        return WsSize{std::max((area.width() + cell.width - 1) / cell.width, extent.width),
                      std::max((area.height() + cell.height - 1) / cell.height, extent.height)};
    }

    void Repaint() {
        if (!gScreen) return;
        WsSize need = Needed();
        if (COLS < need.width || LINES < need.height) {
            ShowTooSmall(need);
            return;
        }
        if (!dirty_ && !tooSmall_) return;
        CellGrid grid = ComposeScreen(COLS, LINES);
        bool whole = tooSmall_ || grid.columns != shown_.columns || grid.rows != shown_.rows;
        tooSmall_ = false;
        cellsDrawn_ = 0;
        if (whole) erase();
        for (int r = 0; r < grid.rows; ++r)
            for (int c = 0; c < grid.columns; ++c)
                if (whole || !(grid.at(r, c) == shown_.at(r, c))) {
                    Draw(r, c, grid.at(r, c));
                    ++cellsDrawn_;
                }
        if (grid.caretRow >= 0) {
            curs_set(1);
            move(grid.caretRow, grid.caretColumn);
        } else {
            curs_set(0);
        }
        refresh();
        shown_ = std::move(grid);
        dirty_ = false;
        ++frames_;
        lastFrameNs_ = DisplayClockNs();
    }

    void Draw(int row, int col, const Cell& cell) {
        Look look = LookOf(cell.role);
        wchar_t text[2] = {static_cast<wchar_t>(cell.ch), 0};
        cchar_t cc;
        attr_t attributes = colours_ ? look.attributes : look.mono;
        short pair = colours_ ? short(int(cell.role) + 1) : 0;
        setcchar(&cc, text, attributes, pair, nullptr);
        mvadd_wch(row, col, &cc);
    }

    void ShowTooSmall(WsSize need) {
        if (tooSmall_ && shownCols_ == COLS && shownRows_ == LINES) return;
        tooSmall_ = true;
        shownCols_ = COLS, shownRows_ = LINES;
        erase();
        curs_set(0);
        std::string line1 =
            "The terminal is " + std::to_string(COLS) + " x " + std::to_string(LINES) + ";";
        std::string line2 = "this program needs " + std::to_string(need.width) + " x " +
                            std::to_string(need.height) + ". Please make it larger.";
        mvaddnstr(0, 0, line1.c_str(), COLS);
        mvaddnstr(1, 0, line2.c_str(), COLS);
        refresh();
    }

    // Takes what the terminal has: waits up to waitMs for the first key, then takes the rest.
    void ReadInput(int waitMs, InputUse use) {
        timeout(waitMs);
        wint_t ch = 0;
        int got;
        while ((got = get_wch(&ch)) != ERR) {
            TermInput in = got == KEY_CODE_YES ? TermSpecialKey(int(ch), keyname(int(ch)))
                                               : TermCharacter(uint32_t(ch));
            if (in.kind == TermInputKind::Resize) {
                dirty_ = true;
                Repaint();
            } else if (use == InputUse::All && !tooSmall_ && in.kind != TermInputKind::None) {
                if (in.kind == TermInputKind::Mouse) ReadMouse(&in);
                pending_.push_back(in);
            }
            timeout(0);
        }
    }

    void Deliver(const TermInput& in) {
        switch (in.kind) {
            case TermInputKind::Key:
                WsDeliverKey(in.key);
                break;
            case TermInputKind::Typed:
                InputTyped(in.typed);
                break;
            case TermInputKind::Escape:
                InputEscape();
                break;
            case TermInputKind::Mouse:
                InputClick(in.at, in.doubleClick ? ClickKind::Double : ClickKind::Single);
                break;
            default:
                break;
        }
    }

    // A click in a cell is a click at the pixel the cell stands for.
    void ReadMouse(TermInput* in) {
        MEVENT event;
        in->kind = TermInputKind::None;
        if (getmouse(&event) != OK) return;
        if (!(event.bstate & (BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED))) return;
        if (!shown_.contains(event.y, event.x)) return;
        in->kind = TermInputKind::Mouse;
        in->at = shown_.point(event.y, event.x);
        in->doubleClick = (event.bstate & BUTTON1_DOUBLE_CLICKED) != 0;
    }

    uint64_t frames_ = 0;
    int cellsDrawn_ = 0;
    int64_t lastFrameNs_ = 0;
    bool colours_ = false;
    bool dirty_ = true;
    bool tooSmall_ = false;
    int shownCols_ = 0, shownRows_ = 0;
    CellGrid shown_;
    std::deque<TermInput> pending_;
};

}  // namespace

Display* VelmoraTerminalDisplay(std::FILE* in, std::FILE* out, std::string* error) {
    if (gScreen) {
        *error = "the TERMINAL display is already running";
        return nullptr;
    }
    auto display = std::make_unique<TerminalDisplay>();
    if (!display->Start(in, out, error)) {
        RestoreTerminal();
        return nullptr;
    }
    return display.release();
}
