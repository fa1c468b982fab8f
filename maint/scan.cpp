// scan.cpp - a scan arriving at a maintenance dialog: the codes read from the scanner's port,
// each checked by CHKSCAN and put into the field with the cursor; in a key field of the
// screen's table the code brings up the record of that key.
#include <string>
#include <vector>

#include "core/registers.h"
#include "core/reset.h"
#include "core/status_codes.h"
#include "core/strvalue.h"
#include "core/sysvars.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "formats/types.h"
#include "maint/documents.h"
#include "maint/mant_internal.h"
#include "platform/serial/serial.h"
#include "platform/winsys/window.h"
#include "screen/screen.h"
#include "screen/screenset.h"
#include "ui/window.h"

namespace {

constexpr u16 kReadPiece = 256;       // bytes taken from the port at a time
constexpr u16 kMostPerEvent = 1024;   // the port's input queue: a streaming device ends here
constexpr size_t kLongestCode = 255;  // characters of a code beyond this are dropped
constexpr char kCodeEnd = ' ';        // a character below it ends a code (CR, LF, ...)

struct ScanState {
    std::string pending;  // the part of a code read so far
    bool busy = false;    // a scan is being handled (a message box of it may be open)
};
ScanState gScan;

void ScanReset() {
    gScan = ScanState{};
}
const bool kScanReset = ResetEnrol("scanner input", ResetLayer::Maint, &ScanReset);

// The dialog takes a scan while it owns the scanner, is on top and takes input (no box of its
// own is open). Otherwise the bytes stay on the port and are polled again.
bool ReadyFor(u16 port) {
    ScreenInstance* inst = ScreenCurrentInstance();
    WinHandle window = SerialScannerWindow();
    return !gScan.busy && inst != nullptr && port == SerialScannerPort() && window != 0 &&
           inst->window == window && WinTop() == window && WsAcceptsInput(window);
}

// The codes completed by the bytes waiting on the port; an unfinished code is kept.
std::vector<std::string> TakeCodes(u16 port) {
    std::vector<std::string> codes;
    for (u16 taken = 0; taken < kMostPerEvent; taken = static_cast<u16>(taken + kReadPiece)) {
        std::string bytes = SerialRead(port, kReadPiece);
        if (bytes.empty()) break;
        for (char c : bytes) {
            if (static_cast<unsigned char>(c) >= kCodeEnd) {
                if (gScan.pending.size() < kLongestCode) gScan.pending += c;
            } else if (!gScan.pending.empty()) {
                codes.push_back(gScan.pending);
                gScan.pending.clear();
            }
        }
    }
    return codes;
}

// The field a scan goes to: the one with the cursor, else the first navigable one; 0 when that
// field takes no typing.
u16 TargetField() {
    ScreenInstance* inst = ScreenCurrentInstance();
    u16 n = inst->currentField != 0 ? inst->currentField : ScreenNextField(0, 1);
    if (n == 0 || n == kNotFound) return 0;
    ScreenField f = ScreenGetField(n);
    bool typed = f.status == 0 && f.editMode != EDITMODE_READONLY && f.editMode != EDITMODE_HIDDEN;
    return typed ? n : 0;
}

bool IsKeyField(const ScreenField& f, u16 table) {
    if (table == 0 || !DatIsOpen(table) || (f.flags & FIELD_FILE) == 0 || f.file != table)
        return false;
    KeyFieldList key = DictKeyFields(table, DatCurrentKey(table, -1));
    for (u16 i = 0; i < key.count; ++i)
        if (key.fields[i] == f.fileField) return true;
    return false;
}

// The current key's text of the record on screen with `value` in the key field `field`; the
// record itself is left as it was.  T
StrValue KeyWith(u16 table, u16 field, StrValue value) {
    TempScope scope;
    std::string record = WorkingRecord(table);
    StatusCode status = FieldPut(table, field, value);
    StrValue key =
        status == 0
            ? StrCopy(KeyText(table, DatCurrentKey(table, -1), RecordCopy(table, COPY_WORK)))
            : StrUndefined(status);
    PutWorkingRecord(table, record);
    return scope.Return(key);
}

// A code in a key field: the record of that key, or a new record holding it. A record with
// unsaved changes is left only after the same question as when the dialog is left.
StatusCode FindScanned(u16 table, const ScreenField& f, StrValue value) {
    if (!MantMayLeave()) return 0;
    TempScope scope;
    StrValue key = KeyWith(table, f.fileField, value);
    if (!key.defined()) return StrStatus(key);
    StatusCode result = DatFind(table, -1, key, 0);
    if (result >= USERCANCELED) return result;
    if (result != RESULT_FOUND) {
        DatMove(table, MOVE_NEW);
        StatusCode filled = KeyFill(table, DatCurrentKey(table, -1), key);
        if (filled != 0) return filled;
    }
    WordSet(SV_IER, static_cast<i16>(result));
    StatusCode shown = ScreenRefreshAll(VALUE_REFRESH);
    if (shown >= USERCANCELED) return shown;
    MantTellResult(result == RESULT_FOUND ? result : u16{RESULT_NOTFOUND});
    return 0;
}

// One code: CHKSCAN's value goes into the target field as if typed there.
StatusCode ApplyCode(const std::string& code) {
    TempScope scope;
    StrValue value = ScanCheckRun(StrMake(code.data(), static_cast<u32>(code.size())));
    if (!value.defined()) {
        StatusCode status = StrStatus(value);
        return status >= USERCANCELED ? status : StatusCode{0};
    }
    // An empty value: CHKSCAN refused the code, or did what it wanted itself (moved the table,
    // set fields); the screen shows the record as it is now.
    if (value.length == 0) return ScreenRefreshAll(VALUE_REFRESH);
    u16 n = TargetField();
    if (n == 0) return 0;
    ScreenField f = ScreenGetField(n);
    u16 table = MantScreenTable();
    if (IsKeyField(f, table)) return FindScanned(table, f, value);
    StrValue typed = StrMid(value, 0, f.editWidth);
    char type = f.type == 'P' ? 'A' : f.type;  // a password field stores its text as typed
    StatusCode status = ScreenPutValue(VALUE_UPDATE, n, StorageForm(type, typed, f.storageWidth));
    if (status == 0) FieldControlSelect(static_cast<u16>(ID_FIELD_FIRST + n - 1));
    return status;
}

}  // namespace

void ScanInputClear() {
    gScan.pending.clear();
}

StatusCode MantScan(u16 port) {
    if (!ReadyFor(port)) return 0;
    gScan.busy = true;
    StatusCode status = 0;
    for (const std::string& code : TakeCodes(port)) {
        status = ApplyCode(code);
        if (status >= USERCANCELED) break;
    }
    gScan.busy = false;
    return status;
}
