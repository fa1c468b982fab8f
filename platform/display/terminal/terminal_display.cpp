// terminal_display.cpp - the terminal display (ncurses): the composed cell grid drawn in colour
// pairs, only the cells that changed, centred in a terminal larger than the screen area; keys,
// function keys and mouse clicks turned into the window system's input (escape sequences that
// ncurses does not know read here, never taken for Escape); a terminal smaller than the screen
// area told how large it must be; the terminal restored on every way out (end, failure, Ctrl+C,
// a fatal signal).
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/backend_entry.h"
#include "platform/display/compose.h"
#include "platform/display/display.h"
#include "platform/display/input.h"
#include "platform/display/terminal/terminal_keys.h"
#include "platform/display/terminal/terminal_notice.h"
#include "platform/winsys/display_port.h"
#include "platform/winsys/window.h"

// curses.h comes last: its key macros share names with the window system's key numbers.
#include <curses.h>

namespace {

constexpr int kWaitMs = 30;          // how long a poll waits for a key when there is none
constexpr int kSequenceWaitMs = 50;  // for the next byte of an escape sequence begun
constexpr int64_t kDoubleClickNs = 500'000'000;  // a second press sooner is a double click
constexpr int kWheelLines = 3;                   // lines a turn of the wheel scrolls

// The wheel, as ncurses reports it (buttons 4 and 5; without them, none).
#ifdef BUTTON5_PRESSED
constexpr mmask_t kWheelUp = BUTTON4_PRESSED, kWheelDown = BUTTON5_PRESSED;
#else
constexpr mmask_t kWheelUp = BUTTON4_PRESSED, kWheelDown = 0;
#endif

// Mouse reports in the SGR form (any column, the released button named), asked for whatever
// TERM says: a terminal that has it reports in it, and the reports ncurses does not take are
// read here. Switched off again with the terminal's restoring.
constexpr char kMouseOn[] = "\033[?1000h\033[?1006h";
constexpr char kMouseOff[] = "\033[?1006l\033[?1000l";

// --- restoring the terminal ---

SCREEN* gScreen = nullptr;     // the curses screen while the display is up
std::FILE* gOutput = nullptr;  // the terminal it draws on

// A control sequence written straight to the terminal, past curses.
void WriteSequence(const char* sequence) {
    if (!gOutput) return;
    std::fputs(sequence, gOutput);
    std::fflush(gOutput);
}

void RestoreTerminal() {
    if (!gScreen) return;
    WriteSequence(kMouseOff);
    endwin();
    gScreen = nullptr;
    gOutput = nullptr;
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
        case CellRole::FieldReadOnly:  // on the window's ground, the field's extent underlined
            return {COLOR_BLACK, COLOR_WHITE, A_UNDERLINE, A_UNDERLINE};
        case CellRole::Selection:
            return {COLOR_BLACK, COLOR_YELLOW, A_NORMAL, A_REVERSE};
        case CellRole::FieldSelection:
            return {COLOR_BLACK, COLOR_YELLOW, A_NORMAL, A_REVERSE | A_UNDERLINE};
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
        std::string term = std::getenv("TERM") ? std::getenv("TERM") : "";
        gScreen = newterm(nullptr, out, in);
        if (!gScreen) {
            *error = "the terminal (TERM=" + term + ") cannot be used by the TERMINAL display";
            return false;
        }
        // A terminal that cannot place the cursor (TERM=dumb) would show the screen as one
        // long run of characters.
        const char* place = tigetstr("cup");
        if (place == nullptr || place == reinterpret_cast<char*>(-1)) {
            endwin();
            delscreen(gScreen);
            gScreen = nullptr;
            *error = "the terminal (TERM=" + term +
                     ") cannot move the cursor, which the TERMINAL display needs";
            return false;
        }
        CatchFatalSignals();
        cbreak();  // Ctrl+C stays a signal, so it ends the program and restores the terminal
        noecho();
        nonl();
        keypad(stdscr, TRUE);
        set_escdelay(25);
        // Presses and releases as they come: clicks and double clicks are made of them here.
        mouseinterval(0);
        mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON1_CLICKED | kWheelUp | kWheelDown,
                  nullptr);
        gOutput = out;
        WriteSequence(kMouseOn);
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

    // One thing get_wch read: a special key's code or a character.
    struct Read {
        bool key = false;
        wint_t value = 0;
    };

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
        // The screen area in the middle of the terminal; what lies right of or below it (a box
        // larger than the area) is still shown.
        int top = (LINES - need.height) / 2, left = (COLS - need.width) / 2;
        CellGrid grid = ComposeScreen(COLS - left, LINES - top);
        bool whole = tooSmall_ || top != top_ || left != left_ || grid.columns != shown_.columns ||
                     grid.rows != shown_.rows;
        tooSmall_ = false;
        top_ = top, left_ = left;
        cellsDrawn_ = 0;
        if (whole) erase();
        for (int r = 0; r < grid.rows; ++r)
            for (int c = 0; c < grid.columns; ++c)
                if (whole || !(grid.at(r, c) == shown_.at(r, c))) {
                    Draw(top + r, left + c, grid.at(r, c));
                    ++cellsDrawn_;
                }
        if (grid.caretRow >= 0) {
            curs_set(1);
            move(top + grid.caretRow, left + grid.caretColumn);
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
        std::vector<std::string> lines = TermTooSmallLines(COLS, LINES, need.width, need.height);
        for (size_t i = 0; i < lines.size(); ++i)
            mvaddnstr(static_cast<int>(i), 0, lines[i].c_str(), COLS);
        refresh();
    }

