// script.cpp - parsing scripts and running their commands against the window system: keys,
// typing, clicks on the top window's controls, message-box answers, dumps and expectations.
#include "platform/display/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "core/reset.h"
#include "platform/display/display.h"
#include "platform/display/input.h"
#include "platform/display/keynames.h"
#include "platform/os/os.h"
#include "platform/winsys/controls.h"
#include "platform/winsys/msgbox.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"

namespace {

// Reads a script into a list of commands and runs them one at a time against the window system.
// ScriptLoad reads the file and ScriptParse checks words and arguments beforehand, so that Run can
// rely on them; a Step then runs one command, until a quit or the end of the list. Controls are
// looked up anew for the command that names them, and input takes the same delivery calls as a
// person's. A failure, other than of a screenshot, goes to Fail, which calls the handler if one is
// set and otherwise prints the screen and ends the process.
struct OpName {
    const char* word;
    ScriptOp op;
    bool needsArgument;
};
// Words are in small letters because the script's word is lowered before the comparison. Where no
// argument is needed one may still be given: dblclick alone means the focused control, dump alone
// means standard output.
const OpName kOps[] = {
    {"key", ScriptOp::Key, true},       {"type", ScriptOp::Type, true},
    {"click", ScriptOp::Click, true},   {"dblclick", ScriptOp::DoubleClick, false},
    {"answer", ScriptOp::Answer, true}, {"dump", ScriptOp::Dump, false},
    {"expect", ScriptOp::Expect, true}, {"sleep", ScriptOp::Sleep, true},
    {"quit", ScriptOp::Quit, false},    {"screenshot", ScriptOp::Screenshot, true},
    {"crash", ScriptOp::Crash, false},
};

struct AnswerName {
    const char* word;
    int answer;
};
// The answer value is also the id by which AnswerOpenBox finds the button in the box.
const AnswerName kAnswers[] = {{"yes", ANSWER_YES},      {"no", ANSWER_NO},
                               {"ok", ANSWER_OK},        {"cancel", ANSWER_CANCEL},
                               {"retry", ANSWER_RETRY},  {"abort", ANSWER_ABORT},
                               {"ignore", ANSWER_IGNORE}};

bool gFailedRun = false;  // the run is ending on a failed command: nothing else to report

// Held inside a function so that it is built on first use, whatever order the globals of different
// files are initialised in.
ScriptRunner::FailureHandler& Handler() {
    static ScriptRunner::FailureHandler handler;
    return handler;
}

void ScriptReset() {
    Handler() = nullptr;
    gFailedRun = false;
}
// The constant exists for its initialiser, which enrols ScriptReset.
const bool kScriptReset = ResetEnrol("script failures", ResetLayer::Platform, &ScriptReset);

std::string Trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t\r");
    return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string FirstWord(const std::string& s) {
    // Only a blank ends the word, not a tab; with no blank the whole text is the word.
    return s.substr(0, s.find(' '));
}
std::string RestAfterWord(const std::string& s) {
    size_t sp = s.find(' ');
    return sp == std::string::npos ? std::string() : Trim(s.substr(sp + 1));
}

int AnswerOf(const std::string& word) {
    for (const AnswerName& a : kAnswers)
        if (Lower(word) == a.word) return a.answer;
    // CheckArgument tests this result for truth, so it relies on ANSWER_NONE being zero.
    return ANSWER_NONE;
}

// Runs while parsing, so a misspelt key or answer is reported before the first command has touched
// the program. *why must come in empty, since the result is read from it.
bool CheckArgument(const ScriptCommand& c, std::string* why) {
    switch (c.op) {
        case ScriptOp::Key:
            if (!KeyByName(c.argument)) *why = "unknown key '" + c.argument + "'";
            break;
        case ScriptOp::Answer:
            if (!AnswerOf(FirstWord(c.argument)))
                *why = "answer must be yes, no, ok, cancel, retry, abort or ignore";
            break;
        case ScriptOp::Sleep:
            // Nine digits reach 999999999, which fits a uint32_t, so Run can convert the number
            // without a range check.
            if (c.argument.find_first_not_of("0123456789") != std::string::npos ||
                c.argument.size() > 9)
                *why = "sleep needs milliseconds";
            break;
        default:
            break;
    }
    return why->empty();
}

// The window a script acts on: the top visible top-level window.
WinHandle TopWindow() {
    auto z = WsTopLevelWindows();
    // Searched from the back, because the list has the bottom window first.
    for (auto it = z.rbegin(); it != z.rend(); ++it)
        if (WsIsVisible(*it)) return *it;
    return 0;
}

void Descendants(WinHandle w, std::vector<WinHandle>* out) {
    for (WinHandle k : WsChildren(w)) {
        // A hidden control hides what it holds, so its children are not visited either.
        if (!WsIsVisible(k)) continue;
        out->push_back(k);
        Descendants(k, out);
    }
}

bool IsButton(WinHandle w) {
    WsViewKind k = WsDescribe(w).kind;
    return k == WsViewKind::PushButton || k == WsViewKind::CheckBox;
}

bool SameCaption(std::string a, std::string b) {
    return Lower(Trim(a)) == Lower(Trim(b));
}

// A control of the top window named by "#id" or by its caption (exact first, then loosely).
WinHandle FindControl(const std::string& target, bool buttonsOnly) {
    std::vector<WinHandle> all;
    Descendants(TopWindow(), &all);
    if (target.size() > 1 && target[0] == '#') {
        int id = std::atoi(target.c_str() + 1);
        for (WinHandle k : all)
            if (WsId(k) == id) return k;
        return 0;
    }
    // The exact pass goes over all controls before the loose one starts, so an exact caption late
    // in the window wins over a near match before it.
    for (WinHandle k : all)
        if ((!buttonsOnly || IsButton(k)) && WsText(k) == target) return k;
    for (WinHandle k : all)
        if ((!buttonsOnly || IsButton(k)) && SameCaption(WsText(k), target)) return k;
    return 0;
}

// A text a visible label shows over several lines (a message box's, wrapped to its width),
// read with its lines joined by blanks.
bool InSomeLabel(const std::string& text) {
    std::vector<WinHandle> all;
    // Looks through all visible windows, not just the top one, as the screen dump does.
    for (WinHandle top : WsTopLevelWindows())
        if (WsIsVisible(top)) Descendants(top, &all);
    for (WinHandle k : all) {
        WsControlView v = WsDescribe(k);
        if (v.kind != WsViewKind::Static) continue;
        std::string joined;
        // Dropping CR and turning LF into a blank makes "one\r\ntwo" match "one two", without a
        // double blank.
        for (char ch : v.text)
            if (ch != '\r') joined += ch == '\n' ? ' ' : ch;
        if (joined.find(text) != std::string::npos) return true;
    }
    return false;
}

WsPoint Centre(WinHandle w) {
    WsRect r = WsWindowRect(w);
    return WsPoint{r.left + r.width() / 2, r.top + r.height() / 2};
}

// The point of a list item of the top window whose text is `item`; false when none.
bool FindListItem(const std::string& item, WsPoint* at) {
    std::vector<WinHandle> all;
    Descendants(TopWindow(), &all);
    for (WinHandle k : all) {
        if (WsDescribe(k).kind != WsViewKind::ListBox) continue;
        for (int i = 0; i < WsListCount(k); ++i) {
            if (!SameCaption(WsListItem(k, i), item)) continue;
            WsListSelect(k, i);  // brings it into view
            // Asked for after the selection, because bringing the item into view can move it. The
            // extra pixel each way puts the point inside the item rather than on its edge.
            WsPoint o = WsClientToScreen(k, WsPoint{0, 0});
            *at = WsPoint{o.x + 1, o.y + WsListItemTop(k, i) + 1};
            return true;
        }
    }
    return false;
}

std::string Captions() {
    std::vector<WinHandle> all;
    Descendants(TopWindow(), &all);
    std::string out;
    for (WinHandle k : all)
        if (IsButton(k)) out += (out.empty() ? "" : ", ") + ("'" + WsText(k) + "'");
    return out.empty() ? "none" : out;
}

// Answers the open message box as a click on its button would: KIND, then optionally a text
// the box's caption or text must hold.
void AnswerOpenBox(const std::string& argument, const std::string& prefix) {
    WsBoxRequest box;
    WinHandle window = WsOpenMessageBox(&box);
    if (!window) {
        ScriptRunner::Fail(prefix + "no message box is open");
        // Fail comes back when a handler is set, so every failing branch here has to leave by
        // itself.
        return;
    }
    // The expected text may be in the caption or in the body, but cannot run from one into the
    // other: it comes from a single script line and holds no LF.
    std::string shown = box.caption + "\n" + box.text;
    std::string expected = RestAfterWord(argument);
    if (!expected.empty() && shown.find(expected) == std::string::npos) {
        ScriptRunner::Fail(prefix + "the box shows '" + box.caption + ": " + box.text + "', not '" +
                           expected + "'");
        return;
    }
    WinHandle button = WsChildById(window, static_cast<uint16_t>(AnswerOf(FirstWord(argument))));
    if (!button || WsDescribe(button).kind != WsViewKind::PushButton) {
        ScriptRunner::Fail(prefix + "the box '" + box.caption + ": " + box.text +
                           "' has no such button");
        return;
    }
    WsPoint at = Centre(button);
    WsDeliverMouse(WsMouseAction::Down, at);
    WsDeliverMouse(WsMouseAction::Up, at);
}

}  // namespace

