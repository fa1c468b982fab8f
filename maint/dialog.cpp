// dialog.cpp - the maintenance dialog: its button row, the record commands of its buttons and
// keys, the confirmations before a delete and before unsaved changes are dropped, its help
// text and its finish handler.
#include <iterator>
#include <vector>

#include "core/messages.h"
#include "core/modparams.h"
#include "core/registers.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/sysvars.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/record_commands.h"
#include "maint/mant.h"
#include "maint/mant_internal.h"
#include "platform/serial/serial.h"
#include "screen/controls.h"
#include "screen/screen.h"
#include "screen/screenset.h"
#include "ui/geometry.h"
#include "ui/msgbox.h"
#include "ui/window.h"

namespace {

// The buttons in their order on the dialog, moves first: the field of catalogue message "0028"
// ("New,Top,Prev.,Next,Bottom,Search,Save,Delete") that is the caption, and the command.
struct MantButton {
    u16 caption;
    u16 command;
};
constexpr MantButton kButtons[] = {{2, CMD_TOP}, {3, CMD_PRV}, {4, CMD_NXT}, {5, CMD_BOT},
                                   {6, CMD_FND}, {1, CMD_NEW}, {7, CMD_SVE}, {8, CMD_DEL}};
constexpr u16 kButtonFrame = 4;  // cells a button takes beside its caption
constexpr u16 kOkArgument = 100;
constexpr u16 kResultNew = RESULT_NEW;

std::vector<u16> gScreensWithOpenSet;  // screens whose MantOpen applied an open set

void DialogReset() {
    gScreensWithOpenSet.clear();
}
const bool kDialogReset = ResetEnrol("maintenance dialogs", ResetLayer::Maint, &DialogReset);

}  // namespace

u16 MantScreenTable() {
    ScreenDefinition* def = ScreenCurrentDefinition();
    return def != nullptr && def->file != 0 ? def->file : DatCurrent();
}

void MantTellResult(StatusCode result) {
    if (result == 0 || result == kResultNew || result >= USERCANCELED) return;
    TempScope scope;
    StrValue text = ListField(MessageText(StrLit("0023")), ',', result);
    if (text.length > 0) WinMessageBox(text, StrLit(""), BOX_EXCLAMATION);
}

bool MantMayLeave() {
    u16 table = MantScreenTable();
    if (table == 0 || !DatIsOpen(table) || !RecordChanged(table)) return true;
    TempScope scope;
    return WinConfirm(MessageText(StrLit("0018"))) != 0;
}

namespace {

// After a command the cursor is back on the first field, as when the dialog opened (a click
// left the focus on the button).
void FocusFirstField() {
    ScreenInstance* inst = ScreenCurrentInstance();
    u16 first = ScreenNextField(0, 1);
    if (inst == nullptr || first == kNotFound || first == 0) return;
    inst->currentField = first;
    u16 id = static_cast<u16>(ID_FIELD_FIRST + first - 1);
    if (FieldControlFocus(id) == 0) FieldControlSelect(id);
}

// The text typed into the current field's control, when it has not reached the field yet (a
// button clicked straight after typing), is put into the field and so into the record.
StatusCode CommitCurrentField() {
    ScreenInstance* inst = ScreenCurrentInstance();
    if (inst == nullptr || inst->currentField == 0) return 0;
    u16 n = inst->currentField;
    TempScope scope;
    StrValue typed = FieldControlRead(inst->window, static_cast<u16>(ID_FIELD_FIRST + n - 1));
    if (!typed.defined()) {
        StatusCode status = StrStatus(typed);
        return status >= TYPEMISMATCH ? status : StatusCode{0};
    }
    if (StrEquals(typed, ScreenRawValue(n, BUFFER_CURRENT))) return 0;
    return ScreenPutValue(VALUE_UPDATE, n, typed);
}

// Search: the record of the key typed into the key's fields, or the next greater one.
StatusCode Search(u16 table) {
    TempScope scope;
    StrValue key = StrCopy(StrTrim(
        KeyText(table, DatCurrentKey(table, -1), RecordCopy(table, COPY_WORK)), TrimTrailing));
    StatusCode result = DatFind(table, -1, key, FIND_NEAR);
    if (result < USERCANCELED) WordSet(SV_IER, static_cast<i16>(result));
    return result;
}

StatusCode RecordCommand(u16 position) {
    u16 table = MantScreenTable();
    u16 code = ActionCodeOf(position);
    if (table == 0 || code == kNotFound || code == kNoActionCode) return 0;
    StatusCode committed = CommitCurrentField();
    if (committed != 0) return committed;
    if (position == CMD_DEL) {
        if (DatLastResult(table) > RESULT_NOTFOUND) {
            MantTellResult(5);  // no record read: nothing to delete
            return 0;
        }
        TempScope scope;
        if (!WinConfirm(MessageText(StrLit("0025")))) return 0;
    }
    StatusCode result = position == CMD_FND ? Search(table) : MantAction(table, code);
    if (result >= USERCANCELED) return result;
    StatusCode shown = ScreenRefreshAll(VALUE_REFRESH);
    MantTellResult(result);
    FocusFirstField();
    return shown >= USERCANCELED ? shown : StatusCode{0};
}

// A screen with a HELP$ topic has help of its own.
bool HasHelpTopic() {
    TempScope scope;
    return StrTrim(ScreenParamByName(StrLit("HELP$")), TrimBoth).length > 0;
}

bool IsRecordCommand(u16 argument) {
    return argument >= 1 && argument <= CMD_COUNT;
}

}  // namespace

