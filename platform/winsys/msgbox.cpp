// msgbox.cpp - the modal message box. A display that answers boxes itself (a script) is
// asked first; otherwise the box is a window with its text and buttons, owned by the caller's
// window (disabled meanwhile), run in a loop of its own until a button answers it.
#include "platform/winsys/msgbox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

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

// Escape on the box (its buttons pass on the keys they do not take): Cancel when the box has
// it, No for a question without it, OK for a plain notice.
int EscapeAnswer(uint32_t type) {
    WsBoxButtons b = WsBoxButtonsOf(type);
    for (int i = 0; i < b.count; ++i)
        if (b.answers[i] == ANSWER_CANCEL) return ANSWER_CANCEL;
    for (int i = 0; i < b.count; ++i)
        if (b.answers[i] == ANSWER_NO) return ANSWER_NO;
    return b.count == 1 && b.answers[0] == ANSWER_OK ? ANSWER_OK : ANSWER_NONE;
}

LResult BoxProc(WinHandle w, uint32_t m, WParam wp, LParam lp) {
    if (m == MSG_COMMAND) {
        CommandMessage c = CommandMessage::From(wp, lp);
        if (c.notification == BUTTON_CLICKED && c.id != kTextId) WsSetUserData(w, c.id);
        return 0;
    }
    if (m == MSG_KEYDOWN && wp == KEY_ESCAPE) {
        for (const OpenBox& open : gOpenBoxes) {
            if (open.window != w) continue;
            int answer = EscapeAnswer(open.request.type);
            if (answer != ANSWER_NONE) WsSetUserData(w, answer);
        }
        return 0;
    }
    if (m == MSG_CLOSE) return 0;  // only a button ends the box
    return WsDefaultProc(w, m, wp, lp);
}

// The text's lines, each broken at blanks (a longer word at the width) to at most `width`.
std::vector<std::string> TextLines(std::string_view text, size_t width) {
    std::vector<std::string> lines;
    std::string line;
    auto flush = [&] {
        while (line.size() > width) {
            size_t cut = line.rfind(' ', width);
            size_t take = cut == std::string::npos || cut == 0 ? width : cut;
            lines.push_back(line.substr(0, take));
            line.erase(0, line[take] == ' ' ? take + 1 : take);
        }
        lines.push_back(line);
        line.clear();
    };
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n')
            flush();
        else
            line += c;
    }
    flush();
    return lines;
}

// The room a box has: the program's screen area when it fixes one (the box stands over the
// program's windows on every display), else the desktop.
WsRect BoxArea() {
    WsSize screen = WsScreenArea();
    return screen.width > 0 ? WsRect{0, 0, screen.width, screen.height} : WsWorkArea();
}

constexpr int kWidestBox = 60;  // columns of the widest box on a large desktop
constexpr uint32_t kBoxStyle = STYLE_POPUP | STYLE_CAPTION | STYLE_SYSMENU | STYLE_MODAL;
constexpr int kRowsBesideText = 3;  // a blank row, the buttons' row and a blank row

// The columns of a box's client area on the screen area: a frame cell on each side of it.
int BoxRoom() {
    WsSize cell = WsScreenCell();
    int frame = WsAdjustRect(WsRect{}, kBoxStyle, false, EXSTYLE_DLGMODALFRAME).width();
    return std::clamp((BoxArea().width() - frame) / cell.width, 12, kWidestBox);
}

int ButtonColumns(int answer) {
    return static_cast<int>(std::strlen(WsAnswerCaption(answer))) + 4;  // "[ Caption ]"
}

// The buttons' rows: "[ Caption ]" each, a blank between them, on one row when it fits the
// room (without the blanks when only so); otherwise on as many rows as it takes (captions in
// a language with long words).
struct ButtonRows {
    std::vector<int> first;    // the index of each row's first button
    std::vector<int> columns;  // each row's width
    int gap = 1;
    int widest = 0;
};

ButtonRows LayOutButtons(const WsBoxButtons& b, int room) {
    ButtonRows rows;
    int all = 0;
    for (int i = 0; i < b.count; ++i) all += ButtonColumns(b.answers[i]);
    if (all + (b.count - 1) + 2 > room && all <= room) rows.gap = 0;
    for (int i = 0; i < b.count; ++i) {
        int width = ButtonColumns(b.answers[i]);
        if (rows.first.empty() || rows.columns.back() + rows.gap + width > room) {
            rows.first.push_back(i);
            rows.columns.push_back(-rows.gap);
        }
        rows.columns.back() += rows.gap + width;
        rows.widest = std::max(rows.widest, rows.columns.back());
    }
    return rows;
}