    // The next thing the terminal has, waiting up to waitMs; what was read ahead comes first.
    bool Next(int waitMs, Read* out) {
        if (readAhead_) {
            *out = *readAhead_;
            readAhead_.reset();
            return true;
        }
        timeout(waitMs);
        wint_t ch = 0;
        int got = get_wch(&ch);
        if (got == ERR) return false;
        *out = Read{got == KEY_CODE_YES, ch};
        return true;
    }

    // Takes what the terminal has: waits up to waitMs for the first key, then takes the rest.
    void ReadInput(int waitMs, InputUse use) {
        Read read;
        while (Next(waitMs, &read)) {
            waitMs = 0;
            TermInput in = Interpret(read);
            if (in.kind == TermInputKind::Resize) {
                dirty_ = true;
                Repaint();
            } else if (use == InputUse::All && !tooSmall_ && in.kind != TermInputKind::None) {
                pending_.push_back(in);
                if (in.kind == TermInputKind::Mouse && clickRead_) {  // a click: its release too
                    in.mouse = TermMouseAction::Release;
                    pending_.push_back(in);
                }
            }
            clickRead_ = false;
        }
    }

    TermInput Interpret(const Read& read) {
        if (!read.key) return read.value == 27 ? ReadEscape() : TermCharacter(uint32_t(read.value));
        TermInput in = TermSpecialKey(int(read.value), keyname(int(read.value)));
        if (in.kind == TermInputKind::Mouse) ReadMouse(&in);
        return in;
    }

    // An Escape that ncurses did not make a key of: the Escape key when nothing follows it or
    // another Escape does; the rest of a sequence read and made sense of; with a key or a
    // character right behind it, Alt held with that key (the key alone) or that character
    // (nothing). A sequence cut short is dropped: none of these is the Escape key.
    TermInput ReadEscape() {
        std::u32string rest;
        Read read;
        TermInput escape;
        escape.kind = TermInputKind::Escape;
        while (Next(rest.empty() ? 0 : kSequenceWaitMs, &read)) {
            if (read.key) {
                readAhead_ = read;
                return TermInput{};
            }
            rest.push_back(char32_t(read.value));
            TermSequence state = TermSequenceScan(rest);
            if (state == TermSequence::Complete) return TermEscapeSequence(rest);
            if (state == TermSequence::NotASequence) {
                if (read.value != 27) return TermInput{};  // Alt and a character
                readAhead_ = read;                         // Escape twice: the second is read next
                return escape;
            }
        }
        return rest.empty() ? escape : TermInput{};
    }

    // The left button as ncurses reports it, on a terminal cell.
    void ReadMouse(TermInput* in) {
        MEVENT event;
        in->kind = TermInputKind::None;
        if (getmouse(&event) != OK) return;
        mmask_t state = event.bstate;
        in->row = event.y, in->column = event.x;
        if (state & (kWheelUp | kWheelDown)) {
            in->kind = TermInputKind::Mouse;
            in->mouse = (state & kWheelUp) ? TermMouseAction::WheelUp : TermMouseAction::WheelDown;
            return;
        }
        if (!(state & (BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON1_CLICKED))) return;
        in->kind = TermInputKind::Mouse;
        in->mouse = (state & BUTTON1_RELEASED) ? TermMouseAction::Release : TermMouseAction::Press;
        clickRead_ = (state & BUTTON1_CLICKED) != 0;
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
                DeliverMouse(in);
                break;
            default:
                break;
        }
    }

    // A press on a cell is the button going down at the pixel the cell stands for (a double
    // click when it follows a press on the same cell soon enough), or on a scroll bar a
    // scroll; a release, its going up; the wheel scrolls what is under it.
    void DeliverMouse(const TermInput& in) {
        int row = in.row - top_, column = in.column - left_;
        if (!shown_.contains(row, column)) return;
        WsPoint at = shown_.point(row, column);
        if (in.mouse == TermMouseAction::WheelUp || in.mouse == TermMouseAction::WheelDown) {
            InputWheel(at, in.mouse == TermMouseAction::WheelUp ? -kWheelLines : kWheelLines);
            return;
        }
        if (in.mouse == TermMouseAction::Release) {
            if (!barPressed_) WsDeliverMouse(WsMouseAction::Up, at);
            barPressed_ = false;
            return;
        }
        barPressed_ = InputBarPress(shown_, row, column);
        if (barPressed_) {
            pressed_ = false;
            return;
        }
        int64_t now = DisplayClockNs();
        bool again = pressed_ && pressRow_ == row && pressColumn_ == column &&
                     now - pressNs_ < kDoubleClickNs;
        WsDeliverMouse(again ? WsMouseAction::DoubleClick : WsMouseAction::Down, at);
        pressed_ = !again;  // a third press begins a new click
        pressRow_ = row, pressColumn_ = column, pressNs_ = now;
    }

    uint64_t frames_ = 0;
    int cellsDrawn_ = 0;
    int64_t lastFrameNs_ = 0;
    bool colours_ = false;
    bool dirty_ = true;
    bool tooSmall_ = false;
    int shownCols_ = 0, shownRows_ = 0;
    int top_ = 0, left_ = 0;  // where the screen area's first cell is on the terminal
    CellGrid shown_;
    std::deque<TermInput> pending_;
    std::optional<Read> readAhead_;  // read after an Escape, not part of a sequence
    bool clickRead_ = false;         // ncurses reported a whole click
    bool pressed_ = false;           // a press to pair a double click with
    bool barPressed_ = false;        // the press was on a scroll bar: its release is no click
    int pressRow_ = 0, pressColumn_ = 0;
    int64_t pressNs_ = 0;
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
