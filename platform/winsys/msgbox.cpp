// msgbox.cpp - the modal message box. A display that answers boxes itself (a script) is
// asked first; otherwise the box is a window with its text and buttons, owned by the caller's
// window (disabled meanwhile), run in a loop of its own until a button answers it.
#include "platform/winsys/msgbox.h"

#include <algorithm>
#include <cstdio>

#include "platform/winsys/controls.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window_record.h"

namespace {

constexpr const char* kBoxClass = "WsMessageBox";
constexpr uint16_t kTextId = 0xFFFF;

struct OpenBox {
    WinHandle window = 0;
    WsBoxRequest request;
};
std::vector<OpenBox> gOpenBoxes;  // innermost last

// Keeps a box on the list of open boxes while its loop runs.
class OpenBoxScope {
  public:
    OpenBoxScope(WinHandle box, const WsBoxRequest& req) { gOpenBoxes.push_back({box, req}); }
    ~OpenBoxScope() { gOpenBoxes.pop_back(); }
    OpenBoxScope(const OpenBoxScope&) = delete;
    OpenBoxScope& operator=(const OpenBoxScope&) = delete;
};

LResult BoxProc(WinHandle w, uint32_t m, WParam wp, LParam lp) {
    if (m == MSG_COMMAND) {
        CommandMessage c = CommandMessage::From(wp, lp);
        if (c.notification == BUTTON_CLICKED && c.id != kTextId) WsSetUserData(w, c.id);
        return 0;
    }
    if (m == MSG_CLOSE) return 0;  // only a button ends the box
    return WsDefaultProc(w, m, wp, lp);
}

std::vector<std::string> TextLines(std::string_view text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

// Builds the box window centred on the work area; returns it with its buttons.
WinHandle MakeBox(const WsBoxRequest& req, std::vector<WinHandle>* buttons) {
    WsRegisterClass(WsClassInfo{kBoxClass, BoxProc, 0, BRUSH_BUTTONFACE});
    WsSize cell = WsScreenCell();  // laid out on the screen's grid, as every display draws it
    std::vector<std::string> lines = TextLines(req.text);
    WsBoxButtons b = WsBoxButtonsOf(req.type);
    size_t columns = req.caption.size() + 4;
    for (auto& l : lines) columns = std::max(columns, l.size() + 2);
    columns = std::max<size_t>(columns, size_t(b.count) * 10 + 2);
    int clientW = static_cast<int>(columns) * cell.width;
    int clientH = (static_cast<int>(lines.size()) + 3) * cell.height;
    uint32_t style = STYLE_POPUP | STYLE_CAPTION | STYLE_SYSMENU | STYLE_MODAL;
    WsRect outer =
        WsAdjustRect(WsRect{0, 0, clientW, clientH}, style, false, EXSTYLE_DLGMODALFRAME);
    WsRect area = WsWorkArea();
    // Centred, with the client area on the screen's character grid so that every display
    // draws the text and the buttons in whole cells.
    int insetX = -outer.left, insetY = -outer.top;
    int x = std::max(0, (area.width() - outer.width()) / 2),
        y = std::max(0, (area.height() - outer.height()) / 2);
    x = std::max(0, (x + insetX) / cell.width * cell.width - insetX);
    y = std::max(0, (y + insetY) / cell.height * cell.height - insetY);
    WinHandle box =
        WsCreateWindow(WsCreateParams{kBoxClass, req.caption, style, EXSTYLE_DLGMODALFRAME, x, y,
                                      outer.width(), outer.height(), req.owner, 0});
    if (!box) return 0;
    WsCreateWindow(WsCreateParams{kStaticClass, req.text, STYLE_CHILD | STYLE_VISIBLE, 0,
                                  cell.width, 0, clientW - 2 * cell.width,
                                  static_cast<int>(lines.size()) * cell.height, box, kTextId});
    int top = (static_cast<int>(lines.size()) + 1) * cell.height;
    for (int i = 0; i < b.count; ++i) {
        int width = 9 * cell.width;
        int left = cell.width + i * 10 * cell.width;
        buttons->push_back(
            WsCreateWindow(WsCreateParams{kButtonClass, WsAnswerCaption(b.answers[i]),
                                          STYLE_CHILD | STYLE_VISIBLE | STYLE_TABSTOP, 0, left, top,
                                          width, cell.height, box, uint16_t(b.answers[i])}));
    }
    return box;
}

// The keys of a box: Enter answers with the focused button, Escape cancels when the box can,
// Tab and the arrows move between the buttons. True when the key was the box's.
bool BoxKey(WinHandle box, const std::vector<WinHandle>& buttons, const Message& m,
            const WsBoxRequest& req) {
    if (m.code != MSG_KEYDOWN || !WsIsDescendant(m.window, box)) return false;
    auto at = std::find(buttons.begin(), buttons.end(), WsFocus());
    int i = at == buttons.end() ? 0 : int(at - buttons.begin());
    int n = static_cast<int>(buttons.size());
    switch (m.wParam) {
        case KEY_RETURN:
            WsSetUserData(box, WsId(buttons[i]));
            return true;
        case KEY_ESCAPE:
            for (WinHandle b : buttons)
                if (WsId(b) == ANSWER_CANCEL) WsSetUserData(box, ANSWER_CANCEL);
            if (req.type == MBOX_OK) WsSetUserData(box, ANSWER_OK);
            return true;
        case KEY_TAB:
        case KEY_RIGHT:
            WsSetFocus(buttons[(i + 1) % n]);
            return true;
        case KEY_LEFT:
            WsSetFocus(buttons[(i + n - 1) % n]);
            return true;
        default:
            return false;
    }
}

int RunBox(const WsBoxRequest& req) {
    std::vector<WinHandle> buttons;
    WinHandle previousFocus = WsFocus();
    WinHandle box = MakeBox(req, &buttons);
    if (!box || buttons.empty()) return ANSWER_NONE;
    OpenBoxScope open(box, req);
    WsShowWindow(box, SHOW_SHOW);
    WsSetFocus(buttons.front());
    int answer = ANSWER_NONE;
    while (WsIsWindow(box) && (answer = static_cast<int>(WsUserData(box))) == ANSWER_NONE) {
        Message m;
        if (!WsPeekMessage(m, 0, PEEK_REMOVE)) continue;
        if (m.code == MSG_QUIT) {
            // The run is ending: the box takes its first button and the quit goes on outward.
            WsPostQuit(m.window, static_cast<int>(m.wParam));
            answer = req.defaultAnswer;
            break;
        }
        if (BoxKey(box, buttons, m, req)) continue;
        WsTranslateMessage(m);
        WsDispatchMessage(m);
    }
    WsDestroyWindow(box);
    if (WsIsWindow(previousFocus)) WsSetFocus(previousFocus);
    return answer;
}

}  // namespace

WsBoxButtons WsBoxButtonsOf(uint32_t type) {
    switch (type & MBOX_BUTTONMASK) {
        case MBOX_OKCANCEL:
            return WsBoxButtons{{ANSWER_OK, ANSWER_CANCEL, 0}, 2};
        case MBOX_ABORTRETRYIGNORE:
            return WsBoxButtons{{ANSWER_ABORT, ANSWER_RETRY, ANSWER_IGNORE}, 3};
        case MBOX_YESNOCANCEL:
            return WsBoxButtons{{ANSWER_YES, ANSWER_NO, ANSWER_CANCEL}, 3};
        case MBOX_YESNO:
            return WsBoxButtons{{ANSWER_YES, ANSWER_NO, 0}, 2};
        case MBOX_RETRYCANCEL:
            return WsBoxButtons{{ANSWER_RETRY, ANSWER_CANCEL, 0}, 2};
        default:
            return WsBoxButtons{{ANSWER_OK, 0, 0}, 1};
    }
}

int WsBoxDefaultAnswer(uint32_t type) {
    return WsBoxButtonsOf(type).answers[0];
}

const char* WsAnswerCaption(int answer) {
    switch (answer) {
        case ANSWER_OK:
            return "OK";
        case ANSWER_CANCEL:
            return "Cancel";
        case ANSWER_ABORT:
            return "Abort";
        case ANSWER_RETRY:
            return "Retry";
        case ANSWER_IGNORE:
            return "Ignore";
        case ANSWER_YES:
            return "Yes";
        case ANSWER_NO:
            return "No";
        default:
            return "";
    }
}

int WsMessageBox(WinHandle owner, std::string_view text, std::string_view caption, uint32_t type) {
    WsBoxRequest req{WsTopLevelOf(owner), std::string(text), std::string(caption), type,
                     WsBoxDefaultAnswer(type)};
    WsDisplay* display = WsCurrentDisplay();
    if (!display) {
        std::fprintf(stderr, "message box: %s: %s\n", req.caption.c_str(), req.text.c_str());
        return req.defaultAnswer;
    }
    if (std::optional<int> answer = display->AnswerBox(req)) return *answer;
    return RunBox(req);
}

WinHandle WsOpenMessageBox(WsBoxRequest* request) {
    for (auto it = gOpenBoxes.rbegin(); it != gOpenBoxes.rend(); ++it) {
        if (!WsIsWindow(it->window)) continue;
        if (request) *request = it->request;
        return it->window;
    }
    return 0;
}