// Builds the box window centred on the screen area; returns it with its buttons. It is laid
// out on the screen's grid, as every display draws it: its text wrapped to the room there is
// (a frame cell on each side of the client area), its buttons centred below.
WinHandle MakeBox(const WsBoxRequest& req, std::vector<WinHandle>* buttons) {
    WsRegisterClass(WsClassInfo{kBoxClass, BoxProc, 0, BRUSH_BUTTONFACE});
    WsSize cell = WsScreenCell();
    WsRect area = BoxArea();
    uint32_t style = kBoxStyle;
    int room = BoxRoom();
    WsBoxButtons b = WsBoxButtonsOf(req.type);
    ButtonRows rows = LayOutButtons(b, room);
    int buttonRows = std::max(1, static_cast<int>(rows.first.size()));
    int buttonsNeed = rows.widest + 2 <= room ? rows.widest + 2 : rows.widest;  // blanks aside
    std::vector<std::string> lines = TextLines(req.text, size_t(room - 2));
    int columns = std::max(static_cast<int>(req.caption.size()) + 4, buttonsNeed);
    for (auto& l : lines) columns = std::max(columns, static_cast<int>(l.size()) + 2);
    columns = std::min(columns, std::max(room, buttonsNeed));
    int clientW = columns * cell.width;
    int clientH = (static_cast<int>(lines.size()) + kRowsBesideText - 1 + buttonRows) * cell.height;
    WsRect outer =
        WsAdjustRect(WsRect{0, 0, clientW, clientH}, style, false, EXSTYLE_DLGMODALFRAME);
    // Centred, with the client area on the screen's character grid so that every display
    // draws the text and the buttons in whole cells.
    int insetX = -outer.left, insetY = -outer.top;
    int x = std::max(0, (area.width() - outer.width()) / 2),
        y = std::max(0, (area.height() - outer.height()) / 2);
    x = std::max(0, (x + insetX + cell.width / 2) / cell.width * cell.width - insetX);
    y = std::max(0, (y + insetY + cell.height / 2) / cell.height * cell.height - insetY);
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    WinHandle box =
        WsCreateWindow(WsCreateParams{kBoxClass, req.caption, style, EXSTYLE_DLGMODALFRAME, x, y,
                                      outer.width(), outer.height(), req.owner, 0});
    if (!box) return 0;
    WsCreateWindow(WsCreateParams{kStaticClass, text, STYLE_CHILD | STYLE_VISIBLE, 0, cell.width, 0,
                                  clientW - 2 * cell.width,
                                  static_cast<int>(lines.size()) * cell.height, box, kTextId});
    size_t row = 0;
    int left = 0, top = 0;
    for (int i = 0; i < b.count; ++i) {
        if (row < rows.first.size() && rows.first[row] == i) {
            top = (static_cast<int>(lines.size()) + 1 + static_cast<int>(row)) * cell.height;
            left = (columns - rows.columns[row]) / 2;
            ++row;
        }
        const char* caption = WsAnswerCaption(b.answers[i]);
        int width = ButtonColumns(b.answers[i]);
        buttons->push_back(WsCreateWindow(WsCreateParams{
            kButtonClass, caption, STYLE_CHILD | STYLE_VISIBLE | STYLE_TABSTOP, 0,
            left * cell.width, top, width * cell.width, cell.height, box, uint16_t(b.answers[i])}));
        left += width + rows.gap;
    }
    return box;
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
        WsTranslateMessage(m);
        WsDispatchMessage(m);
    }
    WsDestroyWindow(box);
    if (WsIsWindow(previousFocus)) WsSetFocus(previousFocus);
    return answer;
}

}  // namespace

WsSize WsBoxTextRoom() {
    WsSize cell = WsScreenCell();
    int frame = WsAdjustRect(WsRect{}, kBoxStyle, false, EXSTYLE_DLGMODALFRAME).height();
    int rows = (BoxArea().height() - frame) / cell.height - kRowsBesideText;
    return WsSize{BoxRoom() - 2, std::max(rows, 1)};
}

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

namespace {

// The captions set for the answers (ANSWER_OK .. ANSWER_NO); an empty one is the English one.
std::string gAnswerCaptions[ANSWER_NO + 1];

const char* EnglishCaption(int answer) {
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

}  // namespace

void WsSetAnswerCaption(int answer, std::string_view caption) {
    if (answer > 0 && answer <= ANSWER_NO) gAnswerCaptions[answer] = std::string(caption);
}

void WsAnswerCaptionsReset() {
    for (std::string& caption : gAnswerCaptions) caption.clear();
}

const char* WsAnswerCaption(int answer) {
    if (answer > 0 && answer <= ANSWER_NO && !gAnswerCaptions[answer].empty())
        return gAnswerCaptions[answer].c_str();
    return EnglishCaption(answer);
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
