// device_class.cpp - device texts: the device name, its class byte, its printer number and
// the actual target of printer ports, serial ports and spooled printers.
#include <cstring>

#include "core/registers.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/variables.h"
#include "output/device.h"
#include "output/device_backend.h"
#include "output/device_internal.h"

namespace {

constexpr u16 kSysCompatSpooler = 128;  // _SYSCOMPAT bit: names known to the spooler print raw

// The device name without its trailing characters of codes below 58 (digits, blanks and most
// punctuation): "LPT1" gives "LPT", "usb0" gives "usb".
StrValue BaseName(StrValue name) {
    u16 n = name.length;
    while (n > 0 && name.at(n - 1) < 58) --n;
    return StrMid(name, 0, n);
}

// "COM" followed by any one character and ":" (the mask "COM\:"), at the start of the name.
bool IsSerialName(StrValue name) {
    return name.length >= 5 && std::memcmp(name.text, "COM", 3) == 0 && name.at(4) == ':';
}

// The extension of the name's last part, without the dot; empty when there is none.
StrValue Extension(StrValue name) {
    u16 slash = StrFindLastAny(name, StrLit("\\/:"), Plain);
    u16 from = slash == kNotFound ? 0 : slash + 1;
    StrValue last = StrMid(name, from, name.length - from);
    u16 dot = StrFindLastChar(last, '.', Plain);
    if (dot == kNotFound) return StrLit("");
    return StrMid(last, dot + 1, kToEnd);
}

bool IsPdfName(StrValue name) {
    TempScope scope;
    StrValue upper = StrCase(name, true);
    return StrEquals(StrCase(Extension(name), true), StrLit("PDF")) ||
           StrEquals(upper, StrLit("PDF"));
}

bool FirstWordIsCon(StrValue name) {
    u16 blank = StrFindChar(name, ' ', Plain);
    StrValue first = blank == kNotFound ? name : StrMid(name, 0, blank);
    return StrEquals(first, StrLit("CON"));
}

// A name that can be followed by "$" to name a text variable.
bool IsVariableName(StrValue name) {
    if (name.length == 0) return false;
    for (u16 i = 0; i < name.length; ++i) {
        u8 c = name.at(i);
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
    }
    return true;
}

// Rules 1 to 5: the class of the name alone.
u8 NameClass(StrValue name) {
    if (name.length == 0 || FirstWordIsCon(name)) return DEVICE_CONSOLE;
    if (ListFindWord(StrLit("LPT,lp,usb"), BaseName(name), ',') != 0)
        return DEVICE_FILE | DEVICE_PORT | DEVICE_PRINTER;
    if (IsSerialName(name))
        return DevicePrintToFile() ? DEVICE_FILE | DEVICE_PRINTER : DEVICE_SERIAL | DEVICE_PRINTER;
    if (IsPdfName(name)) return DEVICE_PDF;
    return DEVICE_FILE;
}

}  // namespace

StrValue DeviceName(StrValue text) {
    TempScope scope;
    if (!text.defined()) return scope.Return(StrLit("CON"));
    u16 end = text.length;
    for (StrValue marker : {StrLit("/LP"), StrLit("/WD"), StrLit("/ST"), StrLit("/VW")}) {
        u16 at = StrFind(text, marker, Plain);
        if (at != kNotFound && at < end) end = at;
    }
    StrValue name = StrTrim(StrMid(text, 0, end), TrimBoth);
    return scope.Return(name.length == 0 ? StrLit("CON") : name);
}

u8 DeviceClass(StrValue name) {
    TempScope scope;
    if (!name.defined()) name = StrLit("");
    u8 cls = NameClass(name);
    if (WordTest(SV_SYSCOMPAT, kSysCompatSpooler) && (cls & (DEVICE_FILE | DEVICE_SERIAL)) == 1) {
        if (StrEquals(name, StrLit("WINPRN"))) {
            cls = 0;
        } else if (PrinterExistsHook.call_or(BADINPUTDATA, DeviceTarget(name, cls)) == 0) {
            cls = static_cast<u8>((cls & ~DEVICE_FILE) | DEVICE_SPOOLER);
        }
    }
    return static_cast<u8>(cls | DEVICE_ALWAYS);
}

u16 PrinterNumber(StrValue name) {
    if (!name.defined()) return 0;
    return ListFindWord(StrLit("LPT1,LPT2,LPT3,LPT4,LPT5,LPT6"), name, ',');
}

// Only a plain name is looked up, as a variable: a device text never becomes an expression.
StrValue DeviceTarget(StrValue name, u8 deviceClass) {
    TempScope scope;
    if (!name.defined()) return scope.Return(StrLit(""));
    bool redirectable = (deviceClass & (DEVICE_PORT | DEVICE_SERIAL | DEVICE_SPOOLER)) != 0 ||
                        WordTest(SV_SYSCOMPAT, kSysCompatSpooler);
    u16 colon = StrFindChar(name, ':', Plain);
    StrValue base = colon == kNotFound ? name : StrMid(name, 0, colon);
    if (!redirectable || !IsVariableName(base)) return scope.Return(StrCopy(name));
    StrValue variable = StrConcat(base, StrLit("$"));
    VarKind kind = VAR_NONE;
    if (FindVariable(variable, &kind) == kNotFound || kind != VAR_STRING)
        return scope.Return(StrCopy(name));
    StrValue value = StringVariable(variable);
    return scope.Return(value.length > 0 ? StrCopy(value) : StrCopy(name));
}

bool DevicePrintToFile() {
    TempScope scope;
    StrValue line = AreaGet(AREA_ENV, ENV_COMMANDLINE);
    if (!line.defined()) return false;
    StrValue mode = ParamValue(line, StrLit("MODE"));
    if (mode.length == 0) mode = ParamValue(line, StrLit("mode"));
    return ListFindWord(StrLit("ADMIN,PRNTOFILE"), mode, ',') == 2;
}
