// device_write.cpp - the device-independent output path: wrapping at the width, character
// translation and printer control codes, the back-end write, line, page and column counting,
// positioning, and the counters published into the condition words.
#include <chrono>
#include <cstring>
#include <string>

#include "core/registers.h"
#include "core/status.h"
#include "core/strvalue.h"
#include "expr/variables.h"
#include "output/device.h"
#include "output/device_backend.h"
#include "output/device_internal.h"

namespace {

constexpr u8 kCR = 13;
constexpr u8 kLF = 10;
constexpr u16 kSerialTimeoutMs = 1000;
constexpr u16 kHookPiece = 0xffff;  // the most bytes one back-end call takes
constexpr u16 kGotoPiece = 512;     // CR LF pairs or blanks written at a time while positioning

// The ten printer control characters, in the order of the printer record's fields 0..9.
constexpr u8 kControls[10] = {0x0F, 0x12, 0x0E, 0x14, 0x10, 0x11, 0x1C, 0x1D, 0x1E, 0x1F};
// Latin-1 letters that printers receive in code page 850.
constexpr u8 kLatin[8] = {0xBA, 0xD1, 0xF1, 0xE1, 0xE9, 0xED, 0xF3, 0xFA};
constexpr u8 kCp850[8] = {0xA7, 0xA5, 0xA4, 0xA0, 0x82, 0xA1, 0xA2, 0xA3};

// What happens to one byte on a device: kept, replaced by one byte, by a control sequence,
// or removed. Built once per kind of device.
enum class ByteRule : u8 { Keep, Byte, Control, Remove };
struct ByteTable {
    ByteRule rule[256];
    u8 byte[256];
    u8 control[256];
    bool visible[256];  // counts as a column
    bool plain[256];    // kept as it is, one column, not a CR: the common case
};

ByteTable MakeTable(bool printer) {
    ByteTable t{};
    for (int b = 0; b < 256; ++b) {
        t.rule[b] = ByteRule::Keep;
        t.byte[b] = static_cast<u8>(b);
        t.visible[b] = true;
    }
    for (u8 i = 0; i < 10; ++i) {
        u8 c = kControls[i];
        t.rule[c] = printer ? ByteRule::Control : ByteRule::Remove;
        t.control[c] = i;
        t.visible[c] = false;
    }
    if (printer) {
        for (u8 i = 0; i < 8; ++i) {
            t.rule[kLatin[i]] = ByteRule::Byte;
            t.byte[kLatin[i]] = kCp850[i];
        }
    } else {
        // Condensed, expanded and normal mode characters read as blanks elsewhere.
        for (u8 c : {u8{0x0E}, u8{0x0F}, u8{0x12}}) {
            t.rule[c] = ByteRule::Byte;
            t.byte[c] = ' ';
            t.visible[c] = true;
        }
    }
    for (int b = 0; b < 256; ++b)
        t.plain[b] = t.rule[b] == ByteRule::Keep && t.visible[b] && b != kCR;
    return t;
}

const ByteTable& TableFor(const DeviceHandle& device) {
    static const ByteTable printer = MakeTable(true);
    static const ByteTable other = MakeTable(false);
    return (device.deviceClass & DEVICE_PRINTER) ? printer : other;
}

void NewLine(DeviceHandle& device) {
    ++device.line;
    device.column = 1;
    if (device.linesPerPage > 0 && device.line > device.linesPerPage) {
        ++device.page;
        device.line = 1;
    }
}

// Steps 2 and 3 in one pass over the text: each byte translated (or replaced by its
// control sequence, or removed) into `out`, and counted: CR LF starts a line, other visible
// bytes advance the column.
void ShapeAndCount(DeviceHandle& device, StrValue text, std::string& out) {
    const ByteTable& t = TableFor(device);
    u16 plain = 0;
    while (plain < text.length && t.plain[text.at(plain)]) ++plain;
    if (plain == text.length) {  // nothing to translate: the bytes as they are
        out.append(text.text, text.length);
        u32 column = device.column + static_cast<u32>(plain);
        device.column = static_cast<u16>(column < 0xffff ? column : 0xffff);
        return;
    }
    out.reserve(out.size() + text.length);
    for (u16 i = 0; i < text.length; ++i) {
        u8 b = text.at(i);
        switch (t.rule[b]) {
            case ByteRule::Keep:
                out.push_back(static_cast<char>(b));
                break;
            case ByteRule::Byte:
                out.push_back(static_cast<char>(t.byte[b]));
                break;
            case ByteRule::Control:
                out += device.controls[t.control[b]];
                break;
            case ByteRule::Remove:
                break;
        }
        if (b == kCR && i + 1 < text.length && text.at(i + 1) == kLF) {
            out.push_back(static_cast<char>(kLF));
            NewLine(device);
            ++i;
        } else if (t.visible[b] && device.column < 0xffff) {
            ++device.column;
        }
    }
}

StatusCode Fail(DeviceHandle& device, StatusCode code, StrValue detail) {
    if (device.status < 128) {
        StatusMessage(code, detail, false);
        RaiseStatus(1, EC_DEVICES, code);
        device.status = code;
    }
    return device.status;
}

StrValue NameOf(const DeviceHandle& device) {
    return StrMake(device.name.data(), static_cast<u32>(device.name.size()));
}

StatusCode EmitSerial(DeviceHandle& device, StrValue piece) {
    auto start = std::chrono::steady_clock::now();
    StatusCode status = SerialWriteHook.call_or(FEATUREREMOVED, device.slot, piece);
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    if (status != 0) return Fail(device, status, NameOf(device));
    if (took.count() > kSerialTimeoutMs) return Fail(device, DEVICETIMEOUT, NameOf(device));
    return 0;
}

StatusCode EmitPiece(DeviceHandle& device, StrValue piece) {
    StatusCode status = 0;
    switch (device.route) {
        case DeviceRoute::Serial:
            return EmitSerial(device, piece);
        case DeviceRoute::Spooler:
            status = SpoolerWriteHook.call_or(FEATUREREMOVED, piece);
            break;
        case DeviceRoute::Page:
            status = PagePrintWriteHook.call_or(FEATUREREMOVED, piece);
            break;
        case DeviceRoute::Pdf:
            return Fail(device, FEATUREREMOVED, StrLit("Pdf_DevPrint"));
        default:
            return device.status;
    }
    return status != 0 ? Fail(device, status, NameOf(device)) : 0;
}

// Steps 2 to 4 for a text that needs no split.
void WritePiece(DeviceHandle& device, StrValue text) {
    std::string shaped;
    bool buffered = device.route == DeviceRoute::File || device.route == DeviceRoute::Console;
    std::string& out = buffered ? device.file.pending : shaped;
    ShapeAndCount(device, text, out);
    if (buffered) {
        if (out.size() >= kDeviceFlushSize) DeviceFlush(device);
    } else if (!shaped.empty()) {
        DeviceEmit(device, shaped.data(), shaped.size());
    }
    if (device.width > 0 && device.column > device.width) {
        DeviceEmit(device, "\r\n", 2);
        NewLine(device);
    }
}

u16 FirstLineLength(StrValue text) {
    for (u16 i = 0; i + 1 < text.length; ++i) {
        if (text.at(i) == kCR && text.at(i + 1) == kLF) return i;
    }
    return text.length;
}

// Writes `count` copies of a short unit (CR LF or a blank).
void WriteRepeated(DeviceHandle& device, char first, char second, u32 count) {
    char block[2 * kGotoPiece];
    u32 unit = second != 0 ? 2 : 1;
    while (count > 0) {
        u32 n = count < kGotoPiece ? count : kGotoPiece;
        for (u32 i = 0; i < n; ++i) {
            block[i * unit] = first;
            if (unit == 2) block[i * 2 + 1] = second;
        }
        WritePiece(device, StrMake(block, n * unit));
        count -= n;
    }
}

}  // namespace

