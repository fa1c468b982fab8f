// winsys_fake_display.h - a display for window-system tests: each poll runs the next step.
// Steps are plain functions, so a test writes the user's actions in the order they happen.
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "platform/winsys/display_port.h"

class StepDisplay : public WsDisplay {
  public:
    std::vector<std::function<void()>> steps;
    std::optional<int> boxAnswer;  // none: boxes are shown and answered through input
    int polls = 0;
    WsRect WorkArea() const override { return WsRect{0, 0, 640, 480}; }
    bool PollInput() override {
        if (static_cast<size_t>(polls) >= steps.size()) return false;
        steps[polls++]();
        return true;
    }
    std::optional<int> AnswerBox(const WsBoxRequest&) override { return boxAnswer; }
};
