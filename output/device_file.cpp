// device_file.cpp - file devices: buffered writes, and the temporary name a report file is
// written under until it is complete, so that a failed or interrupted report never leaves a
// file that looks finished and never spoils the file it was to replace.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/files.h"
#include "core/status.h"
#include "core/strvalue.h"
#include "output/device_internal.h"
#include "platform/os/os.h"

namespace {

constexpr const char* kPartSuffix = ".part";

StrValue View(const std::string& s) {
    return StrMake(s.data(), static_cast<u32>(s.size()));
}

// An existing name that is not a regular file (a printer or terminal device node): written
// in place, since it cannot be renamed over.
bool IsDeviceNode(const std::string& name) {
    std::error_code error;
    std::filesystem::file_status st = std::filesystem::status(OsHostPath(name), error);
    return !error && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st) &&
           !std::filesystem::is_directory(st);
}

StatusCode OpenFailed(DeviceHandle& device, StatusCode code) {
    StatusMessage(code, View(device.file.final), false);
    RaiseStatus(1, EC_DEVICES, code);
    device.status = code;
    return code;
}

// The open: the part file starts as a copy of the old file when output is appended.
StatusCode OpenPart(DeviceHandle& device, bool append) {
    const std::string& part = device.file.part;
    FileDelete(View(part));
    if (append && FileExists(View(device.file.final))) {
        if (FileCopy(View(device.file.final), View(part)) != 0) {
            FileDelete(View(part));
            return OpenFailed(device, FILENOTFOUND);
        }
    }
    u16 slot = FileOpen(View(part), FILE_READWRITE | FILE_QUIET);
    if (slot >= FILE_SLOTS) return OpenFailed(device, slot >= 128 ? slot : FILENOTFOUND);
    device.slot = slot;
    return 0;
}

}  // namespace

std::string DevicePartName(const std::string& name) {
    return name + kPartSuffix;
}

StatusCode DeviceFileOpen(DeviceHandle& device, StrValue name, bool append) {
    device.file.final.assign(name.text, name.length);
    device.name = device.file.final;
    device.file.direct = IsDeviceNode(device.file.final);
    if (!device.file.direct) {
        device.file.part = DevicePartName(device.file.final);
        return OpenPart(device, append);
    }
    u16 slot = FileOpen(name, FILE_READWRITE | FILE_QUIET);
    if (slot >= FILE_SLOTS) return OpenFailed(device, slot >= 128 ? slot : FILENOTFOUND);
    device.slot = slot;
    return 0;
}

StatusCode DeviceFlush(DeviceHandle& device) {
    std::string& pending = device.file.pending;
    size_t done = 0;
    while (done < pending.size() && device.status < 128) {
        u16 piece = static_cast<u16>(std::min<size_t>(pending.size() - done, 0xffff));
        u16 wrote = FileWrite(device.slot, kFileEnd, pending.data() + done, piece);
        if (wrote != piece) {
            // A short or failed write loses report output: an error, with the file's name.
            StatusMessage(DISKWRITERROR, View(device.name), false);
            RaiseStatus(1, EC_DEVICES, DISKWRITERROR);
            device.status = DISKWRITERROR;
        }
        done += piece;
    }
    pending.clear();
    return device.status;
}

StatusCode DeviceFileCommit(DeviceHandle& device) {
    DeviceFlush(device);
    FileClose(device.slot);
    device.slot = kNotFound;
    if (device.file.direct || device.file.part.empty()) return device.status;
    if (device.status >= 128) {
        FileDelete(View(device.file.part));
        return device.status;
    }
    std::string from = OsHostPath(device.file.part);
    std::string to = OsHostPath(device.file.final);
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        FileDelete(View(device.file.part));
        StatusMessage(DISKWRITERROR, View(device.file.final), false);
        RaiseStatus(1, EC_DEVICES, DISKWRITERROR);
        device.status = DISKWRITERROR;
    }
    return device.status;
}

void DeviceFileDiscard(DeviceHandle& device) {
    device.file.pending.clear();
    if (device.slot < FILE_SLOTS) FileClose(device.slot);
    device.slot = kNotFound;
    if (!device.file.direct && !device.file.part.empty()) FileDelete(View(device.file.part));
}
