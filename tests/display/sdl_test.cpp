// sdl_test.cpp - the SDL display on SDL's offscreen video driver (or on Xvfb): its pictures
// compared with the expected ones within a small tolerance, the exact character grid at every
// scale, and a key that repaints only the cells it changed. Set VELMORA_UPDATE_PICTURES=1 to
// rewrite the expected pictures after a deliberate change of the look.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/compose.h"
#include "platform/display/display.h"
#include "support/demo_windows.h"
#include "support/temp_folder.h"

#ifdef VELMORA_HAVE_SDL
#include <SDL.h>

#include "display/picture_compare.h"
#endif

#ifdef VELMORA_HAVE_SDL
// SDL loads its video back-ends' libraries at run time and unloads them at SDL_Quit, leaving
// allocations of theirs that the leak checker can neither name nor suppress by library; leak
// checking is left to the tests that do not start SDL.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}
#endif

namespace {

#ifdef VELMORA_HAVE_SDL

constexpr int kColumns = demo::kAreaColumns, kRows = demo::kAreaRows;

// With no desktop and no driver asked for, SDL falls back to drawing nowhere: the display refuses
// to start and says why (a machine whose SDL finds a console display of its own skips).
TEST(SdlNoDesktopTest, RefusesToDrawNowhereUnlessAsked) {
    const char* keep[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : keep) {
        if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
        unsetenv(name);
    }
    std::string fallback;  // the driver SDL takes here
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        fallback = SDL_GetCurrentVideoDriver();
        SDL_Quit();
    }
    std::string error;
    std::unique_ptr<Display> display = MakeSdlDisplay(&error);
    bool started = display != nullptr;
    display.reset();
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
    if (fallback != "offscreen" && fallback != "dummy")
        GTEST_SKIP() << "SDL finds a display of its own here: '" << fallback << "'";
    EXPECT_FALSE(started) << "SDL drew on '" << fallback << "', where nobody sees it";
    EXPECT_NE(error.find("no desktop"), std::string::npos) << error;
    EXPECT_NE(error.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << error;
}

class SdlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Offscreen unless the run says otherwise (the same tests run on Xvfb with "x11").
        const char* driver = std::getenv("VELMORA_SDL_TEST_DRIVER");
        setenv("SDL_VIDEODRIVER", driver && *driver ? driver : "offscreen", 1);
        setenv("VELMORA_SCALE", "1", 1);
        WsReset();
        WsSetScreenCell(demo::kCellWidth, demo::kCellHeight);
        WsSetScreenArea(kColumns * demo::kCellWidth, kRows * demo::kCellHeight);
        ASSERT_TRUE(folder.Make("velmora-sdl-"));
    }
    void TearDown() override {
        WsSetDisplay(nullptr);
        display.reset();
        WsReset();
        WsSetScreenArea(0, 0);
        WsSetScreenCell(9, 19);
        unsetenv("VELMORA_SCALE");
    }
    bool Start() {
        std::string error;
        display = MakeSdlDisplay(&error);
        EXPECT_TRUE(display) << error;
        if (display) WsSetDisplay(display.get());
        return display != nullptr;
    }
    // Runs a script against the windows until it ends.
    void RunScript(const std::string& text) {
        std::vector<ScriptCommand> commands;
        std::string error;
        ASSERT_TRUE(ScriptParse(text, &commands, &error)) << error;
        display->SetScript(std::move(commands));
        WsUseVirtualClock(true);
        demo::Loop();
    }
    void ExpectPicture(const std::string& shot, const std::string& name) {
        std::string expected = std::string(VELMORA_SOURCE_DIR) + "/tests/display/expected/" + name;
        PngPicture got, want;
        std::string error;
        ASSERT_TRUE(PngRead(shot, &got, &error)) << error;
        if (std::getenv("VELMORA_UPDATE_PICTURES")) {
            ASSERT_TRUE(PngWrite(expected, got, &error)) << error;
            return;
        }
        ASSERT_TRUE(PngRead(expected, &want, &error)) << error;
        EXPECT_EQ(PictureDifference(got, want), "")
            << name << " (the picture taken: " << shot << ")";
        if (HasFailure()) keep = true;
    }
    std::string Path(const char* name) { return (folder.path() / name).string(); }

    TempFolder folder;
    std::unique_ptr<Display> display;
    bool keep = false;
};

TEST_F(SdlTest, GalleryAndMessageBoxLookAsExpected) {
    demo::Gallery();
    ASSERT_TRUE(Start());
    RunScript("screenshot " + Path("gallery.png") + "\nclick Box\nscreenshot " + Path("box.png") +
              "\nanswer no\n");
    ExpectPicture(Path("gallery.png"), "gallery.png");
    ExpectPicture(Path("box.png"), "message_box.png");
}

TEST_F(SdlTest, FormOfTwentyFieldsLooksAsExpected) {
    demo::Form(20);
    ASSERT_TRUE(Start());
    RunScript("type Caf\xe9\nkey Tab\ntype 12,50\nscreenshot " + Path("form.png") + "\n");
    ExpectPicture(Path("form.png"), "form.png");
}

