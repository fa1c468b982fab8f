// display_port.h - what the window system asks of the display that shows it.
// A display draws the windows and delivers input; the window system never knows which runs.
#pragma once
#include <optional>
#include <string>

#include "platform/winsys/types.h"

struct WsBoxRequest {
    WinHandle owner = 0;
    std::string text;
    std::string caption;
    uint32_t type = 0;      // MBOX_ buttons and icon
    int defaultAnswer = 0;  // the answer of the box's first button
};

class WsDisplay {
  public:
    virtual ~WsDisplay() = default;
    // The desktop work area in pixels.
    virtual WsRect WorkArea() const = 0;
    // Delivers the input that is waiting (WsDeliverKey and friends) and returns; may wait a
    // little when there is none. Returns false when the input has ended for good.
    virtual bool PollInput() = 0;
    // The window system changed something visible.
    virtual void Invalidate() {}
    // A display that answers boxes itself (a script) returns the answer; otherwise the box is
    // shown as a window and answered through input.
    virtual std::optional<int> AnswerBox(const WsBoxRequest&) { return std::nullopt; }
};

// The display in use (none: no input, boxes take their default answer). Not owned.
void WsSetDisplay(WsDisplay* display);
WsDisplay* WsCurrentDisplay();

// The character cell of the screen (pixels): how displays map positions to text cells.
void WsSetScreenCell(int width, int height);
WsSize WsScreenCell();

// The screen area the program lays its windows out in (pixels), when it fixes one: displays
// that show a desktop of their own size show this area instead. 0 x 0: none fixed.
void WsSetScreenArea(int width, int height);
WsSize WsScreenArea();

// The program's main window: the one whose closing ends the program (the main menu). A display
// without a close box (the terminal) closes it on Escape, when it is the only window open.
// 0: none (Escape is then always a key).
void WsSetMainWindow(WinHandle window);
WinHandle WsMainWindow();