StatusCode DeviceEmit(DeviceHandle& device, const char* data, size_t length) {
    if (device.route == DeviceRoute::File || device.route == DeviceRoute::Console) {
        device.file.pending.append(data, length);
        if (device.file.pending.size() >= kDeviceFlushSize) DeviceFlush(device);
        return device.status;
    }
    for (size_t done = 0; done < length;) {
        u16 piece = static_cast<u16>(length - done < kHookPiece ? length - done : kHookPiece);
        EmitPiece(device, StrMake(data + done, piece));
        done += piece;
    }
    return device.status;
}

StatusCode DeviceWrite(DeviceHandle& device, StrValue text) {
    if (!text.defined()) return device.status;
    // Step 1: a first line that does not fit in the rest of the line is split at the width.
    while (device.width > 0 && device.column < device.width) {
        u16 first = FirstLineLength(text);
        if (device.column + first - 1u <= device.width) break;
        u16 cut = static_cast<u16>(device.width - device.column + 1);
        WritePiece(device, StrMid(text, 0, cut));
        text = StrMid(text, cut, text.length - cut);
    }
    WritePiece(device, text);
    DevicePublish(device);
    return device.status;
}

StatusCode DeviceGoto(DeviceHandle& device, u32 line, u16 column) {
    u32 wantLine = line == 0 ? 1 : line;
    u32 wantColumn = column == 0 ? 1 : column;
    // A column beyond the width lies on the next lines, a line beyond the page on next pages.
    if (device.width > 0 && wantColumn > device.width) {
        wantLine += (wantColumn - 1) / device.width;
        wantColumn = (wantColumn - 1) % device.width + 1;
    }
    u32 lines = 0;  // CR LF pairs to write
    u32 lp = device.linesPerPage;
    if (lp > 0) {
        u32 pages = (wantLine - 1) / lp;
        wantLine = (wantLine - 1) % lp + 1;
        if (pages == 0 && wantLine < device.line) pages = 1;  // above us: the next page
        if (pages > 0)
            lines = (lp - device.line + 1) + (pages - 1) * lp + (wantLine - 1);
        else
            lines = wantLine - device.line;
    } else if (wantLine > device.line) {
        lines = wantLine - device.line;
    }
    // Left of the position on the same line: a printer cannot go back, so the next line.
    if (lines == 0 && wantLine == device.line && wantColumn < device.column) {
        lines = 1;
    }
    if (lines > 0) WriteRepeated(device, '\r', '\n', lines);
    if (wantColumn > device.column) WriteRepeated(device, ' ', 0, wantColumn - device.column);
    DevicePublish(device);
    return device.status;
}

// The five words are neighbours in register 7 (_DEVHIG to _DEVPAG), written at once; one
// publish follows every write.
void DevicePublish(const DeviceHandle& device) {
    const i16 words[5] = {static_cast<i16>(device.linesPerPage), static_cast<i16>(device.width),
                          static_cast<i16>(device.line & 0xffff), static_cast<i16>(device.column),
                          static_cast<i16>(device.page & 0xffff)};
    static_assert(SV_DEVPAG == SV_DEVHIG + 4, "the device words are neighbours");
    if (RegisterInfo(REG_WORDS, 1) == 2 && RegisterInfo(REG_WORDS, 0) > SV_DEVPAG) {
        std::memcpy(RegisterGet(REG_WORDS, SV_DEVHIG), words, sizeof words);
        return;
    }
    for (u16 i = 0; i < 5; ++i) WordSet(static_cast<u16>(SV_DEVHIG + i), words[i]);
}
