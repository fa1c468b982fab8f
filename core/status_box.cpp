// status_box.cpp - showing statuses: the message-box hook with its stderr fallback,
// ReportStatus, and Assert with its log and exit hooks.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "core/messages.h"
#include "core/status.h"
#include "core/tempstack.h"
#include "platform/os/os.h"

namespace {

void WriteText(FILE* f, StrValue v) {
    if (v.defined() && v.length > 0) std::fwrite(v.text, 1, v.length, f);
}

// The log entry written when no log hook is set: the same banner, body and trailer as the
// dated entries of the run log, written straight to the file so that it works even when the
// runtime's own memory is what failed. The date is in the built-in English form, mm-dd-yyyy.
void AppendAssertionEntry(StrValue label) {
    FILE* f = std::fopen(OsHostPath("assertions.log").c_str(), "ab");
    if (f == nullptr) return;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::fprintf(
        f, "*****************************\r\n Date:%02d-%02d-%04d - Time:%02d:%02d - User:0\r\n",
        local.tm_mon + 1, local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min);
    WriteText(f, label);
    std::fputs("\r\n**********************\r\n\r\n", f);
    std::fclose(f);
}

}  // namespace

u16 MessageBoxDefaultAnswer(u16 kind) {
    switch (kind) {
        case BOX_RETRYCANCEL:
            return BOX_ANSWER_RETRY;
        case BOX_YESNO:
        case BOX_YESNOCANCEL:
            return BOX_ANSWER_YES;
        default:
            return BOX_ANSWER_OK;
    }
}

u16 ShowMessageBox(StrValue text, StrValue caption, u16 kind) {
    if (MessageBoxHook) return MessageBoxHook(text, caption, kind);
    std::string line = OsUtf8FromAnsi(
        caption.defined() ? std::string_view(caption.text, caption.length) : std::string_view());
    line += ": ";
    if (text.defined()) line += OsUtf8FromAnsi(std::string_view(text.text, text.length));
    line += '\n';
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    return MessageBoxDefaultAnswer(kind);
}

void ReportStatus(StatusCode code) {
    TempMarkT mark = TempMark();
    StrValue text = StatusText(code);
    bool information = code < 128;
    StrValue caption = MessageCode(information ? 12 : 13);
    ShowMessageBox(text, caption, information ? BOX_INFO : BOX_ERROR);
    TempRelease(mark);
    StatusDetailClear();
}

void Assert(bool condition, StrValue label) {
    if (condition) return;
    // A failure met while the first one is being shown or logged (the box may go through the
    // very state that failed) ends the run at once, its label on stderr.
    static bool failing = false;
    if (failing) {
        std::fputs("Assertion Fail: ", stderr);
        WriteText(stderr, label);
        std::fputs("\n", stderr);
        std::_Exit(kAssertExitCode);
    }
    failing = true;
    ShowMessageBox(label, StrLit("Assertion Fail"), BOX_ERROR);
    if (AssertLogHook) {
        AssertLogHook(label);
    } else {
        AppendAssertionEntry(label);
    }
    if (AssertExitHook) {
        failing = false;
        AssertExitHook(kAssertExitCode);
        return;
    }
    std::exit(kAssertExitCode);
}