// Stops at the first bad line. The commands before it are then already in *out, so a caller must
// go by the result and not by the list.
bool ScriptParse(std::string_view text, std::vector<ScriptCommand>* out, std::string* error) {
    out->clear();
    int lineNo = 0;
    size_t pos = 0;
    // The end position is allowed too: a text ending in LF gives one more, empty line, which is
    // skipped, and then pos passes the size and ends the loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string raw(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNo;
        // Needed for the type command, which takes its text from raw and would otherwise type the
        // CR of a CR LF line.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::string word = Lower(FirstWord(line));
        const OpName* op = nullptr;
        for (const OpName& o : kOps)
            if (word == o.word) op = &o;
        if (!op) {
            *error = "script line " + std::to_string(lineNo) + ": unknown command '" + word + "'";
            return false;
        }
        ScriptCommand c{op->op, OsAnsiFromUtf8(RestAfterWord(line)), lineNo};
        if (c.op == ScriptOp::Type) {
            // The text to type is taken as written: everything after "type" and one blank.
            size_t at = raw.find_first_not_of(" \t") + word.size();
            // Steps over one blank only, so further blanks are typed: for "  type  ab" the
            // position goes from 6 to 7 and the argument is " ab".
            if (at < raw.size()) ++at;
            c.argument = OsAnsiFromUtf8(raw.substr(std::min(at, raw.size())), OsUnmapped::Drop);
        }
        std::string why;
        if (op->needsArgument && c.argument.empty()) why = word + " needs an argument";
        // Passed over when the argument is missing, since an empty one would get through the digit
        // test of sleep.
        if (why.empty()) CheckArgument(c, &why);
        if (!why.empty()) {
            *error = "script line " + std::to_string(lineNo) + ": " + why;
            return false;
        }
        out->push_back(std::move(c));
    }
    return true;
}

