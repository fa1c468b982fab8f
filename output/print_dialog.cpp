// print_dialog.cpp - the print dialog: a modal window with the list of print queues and the
// buttons Print and Cancel, run in its own loop until the user has chosen.
#include "output/print_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/status.h"
#include "core/strvalue.h"
#include "platform/print/print.h"
#include "platform/winsys/controls.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/window.h"

namespace {

// Builds a small modal window around a list of print queues and hands the chosen name back to the
// caller. PrintDialogShow fetches the queues, has Open create the window and its controls, and
// then waits in the modal loop. Commands, the close message and the hooked keys of the controls
// lead to Finish, which records the choice and destroys the window. The handlers share one global
// state, so one dialog can exist at a time, and that state must be reset before Open fills it.
constexpr const char kClassName[] = "PrintDialog";
constexpr const char kTitle[] = "Print";
constexpr const char kPrintLabel[] = "Print";
constexpr const char kCancelMessage[] = "0020";  // "Cancel"
// The client area in character cells: a label row, the list, a free row, the buttons.
constexpr int kColumns = 24, kListRows = 4, kButtonColumns = 10;
// The list takes rows 1 to 4, row 5 stays free, the buttons are in row 6, which makes 7 rows.
constexpr int kListRow = 1, kButtonRow = kListRow + kListRows + 1, kRows = kButtonRow + 1;

struct DialogState {
    WinHandle window = 0;
    WinHandle list = 0;
    // Starts as cancelled, so a dialog that ends without a choice needs no extra step;
    // Finish(true) with a selection is the one place that sets 0.
    StatusCode result = USERCANCELED;
    std::string queue;
    WindowProc listProc = nullptr;
    WindowProc buttonProc = nullptr;
};
DialogState gDialog;

std::string Text(StrValue v) {
    return v.defined() ? std::string(v.text, v.length) : std::string();
}

// Ends the dialog; printing needs a queue chosen in the list.
void Finish(bool print) {
    if (print) {
        int chosen = WsListSelection(gDialog.list);
        // With nothing selected the dialog stays open and the state is unchanged.
        if (chosen < 0) return;
        // The name has to be copied out before the window is destroyed, because the list is its
        // child.
        gDialog.queue = WsListItem(gDialog.list, chosen);
        gDialog.result = 0;
    }
    WsDestroyWindow(gDialog.window);
}

LResult DialogProc(WinHandle window, u32 message, WParam wParam, LParam lParam) {
    switch (message) {
        case MSG_COMMAND: {
            CommandMessage command = CommandMessage::From(wParam, lParam);
            if (command.id == PRINTDLG_PRINT) Finish(true);
            if (command.id == PRINTDLG_CANCEL) Finish(false);
            if (command.id == PRINTDLG_LIST && command.notification == LIST_NOTIFY_DBLCLK)
                Finish(true);
            return 0;
        }
        case MSG_CLOSE:  // Escape on the window, or its close box
            Finish(false);
            return 0;
        default:
            return FrameWindowProc(window, message, wParam, lParam);
    }
}

// Keys on the controls: Enter prints the chosen queue, Escape cancels.
LResult ControlKeys(WinHandle control, u32 message, WParam wParam, LParam lParam,
                    WindowProc chained) {
    if (message == MSG_KEYDOWN && wParam == KEY_ESCAPE) {
        Finish(false);
        return 0;
    }
    if (message == MSG_KEYDOWN && wParam == KEY_RETURN) {
        // Enter follows the focus: on Cancel it cancels, on the list or Print it prints.
        Finish(WsId(control) != PRINTDLG_CANCEL);
        return 0;
    }
    return WsCallProc(chained, control, message, wParam, lParam);
}
LResult ListKeys(WinHandle w, u32 m, WParam wp, LParam lp) {
    return ControlKeys(w, m, wp, lp, gDialog.listProc);
}
LResult ButtonKeys(WinHandle w, u32 m, WParam wp, LParam lp) {
    return ControlKeys(w, m, wp, lp, gDialog.buttonProc);
}

// Places a child control by character cells, converted to pixels here. gDialog.window must already
// be set, as it becomes the parent.
WinHandle Control(const char* className, const std::string& text, u32 style, u16 id, int column,
                  int row, int columns, int rows) {
    WsSize cell = CharCell();
    WsCreateParams p;
    p.className = className;
    p.text = text;
    p.style = STYLE_CHILD | STYLE_VISIBLE | STYLE_TABSTOP | style;
    p.x = column * cell.width;
    p.y = row * cell.height;
    p.width = columns * cell.width;
    p.height = rows * cell.height;
    p.parent = gDialog.window;
    p.id = id;
    WinHandle control = WsCreateWindow(p);
    ControlSetFont(control, 2);
    return control;
}

// The window, centred on the screen, and its controls; the default queue is selected.
bool Open(bool landscape, const std::vector<std::string>& queues) {
    WsSize cell = CharCell(), screen = ScreenSize();
    // Normally 24 columns, fewer on a narrow screen, but at least 21 so that two buttons of 10
    // keep a column between them: a screen 23 cells wide gives 22, one of 15 cells gives 21.
    int columns =
        std::min(kColumns, std::max(kButtonColumns * 2 + 1, screen.width / cell.width - 1));
    u32 style = WinKindStyle(KIND_DIALOGX);
    // The size is worked out for the client area and then enlarged by the frame, so the cell grid
    // fits inside the borders.
    WsRect frame = WsAdjustRect(WsRect{0, 0, columns * cell.width, kRows * cell.height}, style,
                                false, EXSTYLE_DLGMODALFRAME);
    // A frame larger than the screen starts at 0, which keeps its top left corner visible.
    int x = std::max(0, (screen.width - frame.width()) / 2);
    int y = std::max(0, (screen.height - frame.height()) / 2);
    gDialog.window = WinCreate(StrLit(kClassName), StrLit(kTitle), style, static_cast<i16>(x),
                               static_cast<i16>(y), static_cast<u16>(frame.width()),
                               static_cast<u16>(frame.height()), 0, &DialogProc);
    if (!gDialog.window) return false;
    Control(kStaticClass, landscape ? "Printer (landscape):" : "Printer:", 0, 0, 0, 0, columns, 1);
    gDialog.list = Control(kListBoxClass, "", u32{LIST_STYLE_NOTIFY} | STYLE_BORDER | STYLE_VSCROLL,
                           PRINTDLG_LIST, 0, kListRow, columns, kListRows);
    WinHandle print = Control(kButtonClass, kPrintLabel, BUTTON_DEFPUSH, PRINTDLG_PRINT, 0,
                              kButtonRow, kButtonColumns, 1);
    WinHandle cancel =
        Control(kButtonClass, Text(MessageText(StrLit(kCancelMessage))), BUTTON_PUSH,
                PRINTDLG_CANCEL, columns - kButtonColumns, kButtonRow, kButtonColumns, 1);
    std::string standard = PrintQueueDefault();
    // The first entry stays selected when the default queue is not in the list.
    int selected = 0;
    for (const std::string& queue : queues) {
        // The index comes from the list itself, so the selection does not depend on where the list
        // puts the entry.
        int index = WsListAdd(gDialog.list, queue);
        if (queue == standard) selected = index;
    }
    WsListSelect(gDialog.list, selected);
    gDialog.listProc = WsSetProc(gDialog.list, &ListKeys);
    gDialog.buttonProc = WsSetProc(print, &ButtonKeys);
    // The returned procedure is dropped: both buttons are of the same class and chain to the one
    // saved from Print.
    WsSetProc(cancel, &ButtonKeys);
    WsSetFocus(gDialog.list);
    return true;
}

}  // namespace

StatusCode PrintDialogShow(bool landscape, std::string* queue) {
    std::vector<std::string> queues = PrintQueueList();
    if (queues.empty()) return StatusMessage(INTERNALERROR, StrLit("No printer"), false);
    // Must be read before Open, while the caller's window is still on top.
    WinHandle previous = WinTop();
    gDialog = DialogState{};
    if (!Open(landscape, queues)) return StatusMessage(WINDOWSCONTROLERROR, StrLit(kTitle), false);
    WinModalLoop(gDialog.window);
    // The input may end while the dialog is open: it is cancelled then.
    if (WsIsWindow(gDialog.window)) WsDestroyWindow(gDialog.window);
    WinEnableAndFocus(previous);
    StatusCode result = gDialog.result;
    // On cancel the caller's string is left untouched.
    if (result == 0) *queue = gDialog.queue;
    gDialog = DialogState{};
    return result;
}
