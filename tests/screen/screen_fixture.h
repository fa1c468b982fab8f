// screen_fixture.h - a fresh runtime with the window manager on a scripted display, the
// program's screen set-up and the screens registered, in a temporary current folder where
// tests write their screen files.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/reset.h"
#include "core/strarea.h"
#include "data/dictionary.h"
#include "data/exprlink.h"
#include "expr/variables.h"
#include "platform/winsys/queue.h"
#include "platform/winsys_fake_display.h"
#include "screen/screen.h"
#include "support/program_screen.h"
#include "support/str_text.h"
#include "support/temp_folder.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/uisystem.h"

// Records every message box and answers it with OK.
class BoxDisplay : public StepDisplay {
  public:
    std::vector<std::string> boxes;  // "caption: text"
    std::optional<int> AnswerBox(const WsBoxRequest& box) override {
        boxes.push_back(box.caption + ": " + box.text);
        return 1;  // OK
    }
};

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RuntimeReset(), 0);
        ASSERT_EQ(VariablesInit(), 0);
        DictReset();
        WinSystemReset();
        StartProgramScreen(&display);
        DataRegisterWithExpr();
        ScreenRegister();
        ASSERT_TRUE(folder.Make("velmora-screen-"));
        folder.Enter();
    }
    void TearDown() override {
        WsSetDisplay(nullptr);
        WinSystemReset();
        folder.Remove();
    }
    // Writes a screen file: each line ended by CR LF.
    void WriteLines(const std::string& name, const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& l : lines) text += l + "\r\n";
        WriteFile(name, text);
    }

    // A layout line of screen `screen`: a field, or a label with its text.
    static std::string PanField(int screen, int row, int column, int file, int field, int width,
                                char type) {
        char line[32];
        std::snprintf(line, sizeof line, " %02d1%02d%02d%02d%02d%02d%cX", screen, row, column, file,
                      field, width, type);
        return line;
    }
    static std::string PanLabel(int screen, int row, int column, const std::string& text) {
        char line[16];
        std::snprintf(line, sizeof line, " %02d0%02d%02d", screen, row, column);
        return line + text + "X";
    }

    BoxDisplay display;
    TempFolder folder;
};