// An empty handler brings back the default, which prints the screen and exits.
void ScriptRunner::SetFailureHandler(FailureHandler handler) {
    Handler() = std::move(handler);
}

// Returns only when a handler is set; code after a call must therefore hold up when the command
// did not work.
void ScriptRunner::Fail(const std::string& message) {
    if (Handler()) {
        Handler()(message);
        return;
    }
    std::string dump = ScreenDump();
    if (Display* display = DisplayCurrent()) display->Suspend();
    std::fprintf(stderr, "script failed: %s\n--- screen ---\n%s--------------\n",
                 OsUtf8FromAnsi(message).c_str(), OsUtf8FromAnsi(dump).c_str());
    std::fflush(stderr);
    // Set before exit, which destroys static objects: a Display destroyed then asks Pending and
    // would report the commands left over on top of the failure.
    gFailedRun = true;
    std::exit(1);
}

// The first command left to run, or null when the script has ended or failed. Quits are passed
// over, as a program that has ended has done what they ask. The pointer leads into the runner's
// own list.
const ScriptCommand* ScriptRunner::Pending() const {
    if (ended_ || gFailedRun) return nullptr;
    for (size_t i = next_; i < commands_.size(); ++i)
        if (commands_[i].op != ScriptOp::Quit) return &commands_[i];
    return nullptr;
}

bool ScriptRunner::Step() {
    while (!ended_ && next_ < commands_.size()) {
        // The index moves on before the command runs, so a Step made from within it would take the
        // next command rather than repeat this one.
        const ScriptCommand& c = commands_[next_++];
        if (!Run(c)) ended_ = true;
        // Leaves in the first pass, so one call runs one command. After the last ordinary command
        // this is still true; the call after it finds the list used up and gives false.
        return !ended_;
    }
    ended_ = true;
    return false;
}

