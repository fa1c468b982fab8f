// msgbox.h - the modal message box: a caption, a text and the buttons of its type.
// The box's buttons follow its type; its answer is the button chosen.
#pragma once
#include <string_view>

#include "platform/winsys/display_port.h"
#include "platform/winsys/types.h"

// Shows the box owned by `owner` (disabled while the box is open) and returns the answer
// (ANSWER_...). A display may answer it itself; with no display the first button answers
// and the box is written to standard error, so that no run ever waits for nobody.
int WsMessageBox(WinHandle owner, std::string_view text, std::string_view caption, uint32_t type);
// The text a box shows whole on the program's screen area: characters a line (longer lines are
// broken at blanks) and lines.
WsSize WsBoxTextRoom();
// The answer of the first button of a box type.
int WsBoxDefaultAnswer(uint32_t type);
// The answers a box type offers, in button order (at most 3; unused entries ANSWER_NONE).
struct WsBoxButtons {
    int answers[3] = {0, 0, 0};
    int count = 0;
};
WsBoxButtons WsBoxButtonsOf(uint32_t type);
// The caption of an answer's button: the one set for it, else "OK", "Cancel", "Yes", ...
const char* WsAnswerCaption(int answer);
// Sets the caption of an answer's button in every box shown afterwards (the run's language);
// an empty caption gives back the English one.
void WsSetAnswerCaption(int answer, std::string_view caption);
// The innermost message box shown as a window (0 when none is open), and what it asks.
WinHandle WsOpenMessageBox(WsBoxRequest* request = nullptr);
