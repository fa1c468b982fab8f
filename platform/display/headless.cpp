// headless.cpp - the headless display: shows nothing and takes its input from a script alone;
// with no script (or once it has ended) a message box takes its first button at once. Time is
// kept by the script's `sleep` commands alone, so runs are repeatable.
#include "platform/display/display.h"

namespace {

class HeadlessDisplay : public Display {
  public:
    explicit HeadlessDisplay(WsSize workArea) : area_(workArea) {}
    const char* name() const override { return "HEADLESS"; }
    WsRect WorkArea() const override { return WsRect{0, 0, area_.width, area_.height}; }
    bool PollInput() override { return StepScript(); }
    std::optional<int> AnswerBox(const WsBoxRequest& box) override {
        if (scripted() && !scriptEnded()) return std::nullopt;
        return FirstButton(box);
    }

  private:
    WsSize area_;
};

}  // namespace

std::unique_ptr<Display> MakeHeadlessDisplay(WsSize workArea) {
    return std::make_unique<HeadlessDisplay>(workArea);
}
