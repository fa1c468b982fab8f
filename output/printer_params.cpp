// printer_params.cpp - the printer parameter file "QXPRNP00.DAT": loaded whole on first use
// into string slot (9, 0), one record of twelve 8-byte fields per printer, record 0 built in.
#include "core/files.h"
#include "core/lines.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "output/device.h"

namespace {

constexpr u16 kPrinterSlot = 0;  // slot of string area group 9 that holds the file
constexpr u16 kHeaderSize = 160;
constexpr u16 kRecordSize = 96;
constexpr u16 kFieldSize = 8;
constexpr u16 kMaxPrinterFile = 4096;  // more than six records; the rest is not read

// Record 0: every byte 0 except the width (80) and the lines per page (72).
constexpr u8 kDefaultWidth = 80;
constexpr u8 kDefaultLines = 72;

// The file's bytes; loaded (from the application folders) when the slot is still empty, so a
// missing file is looked for again on the next use.
StrValue PrinterFile() {
    StrValue loaded = AreaGet(AREA_SYSTEM, kPrinterSlot);
    if (loaded.defined() && loaded.length > 0) return loaded;
    TempScope scope;
    StrValue found = FindInFolders(AreaGet(AREA_ENV, ENV_APPFOLDER), StrLit("QXPRNP00.DAT"));
    if (!found.defined() || found.length == 0) return StrLit("");
    u32 size = FileSizeOf(found);
    StrValue bytes =
        FileLoad(found, 0, static_cast<u16>(size < kMaxPrinterFile ? size : kMaxPrinterFile));
    if (!bytes.defined() || AreaSet(AREA_SYSTEM, kPrinterSlot, bytes) != 0) return StrLit("");
    return AreaGet(AREA_SYSTEM, kPrinterSlot);
}

// The 8 bytes of record 0's field.
StrValue DefaultField(u16 field, char* buffer) {
    for (u16 i = 0; i < kFieldSize; ++i) buffer[i] = 0;
    if (field == PRINTER_FIELD_WIDTH) buffer[0] = static_cast<char>(kDefaultWidth);
    if (field == PRINTER_FIELD_LINES) buffer[0] = static_cast<char>(kDefaultLines);
    return StrValue{buffer, kFieldSize};
}

}  // namespace

StrValue PrinterParameter(u16 field, u16 printer) {
    TempScope scope;
    if (field >= PRINTER_FIELDS) return scope.Return(StrLit(""));
    char fallback[kFieldSize];
    StrValue bytes = DefaultField(field, fallback);
    if (printer >= 1 && printer <= 6) {
        StrValue file = PrinterFile();
        u32 at = kHeaderSize + static_cast<u32>(kRecordSize) * (printer - 1u);
        if (at + kRecordSize <= file.length)
            bytes = StrValue{file.text + at + field * kFieldSize, kFieldSize};
    }
    u16 n = kFieldSize;
    while (n > 0 && bytes.at(n - 1) == 0) --n;
    return scope.Return(StrCopy(StrMid(bytes, 0, n)));
}
