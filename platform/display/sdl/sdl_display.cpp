// sdl_display.cpp - the desktop display (SDL2 and SDL2_ttf): a window showing the screen area
// scaled by a whole factor so the character grid stays exact, repainted only where cells
// changed; keyboard, text input, mouse, wheel and touch turned into the window system's input
// (a press on a scroll bar scrolls); PNG screenshots of exactly what is shown.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/backend_entry.h"
#include "platform/display/display.h"
#include "platform/display/input.h"
#include "platform/display/sdl/png_file.h"
#include "platform/display/sdl/sdl_canvas.h"
#include "platform/display/sdl/sdl_keys.h"
#include "platform/os/os.h"
#include "platform/winsys/display_port.h"
#include "platform/winsys/window.h"

namespace {

constexpr int kWaitMs = 15;               // how long a poll waits for input when there is none
constexpr WsSize kDefaultArea{640, 480};  // the desktop when the program fixes no screen area
constexpr int kLargestScale = 6;
constexpr Uint32 kDoubleTapMs = 400;
constexpr int kWheelLines = 3;  // lines a turn of the wheel scrolls
constexpr int kVideoAttempts = 5;
constexpr Uint32 kVideoRetryMs = 100;

int CeilDiv(int a, int b) {
    return (a + b - 1) / b;
}

// The font: VELMORA_FONT when set, else the packaged one found at configure time.
std::string FontPath() {
    const char* chosen = std::getenv("VELMORA_FONT");
    return chosen && *chosen ? std::string(chosen) : std::string(VELMORA_MONO_FONT);
}

// The whole factor that makes the area readable: as large as fits 85% of the desktop.
// VELMORA_SCALE fixes it (tests use 1 or 2, so that pictures are the same everywhere).
int ChooseScale(WsSize area) {
    if (const char* fixed = std::getenv("VELMORA_SCALE"); fixed && *fixed)
        return std::clamp(std::atoi(fixed), 1, kLargestScale);
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || area.width <= 0 || area.height <= 0) return 1;
    int scale = std::min(mode.w * 85 / 100 / area.width, mode.h * 85 / 100 / area.height);
    return std::clamp(scale, 1, kLargestScale);
}

class SdlDisplay : public Display {
  public:
    ~SdlDisplay() override { Close(); }
    const char* name() const override { return "SDL"; }