// The keys of the buttons, named by their captions, in few enough words for a box that fits
// the screen; the sentences around them are catalogue messages too, so the whole help is in
// the run's language: "0102" what Ok and Esc do, "0103" what F2 does, "0104" what a scan does.
// F9 inserts the record shown as a new one (INS), which no button does: it is named by the
// word "Insert" of message 0026, not by the "New" button that clears the fields. F2 gives a
// field the value SET$ restored; a screen without SET$ has none to give back, so its help
// leaves F2 out.
StrValue MantDialogHelp() {
    TempScope scope;
    StrValue captions = MessageText(StrLit("0028"));
    auto caption = [&](u16 n) {
        return StrCString(StrTrim(ListField(captions, ',', n), TrimBoth));
    };
    auto message = [](const char* code) {
        return StrCString(StrTrim(MessageText(StrFromC(code)), TrimBoth));
    };
    const char* insert =
        StrCString(StrTrim(ListField(MessageText(StrLit("0026")), ',', 2), TrimBoth));
    bool restores = StrTrim(ScreenParam(PARM_SET, 1), TrimBoth).length > 0;
    StrValue text =
        StrFormat(800, "PgUp/PgDn: %s/%s, F6: %s, F8: %s, F9: %s%s%s.\r\n%s", caption(3),
                  caption(4), caption(6), caption(8), insert, restores ? ", F2: " : "",
                  restores ? message("0103") : "", message("0102"));
    ScreenInstance* inst = ScreenCurrentInstance();
    if (inst != nullptr && inst->window != 0 && SerialScannerWindow() == inst->window)
        text = StrJoin(text, StrLit("\r\n"), StrFromC(message("0104")));
    return scope.Return(text);
}

namespace {

constexpr u16 kButtonGap = 1;     // cells between two buttons of a row
constexpr u16 kOkFromRight = 14;  // the "Ok" button stands at this column counted from the right

struct ButtonPlace {
    u16 row = 0, column = 0, width = 0;  // row 0 is the "Ok" button's, counted upwards
};

// Flows buttons [0, count) from left to right, a cell apart, into rows `columns` wide; the row
// (counted downwards) and column of each go into places when given. The rows they take.
u16 Flow(const std::vector<u16>& widths, size_t count, u16 columns,
         std::vector<ButtonPlace>* places) {
    u16 row = 0, column = 0;
    for (size_t i = 0; i < count; ++i) {
        if (column > 0 && column + kButtonGap + widths[i] > columns) {
            ++row;
            column = 0;
        } else if (column > 0) {
            column = static_cast<u16>(column + kButtonGap);
        }
        if (places != nullptr) (*places)[i] = ButtonPlace{row, column, widths[i]};
        column = static_cast<u16>(column + widths[i]);
    }
    return count == 0 ? 0 : static_cast<u16>(row + 1);
}

// The buttons keep their order, each as wide as its caption and a cell apart, in as few rows
// as can be: the last few go beside the "Ok" button when they fit left of it, the others flow
// in rows as wide as the dialog above it.
std::vector<ButtonPlace> PlaceButtons(StrValue captions, u16 columns) {
    size_t n = std::size(kButtons);
    std::vector<u16> widths(n);
    for (size_t i = 0; i < n; ++i) {
        TempScope scope;
        widths[i] = static_cast<u16>(
            StrTrim(ListField(captions, ',', kButtons[i].caption), TrimBoth).length + kButtonFrame);
    }
    // The "Ok" button's first cell, counted from 0 as columns are.
    u16 okCell = static_cast<u16>(columns > kOkFromRight ? columns - kOkFromRight - 1 : 0);
    size_t besideOk = 0;
    u16 rows = Flow(widths, n, columns, nullptr);
    for (size_t k = 1, used = 0; k <= n; ++k) {
        used += widths[n - k] + (k > 1 ? kButtonGap : 0);
        if (used + kButtonGap > okCell) break;  // and a cell before the "Ok" button
        u16 above = Flow(widths, n - k, columns, nullptr);
        if (above <= rows) rows = above, besideOk = k;
    }
    std::vector<ButtonPlace> places(n);
    Flow(widths, n - besideOk, columns, &places);
    for (size_t i = 0; i < n - besideOk; ++i)
        places[i].row = static_cast<u16>(rows - places[i].row);
    u16 column = 0;
    for (size_t i = n - besideOk; i < n; ++i) {
        places[i] = ButtonPlace{0, column, widths[i]};
        column = static_cast<u16>(column + widths[i] + kButtonGap);
    }
    return places;
}

}  // namespace

