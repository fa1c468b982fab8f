// serial_poll.cpp - the polling timer of an open port: every SERIAL_POLL_MS it looks at the
// port's line errors and waiting input, and tells the window when input can be read.
#include <linux/serial.h>
#include <sys/ioctl.h>

#include "platform/serial/serial_internal.h"
#include "platform/winsys/queue.h"

namespace {

// True when the line shows an error (overrun, parity, framing, break) since the last poll.
// Devices that keep no counts (a pseudo-terminal) never show one.
bool NewLineError(SerialPort& p) {
    serial_icounter_struct counts{};
    if (ioctl(p.fd, TIOCGICOUNT, &counts) != 0) return false;
    bool changed = counts.frame != p.frameErrors || counts.overrun != p.overruns ||
                   counts.parity != p.parityErrors || counts.brk != p.breaks ||
                   counts.buf_overrun != p.bufferOverruns;
    p.frameErrors = counts.frame;
    p.overruns = counts.overrun;
    p.parityErrors = counts.parity;
    p.breaks = counts.brk;
    p.bufferOverruns = counts.buf_overrun;
    return changed;
}

void PollTick(WinHandle window, uintptr_t id) {
    u16 port = static_cast<u16>(id);
    SerialPort* p = SerialPortAt(port);
    if (!p || p->pollWindow != window) {
        WsKillTimer(window, id);  // the port was closed or polls another window now
        return;
    }
    if (NewLineError(*p)) return;
    int waiting = 0;
    if (ioctl(p->fd, FIONREAD, &waiting) != 0 || waiting <= 0) return;
    WsPostMessage(window, MSG_SERIAL_POLL, port, waiting);
}

}  // namespace

StatusCode SerialPoll(WinHandle window, u16 port) {
    SerialPort* p = SerialPortAt(port);
    if (!p) return kNotFound;
    if (p->pollWindow && p->pollWindow != window) WsKillTimer(p->pollWindow, port);
    if (!WsSetTimer(window, port, SERIAL_POLL_MS, &PollTick)) return kNotFound;
    p->pollWindow = window;
    NewLineError(*p);  // errors from before polling began are not news
    return 0;
}
