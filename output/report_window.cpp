// report_window.cpp - the report window: class "Report", titled with the report's WINNAME$ or
// else the catalogue's word for reports, the whole screen; a row of buttons (the labels of
// string slot (0, 9), else "Cancel") over a read-only multi-line edit with both scroll bars
// that holds the console's output.
#include "output/report_window.h"

#include <string>
#include <vector>

#include "core/files.h"
#include "core/messages.h"
#include "core/modparams.h"
#include "core/registers.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/variables.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "screen/controls.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/window.h"

namespace {

constexpr const char kClassName[] = "Report";
constexpr const char kTitle[] = "ReportWin";  // what failures name the window by
constexpr u16 kParamWinName = 102;            // WINNAME$: the title a module gives its window
constexpr u32 kLargestText = 67108863;        // the most the window shows
constexpr u16 kPiece = 1024;                  // the temporary file is read in pieces of this size
constexpr u16 kButtonRows = 2;                // the button row is two character rows high
constexpr u16 kButtonFont = 2;
constexpr u16 kEditId = 100;

struct ReportWindow {
    WinHandle window = 0;
    WinHandle edit = 0;
    WindowProc editProc = nullptr;
};
ReportWindow gReport;

// --- the text ---

StatusCode ReadWhole(u16 slot, std::string* text) {
    u32 size = FileSize(slot);
    if (size > kLargestText) return STRINGTOOLONG;
    text->reserve(size);
    char piece[kPiece];
    for (u32 pos = 0; pos < size;) {
        u16 want = static_cast<u16>(size - pos < kPiece ? size - pos : kPiece);
        u16 got = FileRead(slot, pos, want, piece, kPiece);
        if (got == kNotFound || got == 0) return DISKIO;
        text->append(piece, got);
        pos += got;
    }
    return 0;
}

// --- the window ---

// The title a user reads: the report's own (WINNAME$ of its parameters), else the first item
// of catalogue message "0110" ("Reports" in English), in the run's language.
std::string Title() {
    TempScope scope;
    StrValue own = StrUnquote(StrTrim(CurrentParamRaw(kParamWinName, 0), TrimBoth));
    if (own.defined() && own.length > 0) return std::string(own.text, own.length);
    StrValue word = StrUnquote(StrTrim(ListField(MessageText(StrLit("0110")), ',', 1), TrimBoth));
    if (word.defined() && word.length > 0) return std::string(word.text, word.length);
    return kTitle;
}

void Close() {
    if (WsIsWindow(gReport.window)) WsDestroyWindow(gReport.window);
}

LResult WindowProc(WinHandle window, u32 message, WParam wParam, LParam lParam) {
    if (message == MSG_COMMAND) {
        CommandMessage command = CommandMessage::From(wParam, lParam);
        if (command.id >= REPORTWIN_FIRST_BUTTON && command.id < ID_OK_BUTTON) {
            WordSet(SV_CUREDFLD, static_cast<i16>(command.id - REPORTWIN_FIRST_BUTTON));
            Close();
            return 0;
        }
    }
    if (message == MSG_CLOSE) {
        Close();
        return 0;
    }
    return FrameWindowProc(window, message, wParam, lParam);
}

// Escape in the edit closes the window.
LResult EditProc(WinHandle edit, u32 message, WParam wParam, LParam lParam) {
    if (message == MSG_KEYDOWN && wParam == KEY_ESCAPE) {
        Close();
        return 0;
    }
    return WsCallProc(gReport.editProc, edit, message, wParam, lParam);
}

// The labels: the comma list of string slot (0, 9), else message 0020 ("Cancel").
std::vector<std::string> ButtonLabels() {
    TempScope scope;
    StrValue labels = AreaGet(AREA_ENV, ENV_BUTTONLABELS);
    if (!labels.defined() || labels.length == 0) labels = MessageText(StrLit("0020"));
    std::vector<std::string> out;
    StrList list = ListSplit(labels, ',');
    for (u16 i = 1; i <= list.count; ++i) {
        StrValue label = StrUnquote(StrTrim(ListItem(list, i), TrimBoth));
        out.emplace_back(label.text, label.length);
    }
    return out;
}

// One row of buttons across the top of the client area; its height in pixels.
int CreateButtons(const WsRect& client) {
    std::vector<std::string> labels = ButtonLabels();
    int height = kButtonRows * CharCell().height;
    ButtonGridRequest request;
    request.width = static_cast<i16>(client.width());
    request.height = static_cast<i16>(height);
    request.count = static_cast<u16>(labels.size());
    request.columns = static_cast<i16>(labels.size());
    request.rows = 1;
    request.buttonHeight = static_cast<i16>(CharCell().height);
    ButtonGrid grid = ButtonGridLayout(request);
    for (u16 k = 0; k < labels.size(); ++k) {
        WsPoint at = ButtonGridPosition(grid, k, GRID_NO_LEFT_OFFSET);
        WinHandle button = ButtonCreate(
            gReport.window, static_cast<i16>(at.x), static_cast<i16>(at.y), grid.buttonWidth,
            grid.buttonHeight, StrMake(labels[k].data(), static_cast<u32>(labels[k].size())),
            static_cast<u16>(REPORTWIN_FIRST_BUTTON + k));
        ControlSetFont(button, kButtonFont);
    }
    return height;
}

bool CreateEdit(const WsRect& client, int top, const std::string& text) {
    WsCreateParams p;
    p.className = kEditClass;
    p.style = STYLE_CHILD | STYLE_VISIBLE | STYLE_HSCROLL | STYLE_VSCROLL | EDIT_MULTILINE |
              EDIT_AUTOVSCROLL | EDIT_AUTOHSCROLL | EDIT_READONLY;
    p.x = 0;
    p.y = top;
    p.width = client.width();
    p.height = client.height() > top ? client.height() - top : 0;
    p.parent = gReport.window;
    p.id = kEditId;
    gReport.edit = WsCreateWindow(p);
    if (!gReport.edit) return false;
    WsSendMessage(gReport.edit, EDIT_SETLIMITTEXT, 0, 0);
    WsSetText(gReport.edit, text);
    gReport.editProc = WsSetProc(gReport.edit, &EditProc);
    WsSetFocus(gReport.edit);
    return true;
}

// The window over the whole screen, modal to the window below it.
bool Open(const std::string& text, u16 flags) {
    WsSize screen = ScreenSize();
    u32 style = STYLE_POPUP | STYLE_CAPTION | STYLE_SYSMENU | STYLE_RUNTIME_MODAL;
    std::string title = Title();
    gReport.window =
        WinCreate(StrLit(kClassName), StrMake(title.data(), u32(title.size())), style, 0, 0,
                  static_cast<u16>(screen.width), static_cast<u16>(screen.height), 0, &WindowProc);
    if (!gReport.window) return false;
    WsRect client = WsClientRect(gReport.window);
    int top = (flags & REPORTWIN_NO_BUTTONS) ? 0 : CreateButtons(client);
    if (!CreateEdit(client, top, text)) return false;
    WsShowWindow(gReport.window, SHOW_NORMAL);
    return true;
}

}  // namespace

StatusCode ReportWindowShow(u16 slot, u16 flags) {
    std::string text;
    StatusCode status = ReadWhole(slot, &text);
    if (status != 0) return StatusMessage(status, StrLit(kTitle), false);
    WinHandle previous = WinTop();
    gReport = ReportWindow{};
    if (!Open(text, flags)) {
        Close();  // a failure closes the window at once
        WinEnableAndFocus(previous);
        gReport = ReportWindow{};
        return StatusMessage(WINDOWSCONTROLERROR, StrLit(kTitle), false);
    }
    WinModalLoop(gReport.window);
    Close();  // the input may end while the window is open
    WinEnableAndFocus(previous);
    gReport = ReportWindow{};
    return 0;
}
