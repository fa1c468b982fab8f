// constants.h - message numbers, style bits, control messages, key codes and box kinds.
// The numbers are fixed: the runtime's window procedures and styles are written in them.
#pragma once
#include <cstdint>

// --- window messages ---
enum : uint32_t {
    MSG_NULL = 0x0000,
    MSG_CREATE = 0x0001,
    MSG_DESTROY = 0x0002,
    MSG_MOVE = 0x0003,
    MSG_SIZE = 0x0005,
    MSG_SETFOCUS = 0x0007,
    MSG_KILLFOCUS = 0x0008,
    MSG_ENABLE = 0x000A,
    MSG_SETTEXT = 0x000C,
    MSG_GETTEXT = 0x000D,
    MSG_GETTEXTLENGTH = 0x000E,
    MSG_PAINT = 0x000F,
    MSG_CLOSE = 0x0010,
    MSG_QUIT = 0x0012,
    MSG_SHOWWINDOW = 0x0018,
    MSG_SETFONT = 0x0030,
    MSG_GETFONT = 0x0031,
    MSG_KEYDOWN = 0x0100,
    MSG_KEYUP = 0x0101,
    MSG_CHAR = 0x0102,
    MSG_COMMAND = 0x0111,
    MSG_TIMER = 0x0113,
    MSG_HSCROLL = 0x0114,
    MSG_VSCROLL = 0x0115,
    MSG_MOUSEMOVE = 0x0200,
    MSG_LBUTTONDOWN = 0x0201,
    MSG_LBUTTONUP = 0x0202,
    MSG_LBUTTONDBLCLK = 0x0203,
    MSG_USER = 0x0400,
    MSG_APP = 0x8000,
};

// --- window styles ---
enum : uint32_t {
    STYLE_OVERLAPPED = 0x00000000,
    STYLE_MODAL = 0x00000080,  // a top-level window with this bit disables its owner
    STYLE_TABSTOP = 0x00010000,
    STYLE_MINIMIZEBOX = 0x00020000,
    STYLE_SYSMENU = 0x00080000,
    STYLE_HSCROLL = 0x00100000,
    STYLE_VSCROLL = 0x00200000,
    STYLE_DLGFRAME = 0x00400000,
    STYLE_BORDER = 0x00800000,
    STYLE_CAPTION = 0x00C00000,
    STYLE_DISABLED = 0x08000000,
    STYLE_VISIBLE = 0x10000000,
    STYLE_CHILD = 0x40000000,
    STYLE_POPUP = 0x80000000,
};
enum : uint32_t {
    EXSTYLE_DLGMODALFRAME = 0x00000001,
    EXSTYLE_TOPMOST = 0x00000008,
    EXSTYLE_CLIENTEDGE = 0x00000200,
};
// --- class styles: redraw the whole window when its width or height changes ---
enum : uint32_t { CLASS_VREDRAW = 0x0001, CLASS_HREDRAW = 0x0002 };

// --- show commands ---
enum : int { SHOW_HIDE = 0, SHOW_NORMAL = 1, SHOW_MAXIMIZED = 3, SHOW_SHOW = 5 };

// --- position flags ---
enum : uint32_t {
    POS_NOSIZE = 0x0001,
    POS_NOMOVE = 0x0002,
    POS_NOZORDER = 0x0004,
    POS_FRAMECHANGED = 0x0020,
    POS_SHOWWINDOW = 0x0040,
};

// --- button control ---
enum : uint32_t {
    BUTTON_PUSH = 0x0,
    BUTTON_DEFPUSH = 0x1,
    BUTTON_CHECKBOX = 0x2,
    BUTTON_AUTOCHECKBOX = 0x3,
    BUTTON_OWNERDRAW = 0xB,
    BUTTON_TYPEMASK = 0xF,
    BUTTON_BITMAP = 0x80,
};
enum : uint32_t {
    BUTTON_GETCHECK = 0x00F0,
    BUTTON_SETCHECK = 0x00F1,
    BUTTON_GETSTATE = 0x00F2,
    BUTTON_SETSTATE = 0x00F3,
    BUTTON_CLICK = 0x00F5,
    BUTTON_GETIMAGE = 0x00F6,
    BUTTON_SETIMAGE = 0x00F7,  // lParam: the ImageHandle; returns the previous one
};
enum : uint16_t { BUTTON_CLICKED = 0, BUTTON_DBLCLK = 5 };
enum : int { CHECK_OFF = 0, CHECK_ON = 1 };

// --- edit control ---
enum : uint32_t {
    EDIT_LEFT = 0x0000,
    EDIT_CENTER = 0x0001,
    EDIT_RIGHT = 0x0002,
    EDIT_MULTILINE = 0x0004,
    EDIT_PASSWORD = 0x0020,
    EDIT_AUTOVSCROLL = 0x0040,
    EDIT_AUTOHSCROLL = 0x0080,
    EDIT_READONLY = 0x0800,
};
enum : uint32_t {
    EDIT_GETSEL = 0x00B0,
    EDIT_SETSEL = 0x00B1,
    EDIT_SCROLL = 0x00B5,
    EDIT_GETLINECOUNT = 0x00BA,
    EDIT_REPLACESEL = 0x00C2,
    EDIT_SETLIMITTEXT = 0x00C5,
    EDIT_SETPASSWORDCHAR = 0x00CC,
    EDIT_GETFIRSTVISIBLELINE = 0x00CE,
    EDIT_SETREADONLY = 0x00CF,
    EDIT_GETLIMITTEXT = 0x00D5,
};
enum : uint16_t {
    EDIT_NOTIFY_SETFOCUS = 0x0100,
    EDIT_NOTIFY_KILLFOCUS = 0x0200,
    EDIT_NOTIFY_CHANGE = 0x0300,
};

