// msgbox.cpp - WinMessageBox and WinConfirm: the box kinds with their buttons, icons and
// default captions, and the answers as the catalogue's yes and no letters.
#include "ui/msgbox.h"

#include <string>

#include "core/messages.h"
#include "core/status.h"
#include "core/strhost.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "formats/settings.h"
#include "platform/winsys/msgbox.h"
#include "platform/winsys/queue.h"
#include "ui/window.h"

namespace {

enum : u16 { ANSWER_LETTER_CANCEL = 3 };

u16 CaptionCode(u16 kind) {
    switch (kind) {
        case BOX_EXCLAMATION:
        case BOX_RETRYCANCEL:
            return 12;
        case BOX_ERROR:
            return 13;
        default:
            return 14;
    }
}

// The first letter of field n (1 or 2) of catalogue message "0011" ("Yy,Nn").
u16 AnswerLetter(u16 n) {
    std::string letters = HostString(MessageCode(11));
    size_t comma = letters.find(',');
    std::string field = n == 1                       ? letters.substr(0, comma)
                        : comma == std::string::npos ? ""
                                                     : letters.substr(comma + 1);
    if (field.empty()) return n == 1 ? 'Y' : 'N';
    return static_cast<u8>(field[0]);
}

// A catalogue word as a button shows it: its first letter as written, the others in lower
// case (Windows-1252 letters), so "SI" is "Si" and "NEIN" is "Nein".
std::string ButtonWord(StrValue word) {
    std::string text = HostString(StrTrim(word, TrimBoth));
    for (size_t i = 1; i < text.size(); ++i) {
        u8 c = static_cast<u8>(text[i]);
        bool upper = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
        if (upper) text[i] = static_cast<char>(c + 0x20);
    }
    return text;
}

// The buttons speak the run's language where the catalogue has their words: Cancel is
// message "0020", Yes and No are the logical words of message "0019".
void SetAnswerCaptions() {
    TempScope scope;
    WsSetAnswerCaption(ANSWER_CANCEL, ButtonWord(MessageCode(20)));
    WsSetAnswerCaption(ANSWER_YES, ButtonWord(SettingsLogicalWord(Settings::Current, 3)));
    WsSetAnswerCaption(ANSWER_NO, ButtonWord(SettingsLogicalWord(Settings::Current, 2)));
}

}  // namespace

u32 WinBoxType(u16 kind) {
    switch (kind) {
        case BOX_INFO:
            return MBOX_OK | MBOX_ICONINFORMATION;
        case BOX_EXCLAMATION:
            return MBOX_OK | MBOX_ICONEXCLAMATION;
        case BOX_OKCANCEL:
            return MBOX_OKCANCEL | MBOX_ICONINFORMATION;
        case BOX_ERROR:
            return MBOX_OK | MBOX_ICONSTOP;
        case BOX_RETRYCANCEL:
            return MBOX_RETRYCANCEL | MBOX_ICONSTOP;
        case BOX_YESNO:
            return MBOX_YESNO | MBOX_ICONINFORMATION;
        case BOX_YESNOCANCEL:
            return MBOX_YESNOCANCEL | MBOX_ICONINFORMATION;
        default:
            return MBOX_OK;
    }
}

u16 WinMessageBox(StrValue text, StrValue caption, u16 kind) {
    std::string title = caption.defined() && caption.length
                            ? HostString(caption)
                            : HostString(MessageCode(CaptionCode(kind)));
    std::string body = HostString(text);
    if (WinCount() == 0) {
        Message discarded;
        while (WsPeekMessage(discarded, 0, PEEK_REMOVE | PEEK_NOINPUT)) {
        }
    }
    SetAnswerCaptions();
    switch (WsMessageBox(WinTop(), body, title, WinBoxType(kind))) {
        case ANSWER_OK:
        case ANSWER_RETRY:
        case ANSWER_YES:
            return AnswerLetter(1);
        case ANSWER_NO:
            return AnswerLetter(2);
        case ANSWER_CANCEL:
        case ANSWER_ABORT:
        case ANSWER_IGNORE:
            return ANSWER_LETTER_CANCEL;
        default:
            return 0;
    }
}

u16 WinConfirm(StrValue text) {
    return WinMessageBox(text, StrLit(""), BOX_YESNO) == AnswerLetter(1) ? 1 : 0;
}