// The rule under a field runs its whole width, under its selected text too: a text shorter
// than its field, selected, shows no stray underscore after it. A list's selected item, which
// is no field, has none.
TEST_F(SdlTest, TheRuleUnderAFieldRunsUnderItsSelectedTextToo) {
    demo::Gallery();
    ASSERT_TRUE(Start());
    std::string error;
    ASSERT_TRUE(display->Screenshot(Path("rule.png"), &error)) << error;
    PngPicture p;
    ASSERT_TRUE(PngRead(Path("rule.png"), &p, &error)) << error;
    CellGrid g = ComposeScreen(kColumns, kRows);
    // The pixel in the middle of the bottom line of the first cell of `role`.
    auto bottom = [&](CellRole role) -> uint32_t {
        for (int row = 0; row < g.rows; ++row)
            for (int col = 0; col < g.columns; ++col)
                if (g.at(row, col).role == role) {
                    int x = col * demo::kCellWidth + demo::kCellWidth / 2;
                    int y = row * demo::kCellHeight + demo::kCellHeight - 1;
                    return p.pixels[size_t(y) * p.width + x] & 0xffffffu;
                }
        ADD_FAILURE() << "no cell of role " << int(role);
        return 0;
    };
    constexpr uint32_t kRule = 0xa0a0a0;
    EXPECT_EQ(bottom(CellRole::FieldSelection), kRule);
    EXPECT_EQ(bottom(CellRole::FieldFocus), kRule);
    EXPECT_EQ(bottom(CellRole::Field), kRule);
    EXPECT_NE(bottom(CellRole::Selection), kRule);
}

TEST_F(SdlTest, TheGridIsExactAtEveryScale) {
    for (int scale : {1, 2, 3}) {
        setenv("VELMORA_SCALE", std::to_string(scale).c_str(), 1);
        ASSERT_TRUE(Start());
        std::string error;
        ASSERT_TRUE(display->Screenshot(Path("scaled.png"), &error)) << error;
        PngPicture p;
        ASSERT_TRUE(PngRead(Path("scaled.png"), &p, &error)) << error;
        EXPECT_EQ(p.width, kColumns * demo::kCellWidth * scale);
        EXPECT_EQ(p.height, kRows * demo::kCellHeight * scale);
        WsSetDisplay(nullptr);
        display.reset();
    }
}

TEST_F(SdlTest, AKeyRepaintsOnlyTheCellsItChanged) {
    demo::Form(20);
    ASSERT_TRUE(Start());
    display->PollInput();
    EXPECT_EQ(display->frames().cellsDrawn, kColumns * kRows);  // the first frame: all of it
    uint64_t frames = display->frames().frames;
    WsDeliverChar('x');
    Message m;
    while (WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT)) WsDispatchMessage(m);
    display->PollInput();
    EXPECT_EQ(display->frames().frames, frames + 1);
    EXPECT_EQ(display->frames().cellsDrawn, 2);  // the character, and the caret's next cell
    display->PollInput();
    EXPECT_EQ(display->frames().frames, frames + 1);  // nothing changed: no frame
}

// Input as SDL delivers it: one event a poll, each to the focus of its moment.
TEST_F(SdlTest, KeysTextMouseAndTouchReachTheControls) {
    WinHandle form = demo::Form(4);
    ASSERT_TRUE(Start());
    display->PollInput();  // the first frame: cells now stand for pixels
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    auto text = [&](const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
        push(e);
    };
    auto key = [&](SDL_Keycode sym, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        push(e);
    };
    text("Caf\xc3\xa9");  // UTF-8 in, Windows-1252 in the field
    key(SDLK_TAB, KMOD_NONE);
    text("x\xe4\xb8\xad");  // a character Windows-1252 lacks is not typed
    for (int i = 0; i < 40; ++i) {
        display->PollInput();
        Message m;
        while (WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT)) {
            if (demo::DialogKey(m)) continue;
            WsTranslateMessage(m);
            WsDispatchMessage(m);
        }
    }
    EXPECT_EQ(WsItemText(form, 2100), "Caf\xe9");
    EXPECT_EQ(WsItemText(form, 2101), "x");
    // A tap on the third field's cells, then a click on Close, in canvas pixels at scale 1.
    // Where a control is on the canvas: the cell that stands for a pixel inside it.
    auto at = [&](uint16_t id) {
        WsRect r = WsWindowRect(WsChildById(form, id));
        CellGrid grid = ComposeScreen(kColumns, kRows);
        for (int row = 0; row < grid.rows; ++row)
            for (int col = 0; col < grid.columns; ++col)
                if (r.contains(grid.point(row, col)))
                    return WsPoint{col * demo::kCellWidth + 2, row * demo::kCellHeight + 2};
        return WsPoint{-1, -1};
    };
    WsPoint third = at(2102);
    SDL_Event tap{};
    tap.type = SDL_FINGERDOWN;
    tap.tfinger.x = float(third.x) / float(kColumns * demo::kCellWidth);
    tap.tfinger.y = float(third.y) / float(kRows * demo::kCellHeight);
    push(tap);
    tap.type = SDL_FINGERUP;
    push(tap);
    for (int i = 0; i < 10; ++i) {
        display->PollInput();
        Message m;
        while (WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT)) WsDispatchMessage(m);
    }
    EXPECT_EQ(WsFocus(), WsChildById(form, 2102));
    WsPoint close = at(demo::kCloseButton);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.clicks = 1;
    click.button.x = close.x;
    click.button.y = close.y;
    push(click);
    click.type = SDL_MOUSEBUTTONUP;
    push(click);
    for (int i = 0; i < 10 && WsIsWindow(form); ++i) {
        display->PollInput();
        Message m;
        while (WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT)) WsDispatchMessage(m);
    }
    EXPECT_FALSE(WsIsWindow(form));  // Close pressed
}

TEST_F(SdlTest, ScreenshotToAFolderThatDoesNotExistSaysWhy) {
    ASSERT_TRUE(Start());
    std::string error;
    EXPECT_FALSE(display->Screenshot(Path("missing/shot.png"), &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

#else

TEST(SdlTest, Skipped) {
    GTEST_SKIP() << "the SDL display is not built into this program";
}

#endif

}  // namespace