// --- static control ---
enum : uint32_t { STATIC_LEFT = 0x0, STATIC_CENTER = 0x1, STATIC_RIGHT = 0x2 };

// --- list box ---
enum : uint32_t { LIST_STYLE_NOTIFY = 0x0001 };
enum : uint32_t {
    LIST_ADDSTRING = 0x0180,
    LIST_INSERTSTRING = 0x0181,
    LIST_DELETESTRING = 0x0182,
    LIST_RESETCONTENT = 0x0184,
    LIST_SETCURSEL = 0x0186,
    LIST_GETCURSEL = 0x0188,
    LIST_GETTEXT = 0x0189,
    LIST_GETTEXTLEN = 0x018A,
    LIST_GETCOUNT = 0x018B,
    LIST_GETTOPINDEX = 0x018E,
    LIST_SETTOPINDEX = 0x0197,
    LIST_SETITEMHEIGHT = 0x01A0,
    LIST_GETITEMHEIGHT = 0x01A1,
};
enum : uint16_t { LIST_NOTIFY_SELCHANGE = 1, LIST_NOTIFY_DBLCLK = 2, COMBO_NOTIFY_SELENDOK = 9 };
constexpr intptr_t LIST_ERR = -1;

// --- scroll bars ---
enum : int { BAR_HORZ = 0, BAR_VERT = 1, BAR_BOTH = 3 };
enum : uint16_t {
    SCROLL_LINEUP = 0,
    SCROLL_LINEDOWN = 1,
    SCROLL_PAGEUP = 2,
    SCROLL_PAGEDOWN = 3,
    SCROLL_THUMBPOSITION = 4,
    SCROLL_THUMBTRACK = 5,
    SCROLL_TOP = 6,
    SCROLL_BOTTOM = 7,
    SCROLL_ENDSCROLL = 8,
};
enum : uint32_t { SCROLLWIN_CHILDREN = 0x1, SCROLLWIN_INVALIDATE = 0x2, SCROLLWIN_ERASE = 0x4 };

// --- virtual keys ---
enum : uint16_t {
    KEY_BACK = 0x08,
    KEY_TAB = 0x09,
    KEY_RETURN = 0x0D,
    KEY_SHIFT = 0x10,
    KEY_CONTROL = 0x11,
    KEY_ESCAPE = 0x1B,
    KEY_SPACE = 0x20,
    KEY_PRIOR = 0x21,
    KEY_NEXT = 0x22,
    KEY_END = 0x23,
    KEY_HOME = 0x24,
    KEY_LEFT = 0x25,
    KEY_UP = 0x26,
    KEY_RIGHT = 0x27,
    KEY_DOWN = 0x28,
    KEY_DELETE = 0x2E,
    KEY_F1 = 0x70,
    KEY_F11 = 0x7A,
    KEY_F12 = 0x7B,
    KEY_RBRACKET = 0xDD,  // the key of ']'; with Ctrl it types character 29
    KEY_OEM_EF = 0xEF,
};

// --- message boxes: buttons, icons and answers ---
enum : uint32_t {
    MBOX_OK = 0x0,
    MBOX_OKCANCEL = 0x1,
    MBOX_ABORTRETRYIGNORE = 0x2,
    MBOX_YESNOCANCEL = 0x3,
    MBOX_YESNO = 0x4,
    MBOX_RETRYCANCEL = 0x5,
    MBOX_BUTTONMASK = 0xF,
    MBOX_ICONSTOP = 0x10,
    MBOX_ICONQUESTION = 0x20,
    MBOX_ICONEXCLAMATION = 0x30,
    MBOX_ICONINFORMATION = 0x40,
};
enum : int {
    ANSWER_NONE = 0,  // the box failed
    ANSWER_OK = 1,
    ANSWER_CANCEL = 2,
    ANSWER_ABORT = 3,
    ANSWER_RETRY = 4,
    ANSWER_IGNORE = 5,
    ANSWER_YES = 6,
    ANSWER_NO = 7,
};

// --- system metrics (WsMetric) ---
// The width of a vertical scroll bar and the height of a horizontal one, in pixels.
constexpr int WS_SCROLLBAR_SIZE = 16;
enum class WsMetricId {
    ScreenWidth,
    ScreenHeight,
    VScrollWidth,
    HScrollHeight,
    CaptionHeight,
    DialogFrameWidth,
    DialogFrameHeight,
    MenuHeight,
};

// --- stock objects ---
enum : uint32_t { FONT_SYSTEM = 1, FONT_OEMFIXED = 2 };  // font handles always present
enum : uint32_t { BRUSH_BUTTONFACE = 1, BRUSH_GRAY = 2, BRUSH_WHITE = 3 };

// Text-carrying messages: MSG_SETTEXT, LIST_ADDSTRING, LIST_INSERTSTRING and EDIT_REPLACESEL
// take a `const std::string_view*` in lParam; MSG_GETTEXT and LIST_GETTEXT a `std::string*`
// (MSG_GETTEXT: wParam = the most characters wanted, 0 = all).
enum : uint32_t { TEXT_CENTER = 0x1, TEXT_RIGHT = 0x2 };
