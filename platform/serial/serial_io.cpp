// serial_io.cpp - writing to and reading from an open port. Writes never block the one
// thread for long: the port is non-blocking, and a port that takes nothing for
// SERIAL_WRITE_WAIT_MS ends the write.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/status_codes.h"
#include "platform/serial/serial_internal.h"

namespace {

// Waits until the port can take more bytes; false when it could not in the time allowed.
bool WaitForRoom(int fd) {
    pollfd p{fd, POLLOUT, 0};
    int n;
    do n = poll(&p, 1, static_cast<int>(SERIAL_WRITE_WAIT_MS));
    while (n < 0 && errno == EINTR);
    return n > 0 && (p.revents & POLLOUT) != 0 && (p.revents & (POLLERR | POLLHUP)) == 0;
}

}  // namespace

StatusCode SerialWrite(u16 port, StrValue data) {
    SerialPort* p = SerialPortAt(port);
    if (!p || !data.defined()) return DEVICEIOERROR;
    const char* next = data.text;
    size_t left = data.length;
    while (left > 0) {
        ssize_t n = write(p->fd, next, left);
        if (n > 0) {
            next += n;
            left -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return DEVICEIOERROR;
        if (!WaitForRoom(p->fd)) return DEVICEIOERROR;  // the port stalled
    }
    return 0;
}

std::string SerialRead(u16 port, u16 most) {
    SerialPort* p = SerialPortAt(port);
    std::string bytes;
    if (!p || most == 0) return bytes;
    bytes.resize(most);
    ssize_t n;
    do n = read(p->fd, bytes.data(), most);
    while (n < 0 && errno == EINTR);
    bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return bytes;
}