// The result says whether the script goes on, not whether the command worked: after a failure that
// a handler took, it is true and the next command follows.
bool ScriptRunner::Run(const ScriptCommand& c) {
    std::string where = "line " + std::to_string(c.line) + ": ";
    switch (c.op) {
        case ScriptOp::Key:
            // The name can be dereferenced unchecked because ScriptParse has already put it
            // through KeyByName.
            if (!WsDeliverKey(*KeyByName(c.argument)))
                Fail(where + "key " + c.argument + ": no window takes input");
            return true;
        case ScriptOp::Type:
            // As a keyboard types them: letters, digits and the blank as their keys.
            for (char ch : c.argument)
                if (!InputTyped(static_cast<uint8_t>(ch))) {
                    Fail(where + "type: no window takes input");
                    // Leaves the loop over the characters, so a text that finds no window is
                    // reported once.
                    break;
                }
            return true;
        case ScriptOp::Click: {
            // An id may name a control of any kind, while a caption is looked for among buttons
            // alone.
            WinHandle k = FindControl(c.argument, c.argument[0] != '#');
            if (!k) {
                Fail(where + "click " + c.argument +
                     ": no such button in the top window (buttons: " + Captions() + ")");
                return true;
            }
            WsPoint at = Centre(k);
            if (!WsAcceptsInput(k) || !WsDeliverMouse(WsMouseAction::Down, at)) {
                Fail(where + "click " + c.argument +
                     ": the control takes no input (disabled or hidden)");
                return true;
            }
            WsDeliverMouse(WsMouseAction::Up, at);
            return true;
        }
        case ScriptOp::DoubleClick: {
            WsPoint at;
            WinHandle k = c.argument.empty() ? WsFocus() : FindControl(c.argument, false);
            // The middle of a list may lie on another item, so a list with a selection is hit just
            // inside its selected item. Other controls are hit in the middle, and a name that fits
            // no control is tried as the text of a list item.
            if (k && WsDescribe(k).kind == WsViewKind::ListBox && WsListSelection(k) >= 0) {
                WsPoint o = WsClientToScreen(k, WsPoint{0, 0});
                at = WsPoint{o.x + 1, o.y + WsListItemTop(k, WsListSelection(k)) + 1};
            } else if (k) {
                at = Centre(k);
            } else if (c.argument.empty() || !FindListItem(c.argument, &at)) {
                Fail(where + "dblclick " + c.argument +
                     ": nothing to double-click in the top window");
                return true;
            }
            // The same four steps as a double click in InputClick, written out here so that a
            // refused first press can be reported.
            if (!WsDeliverMouse(WsMouseAction::Down, at)) {
                Fail(where + "dblclick " + c.argument +
                     ": the control takes no input (disabled or hidden)");
                return true;
            }
            WsDeliverMouse(WsMouseAction::Up, at);
            WsDeliverMouse(WsMouseAction::DoubleClick, at);
            WsDeliverMouse(WsMouseAction::Up, at);
            return true;
        }
        case ScriptOp::Answer:
            AnswerOpenBox(c.argument, where + "answer: ");
            return true;
        case ScriptOp::Dump: {
            std::string text = OsUtf8FromAnsi(ScreenDump());
            if (c.argument.empty()) {
                std::fwrite(text.data(), 1, text.size(), stdout);
                std::fflush(stdout);
            } else {
                std::FILE* out = std::fopen(c.argument.c_str(), "wb");
                bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
                // Buffered bytes may reach the disk only on closing, so a full disk can show here
                // after a write that seemed complete.
                if (out && std::fclose(out) != 0) written = false;
                if (!written) Fail(where + "dump: cannot write '" + c.argument + "'");
            }
            return true;
        }
        case ScriptOp::Expect:
            // Both sides are Windows-1252, as the argument was converted while parsing. The dump
            // breaks a wrapped text over several rows, so a phrase that crosses a break is found
            // through the label instead.
            if (ScreenDump().find(c.argument) == std::string::npos && !InSomeLabel(c.argument))
                Fail(where + "expect: the screen does not show '" + c.argument + "'");
            return true;
        case ScriptOp::Sleep: {
            uint32_t ms = static_cast<uint32_t>(std::stoul(c.argument));
            // With a virtual clock the time is moved on without waiting; otherwise the thread
            // really sleeps.
            if (WsVirtualClock())
                WsAdvanceClock(ms);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return true;
        }
        case ScriptOp::Quit:
            return false;
        case ScriptOp::Screenshot: {
            std::string error;
            // A picture that cannot be taken is printed as a note and does not go to Fail, so the
            // same script runs on displays that take none.
            if (!display_ || !display_->Screenshot(c.argument, &error))
                std::fprintf(stderr, "script %sscreenshot %s: %s\n", where.c_str(),
                             OsUtf8FromAnsi(c.argument).c_str(), error.c_str());
            return true;
        }
        case ScriptOp::Crash:
            // As a kill -9 would: no exit event, no file closed, no buffer flushed.
            std::raise(SIGKILL);
            return false;
    }
    return true;
}

bool ScriptLoad(std::string_view path, std::vector<ScriptCommand>* out, std::string* error) {
    std::string name(path);
    // Opening without waiting: a pipe with no writer would otherwise block the start.
    int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot read the script '" + name + "'";
        return false;
    }
    struct stat st {};
    // Asks about the open descriptor rather than the path, so what is checked is what will be
    // read. Opening a folder for reading succeeds, hence the test for a regular file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = "the script '" + name + "' is not a file (a folder, a device or a pipe)";
        return false;
    }
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    ::close(fd);
    // Zero is the end of the file and a negative count an error; a text read only in part is not
    // parsed.
    if (n < 0) {
        *error = "cannot read the script '" + name + "'";
        return false;
    }
    return ScriptParse(text, out, error);
}
