// status.h - the ErrorRegister, status texts, ReportStatus and Assert.
// The first error (code >= 128) of an operation is latched with its error class.
#pragma once
#include "core/hooks.h"
#include "core/status_codes.h"
#include "core/types.h"

StrValue StatusName(StatusCode code);     // V (static text); "Undefined" for unnamed codes
StrValue ErrorClassName(u16 errorClass);  // V; empty for 0 or unknown classes

// mode 0 nothing; 1 latch if empty and code >= 128; 2 latch unconditionally (0 clears).
template <typename T>
T RaiseStatus(u16 mode, u16 errorClass, StatusCode code, T result);
void RaiseStatus(u16 mode, u16 errorClass, StatusCode code);

StrValue FailValue(bool condition, u16 errorClass, StatusCode code, StrValue v);

struct ErrorState {
    StatusCode code = 0;
    u16 errorClass = 0;
};
ErrorState LastError();
void ClearError();  // RaiseStatus(2, 0, 0)

// Detail text of the current status message (string area group 9, slot 9).
StatusCode StatusMessage(StatusCode code, StrValue text, bool append);
StrValue StatusDetail();  // V
void StatusDetailClear();

StrValue StatusText(StatusCode code);  // T
void ReportStatus(StatusCode code);

// Message-box kinds of the window manager (0 information, 3 stop/error, 5 yes-no, ...).
inline constexpr u16 BOX_INFO = 0;
inline constexpr u16 BOX_EXCLAMATION = 1;
inline constexpr u16 BOX_OKCANCEL = 2;
inline constexpr u16 BOX_ERROR = 3;
inline constexpr u16 BOX_RETRYCANCEL = 4;
inline constexpr u16 BOX_YESNO = 5;
inline constexpr u16 BOX_YESNOCANCEL = 6;
// The window manager sets how a message box is shown; until then boxes go to stderr and are
// answered with their default button. Answers are the button numbers below.
inline constexpr u16 BOX_ANSWER_OK = 1;
inline constexpr u16 BOX_ANSWER_CANCEL = 2;
inline constexpr u16 BOX_ANSWER_RETRY = 4;
inline constexpr u16 BOX_ANSWER_YES = 6;
inline constexpr u16 BOX_ANSWER_NO = 7;
u16 MessageBoxDefaultAnswer(u16 kind);
// Shows the box and returns its answer.
inline Hook<u16(StrValue text, StrValue caption, u16 kind)> MessageBoxHook{"message box"};
u16 ShowMessageBox(StrValue text, StrValue caption, u16 kind);

// Assert: on a false condition shows the label, writes "assertions.log" and ends the process.
// The log writer and the process end are hooks so that the log layer and tests can take them
// over; without them the entry is written directly and the process exits.
inline Hook<void(StrValue label)> AssertLogHook{"assertion log"};
inline Hook<void(int code)> AssertExitHook{"assertion exit"};
void Assert(bool condition, StrValue label);
constexpr int kAssertExitCode = 141;  // INTERNALERROR, the exit code of a failed assertion

// An internal invariant at the entry of an operation that relies on it. In debug builds a
// false condition ends the run through Assert with the label (a string literal); release
// builds (NDEBUG) neither test it nor pay for it (the condition is not evaluated), and keep
// their statuses.
#ifdef NDEBUG
#define VELMORA_INVARIANT(condition, label) static_cast<void>(sizeof(static_cast<bool>(condition)))
#else
#define VELMORA_INVARIANT(condition, label) Assert((condition), StrLit(label))
#endif

// --- template implementation ---
template <typename T>
T RaiseStatus(u16 mode, u16 errorClass, StatusCode code, T result) {
    if (mode == 0) return T{};
    RaiseStatus(mode, errorClass, code);
    return result;
}
