// shell_window_fixture.h - a fresh runtime with the window manager and the screens on the
// headless display, driven by a script as in whole-program runs, in a temporary current
// folder; the program's screen set-up (26 x 8 cells of 9 x 26 pixels on 240 x 294).
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/reset.h"
#include "core/strvalue.h"
#include "data/dictionary.h"
#include "expr/variables.h"
#include "platform/display/display.h"
#include "platform/display/script.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "screen/screen.h"
#include "support/program_screen.h"
#include "support/str_text.h"
#include "support/temp_folder.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/uisystem.h"
#include "ui/window.h"

class ShellWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RuntimeReset(), 0);
        ASSERT_EQ(VariablesInit(), 0);
        DictReset();
        WinSystemReset();
        display_ = MakeHeadlessDisplay();
        StartProgramScreen(display_.get());
        WsSetScreenCell(9, 26);
        ScreenRegister();
        failures_.clear();
        ScriptRunner::SetFailureHandler(
            [this](const std::string& message) { failures_.push_back(message); });
        ASSERT_TRUE(folder_.Make("velmora-shellwin-"));
        folder_.Enter();
    }
    void TearDown() override {
        ScriptRunner::SetFailureHandler(nullptr);
        WsSetDisplay(nullptr);
        display_.reset();
        WinSystemReset();
        folder_.Remove();
    }
    // The user's actions from now on, in the script language of whole-program runs.
    void Script(const std::string& text) {
        std::vector<ScriptCommand> commands;
        std::string error;
        ASSERT_TRUE(ScriptParse(text, &commands, &error)) << error;
        display_->SetScript(std::move(commands));
    }
    // The failed script commands (a failed expect, a click on nothing).
    const std::vector<std::string>& failures() const { return failures_; }

    std::unique_ptr<Display> display_;
    std::vector<std::string> failures_;
    TempFolder folder_;
};
