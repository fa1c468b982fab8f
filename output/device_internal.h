// device_internal.h - what the device files share: raw output to a device's route, the
// buffered file writes and the temporary-name handling of file devices.
#pragma once
#include <string>

#include "output/device.h"

// Pending bytes of a file or console device are written once they reach this size.
inline constexpr size_t kDeviceFlushSize = 60000;

// Raw bytes to the device's route (no translation, no counting); keeps the first failure in
// the handle and returns the handle's status.
StatusCode DeviceEmit(DeviceHandle& device, const char* data, size_t length);
// Writes the bytes still pending for a file or console device.
StatusCode DeviceFlush(DeviceHandle& device);

// File devices. `append` keeps the file's present content and adds to it. A regular file is
// written under a temporary name beside it and takes its name only in DeviceFileCommit; a
// host device node is written in place. Reports a failure with the file's own name.
StatusCode DeviceFileOpen(DeviceHandle& device, StrValue name, bool append);
// Closes the slot and gives the temporary file its final name (status 0 only); on a failure
// the temporary file is removed.
StatusCode DeviceFileCommit(DeviceHandle& device);
void DeviceFileDiscard(DeviceHandle& device);

// The temporary name a file device writes under.
std::string DevicePartName(const std::string& name);
