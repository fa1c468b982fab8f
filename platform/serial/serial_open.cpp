// serial_open.cpp - SerialOpen: the device text's port and line settings, the host device
// opened for this process alone, and the termios state of a raw line.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "core/status.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "platform/os/os.h"
#include "platform/serial/serial_internal.h"

namespace {

constexpr char kParityLetters[] = "EMNOS";  // even, mark, none, odd, space
enum class Parity { Even, Mark, None, Odd, Space };

struct LineSettings {
    StrValue portName;
    speed_t speed = B0;  // B0: a rate the host has no setting for
    int dataBits = 0;
    Parity parity = Parity::None;
    bool twoStopBits = false;
};

std::string Text(StrValue v) {
    return v.defined() ? std::string(v.text, v.length) : std::string();
}

speed_t SpeedOf(const std::string& field) {
    if (field.empty() || field.find_first_not_of("0123456789") != std::string::npos) return B0;
    if (field.size() > 7) return B0;
    struct Rate {
        unsigned long baud;
        speed_t speed;
    };
    static constexpr Rate kRates[] = {
        {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
        {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
        {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
        {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
    };
    unsigned long baud = std::stoul(field);
    for (const Rate& r : kRates)
        if (r.baud == baud) return r.speed;
    return B0;
}

// Step 1: "COMn:" and the four comma fields. False for a text without parameters or with
// an unknown parity letter.
bool ParseSettings(StrValue text, LineSettings& out) {
    u16 colon = StrFindChar(text, ':', Plain);
    if (colon == kNotFound) return false;
    StrValue params = StrTrim(StrMid(text, colon + 1, 0xffff), TrimBoth);
    if (params.length == 0) return false;
    out.portName = StrTrim(StrMid(text, 0, colon), TrimBoth);
    auto field = [&](u16 n) { return Text(StrTrim(ListField(params, ',', n), TrimBoth)); };
    std::string parity = field(3);
    if (parity.empty()) return false;
    char letter = static_cast<char>(OsUpperAnsi(static_cast<unsigned char>(parity[0])));
    const char* found = letter ? std::char_traits<char>::find(kParityLetters, 5, letter) : nullptr;
    if (found == nullptr) return false;
    out.parity = static_cast<Parity>(found - kParityLetters);
    out.speed = SpeedOf(field(1));
    std::string bits = field(2);
    out.dataBits = !bits.empty() && bits[0] >= '0' && bits[0] <= '9' ? bits[0] - '0' : 0;
    out.twoStopBits = field(4).starts_with('2');
    return true;
}

// Step 2: the host device, for this process alone (an exclusive line and an advisory lock
// that other programs using serial ports honour). -1 when it cannot be had.
int OpenDevice(StrValue portName) {
    std::string device = SerialHostDevice(portName);
    if (device.empty()) return -1;
    int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    ioctl(fd, TIOCEXCL);  // refused by devices that are not terminals: the state step tells
    return fd;
}

// The character size of 5 to 8 data bits (CS5 is 0, so validity is asked separately).
bool ValidDataBits(int dataBits) {
    return dataBits >= 5 && dataBits <= 8;
}
tcflag_t SizeFlag(int dataBits) {
    switch (dataBits) {
        case 6:
            return CS6;
        case 7:
            return CS7;
        case 8:
            return CS8;
        default:
            return CS5;
    }
}

// Step 3: a raw binary line with the settings, parity checked, no flow control of either
// kind; reads return at once with what is there. False when the port refuses the state.
bool ApplyState(int fd, const LineSettings& s) {
    termios tio{};
    if (s.speed == B0 || !ValidDataBits(s.dataBits) || tcgetattr(fd, &tio) != 0) return false;
    tcflag_t size = SizeFlag(s.dataBits);
    cfmakeraw(&tio);
    cfsetispeed(&tio, s.speed);
    cfsetospeed(&tio, s.speed);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= size | CREAD | CLOCAL;
    switch (s.parity) {
        case Parity::Even:
            tio.c_cflag |= PARENB;
            break;
        case Parity::Odd:
            tio.c_cflag |= PARENB | PARODD;
            break;
        case Parity::Mark:
            tio.c_cflag |= PARENB | PARODD | CMSPAR;
            break;
        case Parity::Space:
            tio.c_cflag |= PARENB | CMSPAR;
            break;
        case Parity::None:
            break;
    }
    tio.c_iflag &= ~(INPCK | IGNPAR);
    if (s.parity != Parity::None) tio.c_iflag |= INPCK;
    if (s.twoStopBits) tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &tio) != 0) return false;
    tcflush(fd, TCIOFLUSH);  // nothing left over from before
    // DTR on, RTS off; lines that a device does not have (a pseudo-terminal) are no failure.
    int dtr = TIOCM_DTR, rts = TIOCM_RTS;
    ioctl(fd, TIOCMBIS, &dtr);
    ioctl(fd, TIOCMBIC, &rts);
    return true;
}

}  // namespace

u16 SerialOpen(StrValue text, bool overlapped) {
    LineSettings settings;
    if (!ParseSettings(text, settings)) return kNotFound;
    u16 port = 0;
    SerialPort* slot = SerialFreeSlot(&port);
    if (!slot) return kNotFound;
    int fd = OpenDevice(settings.portName);
    if (fd < 0) return StatusMessage(DEVICETIMEOUT, text, false);
    if (!ApplyState(fd, settings)) {
        close(fd);  // a refused port is not kept open
        return kNotFound;
    }
    *slot = SerialPort{};
    slot->fd = fd;
    slot->overlapped = overlapped;
    return port;
}