    bool Start(std::string* error) {
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touch is handled as touch
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // whole-pixel scaling stays sharp
        if (!StartVideo()) return Fail(error, "cannot start SDL video");
        videoUp_ = true;
        if (DrawsNowhere()) {
            *error = std::string("the SDL display has no desktop to show on (DISPLAY and ") +
                     "WAYLAND_DISPLAY are not set, and SDL fell back to its \"" +
                     SDL_GetCurrentVideoDriver() +
                     "\" driver); SDL_VIDEODRIVER=offscreen draws without one on purpose";
            return false;
        }
        if (TTF_Init() != 0) return Fail(error, "cannot start SDL_ttf");
        ttfUp_ = true;
        area_ = WorkAreaSize();
        scale_ = ChooseScale(area_);
        WsSize cell = WsScreenCell();
        window_ =
            SDL_CreateWindow("Velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             area_.width * scale_, area_.height * scale_, SDL_WINDOW_RESIZABLE);
        if (!window_) return Fail(error, "cannot open the window");
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return Fail(error, "cannot draw in the window");
        SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
        if (!OpenCanvas(CeilDiv(area_.width, cell.width), CeilDiv(area_.height, cell.height),
                        error))
            return false;
        SDL_StartTextInput();
        return true;
    }

    // A canvas of columns x rows cells, the window and its texture sized to it.
    bool OpenCanvas(int columns, int rows, std::string* error) {
        WsSize cell = WsScreenCell();
        auto canvas = std::make_unique<SdlCanvas>();
        if (!canvas->Open(columns, rows, SDL_Point{cell.width, cell.height}, scale_, FontPath(),
                          error))
            return false;
        SDL_Surface* s = canvas->surface();
        SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
        if (!texture) return Fail(error, "cannot draw in the window");
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = texture;
        canvas_ = std::move(canvas);
        columns_ = columns, rows_ = rows;
        SDL_RenderSetLogicalSize(renderer_, s->w, s->h);
        SDL_SetWindowSize(window_, s->w, s->h);
        dirty_ = true;
        return true;
    }

    // A window that reaches past the screen area (a wide message box) widens the canvas, so
    // that it is seen whole; the canvas never shrinks, so the window does not jump back.
    void CoverEveryWindow() {
        WsSize extent = ScreenExtent();
        if (extent.width <= columns_ && extent.height <= rows_) return;
        std::string ignored;
        OpenCanvas(std::max(columns_, extent.width), std::max(rows_, extent.height), &ignored);
    }

    WsRect WorkArea() const override { return WsRect{0, 0, area_.width, area_.height}; }
    void Invalidate() override { dirty_ = true; }

    // One input a poll, so that each goes to the focus of its moment (keys typed ahead reach
    // the field the earlier ones moved to); the frame is drawn when no input is waiting.
    bool PollInput() override {
        if (scripted()) {
            Repaint();
            TakeEvents(0, InputUse::WindowOnly);
            return StepScript();
        }
        if (pending_.empty()) {
            Repaint();
            TakeEvents(kWaitMs, InputUse::All);
        }
        if (!pending_.empty()) {
            Input in = pending_.front();
            pending_.pop_front();
            Deliver(in);
        }
        return true;
    }

    DisplayFrames frames() const override {
        return DisplayFrames{frames_, cellsDrawn_, lastFrameNs_};
    }

    bool Screenshot(const std::string& path, std::string* error) override {
        Repaint();
        if (!canvas_) {
            *error = "the SDL display shows nothing yet";
            return false;
        }
        return PngWrite(path, canvas_->Picture(), error);
    }

  private:
    enum class InputUse { All, WindowOnly };
    enum class InputKind { Key, Typed, Mouse, Bar, Wheel, Close };
    struct Input {
        InputKind kind = InputKind::Key;
        WsKeyInput key;
        uint8_t typed = 0;
        WsMouseAction action = WsMouseAction::Down;
        WsPoint at;
        int row = 0, column = 0;  // Bar: the cell pressed
        int lines = 0;            // Wheel: lines to scroll, negative up
    };

    void Deliver(const Input& in) {
        switch (in.kind) {
            case InputKind::Key:
                WsDeliverKey(in.key);
                break;
            case InputKind::Typed:
                InputTyped(in.typed);
                break;
            case InputKind::Mouse:
                WsDeliverMouse(in.action, in.at);
                break;
            case InputKind::Bar:
                InputBarPress(shown_, in.row, in.column);
                break;
            case InputKind::Wheel:
                InputWheel(in.at, in.lines);
                break;
            case InputKind::Close:
                CloseMain();
                break;
        }
    }
    void Push(InputKind kind) {
        Input in;
        in.kind = kind;
        pending_.push_back(in);
    }
    void PushMouse(WsMouseAction action, WsPoint at) {
        Input in;
        in.kind = InputKind::Mouse;
        in.action = action;
        in.at = at;
        pending_.push_back(in);
    }
    // A press at a canvas pixel: on a scroll bar's cell a scroll (its release is no click),
    // else the button going down.
    void PushPress(WsMouseAction action, int canvasX, int canvasY) {
        SDL_Point cell = CanvasCell(canvasX, canvasY);
        barPressed_ = BarPressAt(shown_, cell.y, cell.x).window != 0;
        if (!barPressed_) {
            PushMouse(action, ProgramPoint(canvasX, canvasY));
            return;
        }
        Input in;
        in.kind = InputKind::Bar;
        in.row = cell.y, in.column = cell.x;
        pending_.push_back(in);
    }
    void PushRelease(WsPoint at) {
        if (!barPressed_) PushMouse(WsMouseAction::Up, at);
        barPressed_ = false;
    }
    void Wheel(const SDL_MouseWheelEvent& w) {
        if (shown_.cells.empty() || w.y == 0 || w.which == SDL_TOUCH_MOUSEID) return;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        Input in;
        in.kind = InputKind::Wheel;
        in.at = ProgramPoint(x, y);
        int turns = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -w.y : w.y;
        in.lines = -turns * kWheelLines;  // SDL counts up as positive
        pending_.push_back(in);
    }

    static WsSize WorkAreaSize() {
        WsSize fixed = WsScreenArea();
        return fixed.width > 0 ? fixed : kDefaultArea;
    }

    // An X server that has just started (or is busy) may refuse a connection for a moment.
    static bool StartVideo() {
        for (int attempt = 0; attempt < kVideoAttempts; ++attempt) {
            if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
            SDL_Delay(kVideoRetryMs);
        }
        return false;
    }

    // With no desktop SDL falls back to a driver that draws nowhere; the window would wait for
    // input that cannot reach it. Only a run that asks for such a driver gets one.
    static bool DrawsNowhere() {
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if (driver == nullptr || (asked != nullptr && *asked)) return false;
        return std::string(driver) == "offscreen" || std::string(driver) == "dummy";
    }

    bool Fail(std::string* error, const char* what) {
        *error = std::string("the SDL display ") + what + ": " + SDL_GetError();
        return false;
    }

    void Close() {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        texture_ = nullptr, renderer_ = nullptr, window_ = nullptr;
        canvas_.reset();  // its font and surfaces go before SDL_ttf and SDL stop
        if (ttfUp_) TTF_Quit();
        if (videoUp_) SDL_Quit();
        ttfUp_ = videoUp_ = false;
    }

    // Composes the screen, redraws the cells that changed and shows the frame.
    void Repaint() {
        if (!dirty_ && !exposed_) return;
        if (dirty_) {
            CoverEveryWindow();
            shown_ = ComposeScreen(columns_, rows_);
            SDL_Rect changed = canvas_->Draw(shown_);
            cellsDrawn_ = canvas_->cellsDrawn();
            if (changed.w > 0) {
                SDL_Surface* s = canvas_->surface();
                const Uint8* first = static_cast<const Uint8*>(s->pixels) +
                                     size_t(changed.y) * s->pitch + size_t(changed.x) * 4;
                SDL_UpdateTexture(texture_, &changed, first, s->pitch);
            }
            UpdateTitle();
        }
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
        ++frames_;
        lastFrameNs_ = DisplayClockNs();
        dirty_ = exposed_ = false;
    }

    // The desktop window carries the title of the program's first window.
    void UpdateTitle() {
        for (WinHandle w : WsTopLevelWindows()) {
            std::string title = OsUtf8FromAnsi(WsText(w));
            if (title.empty() || title == title_) return;
            title_ = title;
            SDL_SetWindowTitle(window_, title_.c_str());
            return;
        }
    }

    void TakeEvents(int waitMs, InputUse use) {
        SDL_Event e;
        bool got = waitMs > 0 ? SDL_WaitEventTimeout(&e, waitMs) != 0 : SDL_PollEvent(&e) != 0;
        while (got) {
            Handle(e, use);
            got = SDL_PollEvent(&e) != 0;
        }
    }

    void Handle(const SDL_Event& e, InputUse use) {
        if (e.type == SDL_WINDOWEVENT) {
            exposed_ = true;  // shown, resized or uncovered: show the frame again
            if (e.window.event == SDL_WINDOWEVENT_CLOSE && use == InputUse::All)
                Push(InputKind::Close);
            return;
        }
        if (use != InputUse::All) return;
        switch (e.type) {
            case SDL_QUIT:
                Push(InputKind::Close);
                break;
            case SDL_KEYDOWN:
                if (auto key = SdlKeyOf(e.key.keysym.sym, e.key.keysym.mod)) {
                    Input in;
                    in.key = *key;
                    pending_.push_back(in);
                }
                break;
            case SDL_TEXTINPUT:
                if (SDL_GetModState() & (KMOD_CTRL | KMOD_ALT)) break;  // a key, not text
                for (char ch : OsAnsiFromUtf8(e.text.text, OsUnmapped::Drop)) {
                    Input in;
                    in.kind = InputKind::Typed;
                    in.typed = static_cast<uint8_t>(ch);
                    pending_.push_back(in);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                Mouse(e.button);
                break;
            case SDL_MOUSEWHEEL:
                Wheel(e.wheel);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
                Touch(e.tfinger);
                break;
            default:
                break;
        }
    }

    // Closing the desktop window closes the program's main window, when it takes input.
    void CloseMain() {
        for (WinHandle w : WsTopLevelWindows()) {
            if (!WsIsVisible(w)) continue;
            if (WsAcceptsInput(w)) WsPostMessage(w, MSG_CLOSE, 0, 0);
            return;
        }
    }

    // A canvas pixel to the program's: the cell under it stands for a pixel of the window
    // system, and the offset inside the cell is kept.
    SDL_Point CanvasCell(int canvasX, int canvasY) const {
        SDL_Point cell = canvas_->cell();
        return SDL_Point{std::clamp(canvasX / cell.x, 0, columns_ - 1),
                         std::clamp(canvasY / cell.y, 0, rows_ - 1)};
    }
    WsPoint ProgramPoint(int canvasX, int canvasY) const {
        SDL_Point cell = canvas_->cell();
        SDL_Point at = CanvasCell(canvasX, canvasY);
        int col = at.x, row = at.y;
        WsPoint middle = shown_.point(row, col);
        WsSize unscaled = WsScreenCell();
        int s = canvas_->scale();
        return WsPoint{middle.x - unscaled.width / 2 + (canvasX - col * cell.x) / s,
                       middle.y - unscaled.height / 2 + (canvasY - row * cell.y) / s};
    }

    void Mouse(const SDL_MouseButtonEvent& b) {
        if (b.button != SDL_BUTTON_LEFT || b.which == SDL_TOUCH_MOUSEID) return;
        if (shown_.cells.empty()) return;
        if (b.type == SDL_MOUSEBUTTONUP)
            PushRelease(ProgramPoint(b.x, b.y));
        else
            PushPress(b.clicks >= 2 ? WsMouseAction::DoubleClick : WsMouseAction::Down, b.x, b.y);
    }

    // A finger is the left button; a second tap soon at the same place is a double click.
    void Touch(const SDL_TouchFingerEvent& f) {
        int winW = 0, winH = 0;
        SDL_GetWindowSize(window_, &winW, &winH);
        SDL_Rect view;
        float sx = 1, sy = 1;
        SDL_RenderGetViewport(renderer_, &view);
        SDL_RenderGetScale(renderer_, &sx, &sy);
        int x = int(f.x * float(winW) / sx) - view.x, y = int(f.y * float(winH) / sy) - view.y;
        if (shown_.cells.empty()) return;
        WsPoint at = ProgramPoint(x, y);
        if (f.type == SDL_FINGERUP) {
            PushRelease(at);
            return;
        }
        WsSize cell = WsScreenCell();
        bool again = f.timestamp - lastTap_ < kDoubleTapMs &&
                     std::abs(at.x - lastTapAt_.x) < cell.width &&
                     std::abs(at.y - lastTapAt_.y) < cell.height;
        PushPress(again ? WsMouseAction::DoubleClick : WsMouseAction::Down, x, y);
        lastTap_ = again ? 0 : f.timestamp;
        lastTapAt_ = at;
    }

    bool videoUp_ = false, ttfUp_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::unique_ptr<SdlCanvas> canvas_;
    WsSize area_;
    int columns_ = 0, rows_ = 0;
    int scale_ = 1;
    CellGrid shown_;           // what the canvas shows
    bool barPressed_ = false;  // the press was on a scroll bar: its release is no click
    std::deque<Input> pending_;
    bool dirty_ = true, exposed_ = true;
    uint64_t frames_ = 0;
    int cellsDrawn_ = 0;
    int64_t lastFrameNs_ = 0;
    std::string title_;
    Uint32 lastTap_ = 0;
    WsPoint lastTapAt_;
};

}  // namespace

Display* VelmoraSdlDisplay(std::string* error) {
    auto display = std::make_unique<SdlDisplay>();
    if (!display->Start(error)) return nullptr;
    return display.release();
}
