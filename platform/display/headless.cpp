// headless.cpp - the headless display: shows nothing, takes its input from a script, answers
// message boxes from the script's next `answer` command or with their first button, and keeps
// time by the script's `sleep` commands alone, so runs are repeatable.
#include <cstdio>

#include "platform/display/display.h"
#include "platform/display/script.h"
#include "platform/display/text1252.h"
#include "platform/winsys/queue.h"

namespace {

class HeadlessDisplay : public Display {
  public:
    explicit HeadlessDisplay(WsSize workArea) : area_(workArea) {}
    ~HeadlessDisplay() override {
        if (const ScriptCommand* c = runner_ ? runner_->Pending() : nullptr)
            std::fprintf(stderr, "script: the program ended before line %d was run\n", c->line);
    }
    const char* name() const override { return "HEADLESS"; }
    WsRect WorkArea() const override { return WsRect{0, 0, area_.width, area_.height}; }
    bool PollInput() override { return runner_ && runner_->Step(); }
    std::optional<int> AnswerBox(const WsBoxRequest& box) override {
        if (runner_)
            if (std::optional<int> answer = runner_->TakeAnswer(box)) return answer;
        std::fprintf(stderr, "message box: %s: %s\n", Utf8From1252(box.caption).c_str(),
                     Utf8From1252(box.text).c_str());
        return box.defaultAnswer;
    }
    void SetScript(std::vector<ScriptCommand> commands) {
        runner_ = std::make_unique<ScriptRunner>(std::move(commands));
    }

  private:
    WsSize area_;
    std::unique_ptr<ScriptRunner> runner_;
};

}  // namespace

std::unique_ptr<Display> MakeHeadlessDisplay(WsSize workArea) {
    return std::make_unique<HeadlessDisplay>(workArea);
}

// Gives a headless display its script (used by DisplaySelect and by tests).
void HeadlessSetScript(Display* display, std::vector<ScriptCommand> commands) {
    if (auto* h = dynamic_cast<HeadlessDisplay*>(display)) h->SetScript(std::move(commands));
}
