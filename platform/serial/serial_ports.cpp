// serial_ports.cpp - the four port slots, closing, and the host device of a port name.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/reset.h"
#include "platform/os/os.h"
#include "platform/serial/serial_internal.h"
#include "platform/winsys/queue.h"

namespace {

// Holds the table of open ports and turns port names into host device paths. A slot is free while
// its fd is negative, and lookup, the search for a free slot and closing all rest on that one
// test. Finding a free slot does not claim it: it stays free until the caller stores a descriptor.
// A reset closes each slot through SerialClose.
SerialPort gPorts[SERIAL_PORTS];

void SerialReset() {
    for (u16 port = 0; port < SERIAL_PORTS; ++port) SerialClose(port);
}
const bool kSerialReset = ResetEnrol("serial ports", ResetLayer::Platform, &SerialReset);

constexpr const char kPortPrefix[] = "COM";
constexpr const char kSettingPrefix[] = "VELMORA_";
constexpr const char kDefaultDevice[] = "/dev/ttyS";

}  // namespace

SerialPort* SerialPortAt(u16 port) {
    if (port >= SERIAL_PORTS || gPorts[port].fd < 0) return nullptr;
    return &gPorts[port];
}

SerialPort* SerialFreeSlot(u16* port) {
    for (u16 n = 0; n < SERIAL_PORTS; ++n)
        if (gPorts[n].fd < 0) {
            *port = n;
            return &gPorts[n];
        }
    return nullptr;
}

bool SerialIsOpen(u16 port) {
    return SerialPortAt(port) != nullptr;
}

void SerialClose(u16 port) {
    SerialPort* p = SerialPortAt(port);
    if (!p) return;
    // The timer's id is the port number, and it must be killed while pollWindow still names its
    // window, because the last step clears that field.
    if (p->pollWindow) WsKillTimer(p->pollWindow, port);
    close(p->fd);  // also drops the lock that kept the port to this process
    *p = SerialPort{};
}

std::string SerialHostDevice(StrValue portName) {
    std::string name(portName.defined() ? portName.text : "",
                     portName.defined() ? portName.length : 0);
    for (char& c : name) c = static_cast<char>(OsUpperAnsi(static_cast<unsigned char>(c)));
    constexpr size_t prefix = sizeof(kPortPrefix) - 1;
    if (name.size() <= prefix || name.compare(0, prefix, kPortPrefix) != 0) return {};
    std::string digits = name.substr(prefix);
    if (digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos) return {};
    int number = std::atoi(digits.c_str());
    if (number < 1) return {};
    // A host path: taken as the host wrote it, without any code-page conversion.
    const char* setting = std::getenv((kSettingPrefix + name).c_str());
    if (setting != nullptr && setting[0] != '\0') return setting;
    // Host devices count from 0 and port names from 1, so "COM3" without a setting gives
    // "/dev/ttyS2"; "COM0" was turned away above.
    return kDefaultDevice + std::to_string(number - 1);
}
