// lockwait.cpp - the lock-wait notice: a "STATIC" pop-up with a dialog frame, above every
// other window, painted grey with the text centred in white.
#include "shell/lockwait.h"

#include <algorithm>
#include <string>

#include "core/reset.h"
#include "core/strvalue.h"
#include "data/datafile.h"
#include "platform/winsys/window.h"
#include "ui/geometry.h"
#include "ui/window.h"

namespace {

constexpr int kScreenMargin = 10;  // pixels the notice leaves free of the screen's width
constexpr int kExtraRows = 3;

WinHandle gNotice = 0;

void NoticeReset() {
    if (gNotice != 0) WsDestroyWindow(gNotice);
    gNotice = 0;
}
const bool kNoticeReset = ResetEnrol("lock-wait notice", ResetLayer::Shell, &NoticeReset);

struct TextSize {
    int columns = 0, lines = 1;
};

// Lines end with CR, LF or CR LF.
TextSize Measure(const std::string& text) {
    TextSize size;
    int column = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            ++size.lines;
            column = 0;
            continue;
        }
        size.columns = std::max(size.columns, ++column);
    }
    return size;
}

void Open(const std::string& text) {
    WsSize cell = CharCell();
    WsSize screen = ScreenSize();
    TextSize size = Measure(text);
    int width = std::min(size.columns * cell.width, screen.width - kScreenMargin);
    int height = (size.lines + kExtraRows) * cell.height;
    WsCreateParams p;
    p.className = kStaticClass;
    p.style = STYLE_POPUP | STYLE_DLGFRAME | STYLE_VISIBLE;
    p.exStyle = EXSTYLE_TOPMOST;
    p.x = std::max(0, (screen.width - width) / 2);
    p.y = std::max(0, (screen.height - height) / 2);
    p.width = width;
    p.height = height;
    gNotice = WsCreateWindow(p);
}

}  // namespace

StatusCode LockWaitNotice(StrValue text) {
    if (!text.defined() || text.length == 0) {
        NoticeReset();
        return 0;
    }
    std::string body(text.text, text.length);
    if (gNotice != 0 && !WsIsWindow(gNotice)) gNotice = 0;
    if (gNotice == 0) Open(body);
    if (gNotice != 0) WinPaintMessage(gNotice, text);
    return 0;
}

void LockWaitRegister() {
    WaitNoticeHook.set(LockWaitNotice);
}