StatusCode MantButtonRow() {
    TempScope scope;
    WinHandle window = WinTop();
    if (window == 0) return 0;
    StrValue captions = MessageText(StrLit("0028"));
    std::vector<ButtonPlace> places = PlaceButtons(captions, static_cast<u16>(LayoutGet().columns));
    WsSize cell = CharCell();
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const ButtonPlace& place = places[i];
        i16 x = GridX(static_cast<i16>(place.column + 1));  // grid columns count from 1
        i16 y = static_cast<i16>(GridYBottom(static_cast<i16>(place.row)) - cell.height / 2);
        StrValue caption = StrTrim(ListField(captions, ',', kButtons[i].caption), TrimBoth);
        u16 id = static_cast<u16>(kMantButtonBase + kButtons[i].command);
        if (ButtonCreate(window, x, y, static_cast<i16>(place.width * cell.width),
                         static_cast<i16>(cell.height), caption, id) == 0)
            return WINDOWSCONTROLERROR;
    }
    return 0;
}

StatusCode MantDialogAction(u16 event) {
    u16 kind = EventKind(event);
    u16 argument = EventArgument(event);
    if (kind == EVENT_BUTTON && IsRecordCommand(argument)) return RecordCommand(argument);
    if (kind == EVENT_SERIAL_POLL) return MantScan(argument);
    if (kind == EVENT_BUTTON && argument == kOkArgument) {
        StatusCode committed = CommitCurrentField();
        if (committed != 0) return committed;
        u16 table = MantScreenTable();
        if (table != 0 && DatIsOpen(table) && RecordChanged(table)) {
            StatusCode result = MantAction(table, ActionCodeOf(CMD_SVE));
            if (result != 0) {
                MantTellResult(result);
                return result >= USERCANCELED ? result : StatusCode{0};
            }
        }
        return ScreenActionWinDefault(event);
    }
    if ((kind == EVENT_ESCAPE || kind == EVENT_CLOSE_REQUEST) && CommitCurrentField() == 0 &&
        !MantMayLeave())
        return 0;
    if (kind == EVENT_HELP && !HasHelpTopic()) {
        TempScope scope;
        WinMessageBox(MantDialogHelp(), MessageText(StrLit("0070")), BOX_INFO);
        return 0;
    }
    return ScreenActionWinDefault(event);
}

void MantNoteOpenSet() {
    gScreensWithOpenSet.push_back(ScreenCurrentNumber());
}

void MantGiveBackOpenSet() {
    u16 screen = ScreenCurrentNumber();
    for (size_t i = gScreensWithOpenSet.size(); i-- > 0;) {
        if (gScreensWithOpenSet[i] != screen) continue;
        gScreensWithOpenSet.erase(gScreensWithOpenSet.begin() + static_cast<long>(i));
        DatOpenSet(StrLit("RESTORE"));  // the tables go back as they were before the dialog
        return;
    }
}

StatusCode MantDialogFinish(u16 eventKind) {
    MantGiveBackOpenSet();
    return eventKind == EVENT_CLOSE_REQUEST ? RESULT_LET_CLOSE : RESULT_FINISHED;
}
