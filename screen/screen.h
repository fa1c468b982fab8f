// screen.h - screens: the ScreenDefinition, ScreenField and ScreenInstance records (registers
// 4 and 5), screens loaded from screen files or built by Accept, field values with their side
// effects, navigation, and the dispatch of window events to the current screen.
#pragma once
#include "core/hooks.h"
#include "core/types.h"
#include "platform/winsys/types.h"

using EventCode = u16;  // low byte the event kind, high byte an argument (as ui/events.h)

// --- records ---

// Where a value lies in a definition's parameter text; offset kNotFound when absent.
struct ParamSpan {
    u16 offset = kNotFound;
    u16 length = 0;
};

// Field flag bits, computed when the definition is built.
enum : u16 {
    FIELD_NOCLEAR = 0x001,     // its CLEAR$ entry is 0 or empty
    FIELD_FILE = 0x002,        // bound to a data file
    FIELD_ASSIGN = 0x004,      // has an ASSIGN$ expression
    FIELD_SCREENFILE = 0x010,  // its file is the screen's file
    FIELD_PERFORM = 0x020,     // has a perform entry
    FIELD_UPDATE = 0x040,      // has an update list
    FIELD_POPUP = 0x100,       // its WINDOWS$ entry names a pop-up window
    FIELD_NAVIGABLE = 0x200,   // takes the cursor
    FIELD_ALARM = 0x400,       // has an ALARM$ entry
};
// Edit modes: 0 read-only, 81 hidden (no control), any other value editable (its place in
// the navigation order).
enum : u16 { EDITMODE_READONLY = 0, EDITMODE_HIDDEN = 81 };

struct ScreenField {
    StatusCode status = 0;  // non-zero: the field is unusable (an unresolved reference)
    u16 row = 0, column = 0;
    u16 storageWidth = 0, editWidth = 0, displayWidth = 0;
    u16 editMode = 0;
    u8 file = 0;
    u16 fileField = 0;
    u16 flags = 0;
    ParamSpan name, assign, alarm, perform, update, window;
    u16 valueOffset = 0;
    char type = 0;
    WinHandle control = 0;
};

struct ScreenDefinition {
    u16 useCount = 0;
    u16 fieldCount = 0;
    u16 boundsFirst = 0, boundsLast = 0;  // the wrap range, 0 when absent
    u16 firstField = 0;                   // max(0, BEGINFLD% - 1)
    u16 valueLength = 0;                  // the sum of the storage widths
    u8 file = 0;
    u8 indexOptions = 0;  // 1 UNICNDX%, 2 AUTONDX%
    u8 loadFlags = 0;     // low byte of _SCRSTAT at load time
    u8 keyMap = 0;        // KEYMAP%, _KEYMAP while the screen is current
    u8 setWinFlags = 0;   // given to ScreenSetWin
    char* block = nullptr;
    StrValue name;    // the key under which the definition is shared
    StrValue params;  // the parameter text, a complete FD$ first
    ScreenField* fields = nullptr;
    ParamSpan set, indexKey, relOption;  // SET$, IK$(1) (its first entry), RELOPT%
    u16 attrCapacity = 0;                // MAX_IDS_ATTR%
    u16* attrIds = nullptr;
    i16* attrValues = nullptr;
};

// The action handler gets every event of the screen; the finish handler the kind of the
// event that confirmed, cancelled or closed it.
using ScreenActionHandler = StatusCode (*)(EventCode event);
using ScreenFinishHandler = StatusCode (*)(u16 eventKind);

struct ScreenInstance {
    u16 definition = 0;
    u8 file = 0;
    u16 cellHeight = 0, cellWidth = 0;
    u16 currentField = 0;
    u16 indexNumber = 1;
    WinHandle window = 0;
    ScreenActionHandler action = nullptr;
    ScreenFinishHandler finish = nullptr;
    char* values = nullptr;  // current, previous, file record A, file record B
    u16 recordLength = 0;
    bool finished = false;  // confirmed or cancelled: its window is closing
    // The status of ON_CONFIRM$ as the screen ran it for the Ok being finished, for its
    // finish handler (which then need not run it again).
    StatusCode confirmStatus = 0;
    // Closed by its module after its window has gone (an Accept reads its values then), not
    // together with the window.
    bool outlivesWindow = false;
};

// --- events and results ---
enum : u16 {
    EVENT_NEXT = 1,
    EVENT_PREVIOUS = 2,
    EVENT_MENU_CLOSE = 17,
    EVENT_HELP = 19,
    EVENT_RESTORE = 20,
    EVENT_ESCAPE = 21,
    EVENT_COMPLETE = 22,
    EVENT_SERIAL_POLL = 23,
    EVENT_CAPTURED = 24,
    EVENT_BUTTON = 25,
    EVENT_CLOSE_REQUEST = 28,
    EVENT_CLOSE = 29,
    EVENT_REFUSED = 30,
    EVENT_DOWN = 31,
    EVENT_UP = 32,
    EVENT_FIELD_ENTERED = 38,
    EVENT_FOCUS = 91,
    EVENT_FOCUS_LOST = 92,
    EVENT_COMBO_SELECTED = 94,
    EVENT_FIRST_FOCUS = 95,
    EVENT_OK = 0x6419,  // the "Ok" button
};
inline u16 EventKind(EventCode event) {
    return event & 0xff;
}
inline u16 EventArgument(EventCode event) {
    return event >> 8;
}
enum : StatusCode {
    RESULT_CLOSE_BIT = 8,       // an event result below 128 with this bit closes the window
    RESULT_LET_CLOSE = 4,       // a close request that may go ahead
    RESULT_FINISHED = 24,       // Ok or Escape without a handler: close the window
    RESULT_FORM_COMPLETE = 64,  // the last field was left: the form is complete
    RESULT_WRAPPED = 16,        // navigation wrapped inside the bounds range
    RESULT_NOT_HANDLED = 163,   // an event without a default action
    SCRSTAT_WRAPPED = 16,       // _SCRSTAT bit: navigation wrapped
    SCRSTAT_REFRESHING = 64,    // _SCRSTAT bit: dependent fields refreshed by a page key
    SCRSTAT_QUIET = 2,          // load flag: missing files and bad field numbers not reported
    SCRSTAT_BIND_BY_NAME = 4,   // load flag: unbound fields found by name in the screen file
};

// --- registry ---
u16 ScreenCount();                            // open instances
u16 ScreenDefinitionCount();                  // registered definitions
u16 ScreenCurrentNumber();                    // the current instance, kNotFound when none
ScreenDefinition* ScreenDefinitionAt(u16 n);  // null when absent
ScreenInstance* ScreenInstanceAt(u16 n);      // null when absent
ScreenDefinition* ScreenCurrentDefinition();  // null when there is no current screen
ScreenInstance* ScreenCurrentInstance();      // null when there is no current screen

// --- loading, building, selecting, closing ---
// Opens screen `number` of the files fileName.PAN / fileName.PPN in the TopWindow and makes
// it the current screen. An empty screen name shares it as "fileName,number".
StatusCode ScreenLoad(StrValue fileName, StrValue screenName, u16 number, i16 defaultColumns,
                      i16 defaultRows, u16 file, StrValue pendingText);
// Completes `partial` (field count, load flags, file, parameter text) with `fields` and
// registers it as the current definition.
StatusCode ScreenBuild(const ScreenDefinition& partial, const ScreenField* fields,
                       StrValue screenName);
u16 ScreenFindDefinition(StrValue screenName);  // newest of that name, kNotFound when none
StatusCode ScreenNewInstance();
u16 ScreenSelect(i16 number);        // -1: the current number (0 when none)
StatusCode ScreenClose(i16 number);  // -1: the current one; 177 when there is none
// Closes the screens a window shows, newest first, as the window is destroyed (all but one
// that outlives its window).
void ScreenCloseWithWindow(WinHandle window);

// --- fields and values ---
ScreenField ScreenGetField(u16 n);  // status 168 (124 in quiet loads) when n is no field
u16 ScreenFieldByName(StrValue name);
StrValue ScreenFieldList(StrValue names);  // T: the field numbers of a comma list of names
StrValue ScreenFieldName(u16 n);           // V: its variable name
enum : u16 { BUFFER_CURRENT = 0, BUFFER_PREVIOUS = 1 };
StrValue ScreenRawValue(u16 n, u16 buffer);  // V
// Value modes.
enum : u16 {
    VALUE_RAW = 0x000,
    VALUE_KEEP_TEXT = 0x001,   // store the text unchanged (with FIELD_NOCLEAR)
    VALUE_FILE = 0x002,        // read from the field's file when it is the current one
    VALUE_ASSIGN = 0x004,      // recompute from ASSIGN$
    VALUE_TO_FILE = 0x010,     // write into the screen file's record
    VALUE_PERFORM = 0x020,     // run the perform entry
    VALUE_DEPENDENTS = 0x040,  // refresh the update list
    VALUE_FORCE = 0x080,       // store even when unchanged
    VALUE_PREVIOUS = 0x200,    // read the previous value
    VALUE_UPDATE = 0x076,      // the full update of a committed value
    VALUE_REFRESH = 0x006,     // file values and ASSIGN$
};
StrValue ScreenGetValue(u16 mode, u16 n);  // T
StatusCode ScreenPutValue(u16 mode, u16 n, StrValue text);
// Refreshes every field with `mode` (ScreenGetValue then ScreenPutValue); first failure.
StatusCode ScreenRefreshAll(u16 mode);
// The handler of variables whose names begin with "_" (HookTable entry 0).
StatusCode ScreenFieldVariable(StrValue name, u16 mode, StrValue value);

// --- navigation and checks ---
u16 ScreenNextField(u16 from, i16 direction);  // kNotFound at the end outside the bounds
StatusCode ScreenGoField(u16 n);
StatusCode ScreenCheck(u16 parameter, u16 n);  // 0, 126 with its message, or an error

// --- events ---
void ScreenActionSet(ScreenActionHandler action, ScreenFinishHandler finish);
StatusCode ScreenDispatch(EventCode event);
StatusCode ScreenEvent(WinHandle window, EventCode event);
// The default window action: the action handler of Accept and similar windows.
StatusCode ScreenActionWinDefault(EventCode event);

// --- parameters ---
StrValue ScreenParam(u16 parameter, u16 entry);          // T; entry 0: the whole value
StrValue ScreenParamExpanded(u16 parameter, u16 entry);  // T; after SubstituteExpressions
StrValue ScreenParamByName(StrValue name);               // T; empty when absent
StrValue ScreenIndexKey(u16 n);                          // T; IK$(n) entries evaluated

// --- saved values ---
enum : u16 { BACK_STORE = 0, BACK_RESTORE = 1 };
StatusCode ScreenBack(StrValue text, u16 mode);
// Buffer selectors (bits 0x78) and actions (bits 0x07) of ScreenBufferOp.
enum : u16 {
    BUFSEL_CURRENT = 8,
    BUFSEL_PREVIOUS = 16,
    BUFSEL_RECORD_A = 24,
    BUFSEL_RECORD_B = 32,
    BUFSEL_RECORDS = 64,
    BUFOP_MARK = 0,
    BUFOP_DROP = 1,
    BUFOP_PUSH = 2,
    BUFOP_POP = 3,
    BUFOP_FROM_FILE = 4,
    BUFOP_TO_FILE = 5,
    BUFOP_FROM_VALUES = 6,
    BUFOP_NONE = 7,
};
StatusCode ScreenBufferOp(u16 operation);

// --- start-up ---
// Registers the screen-field provider (HookTable entry 0) and the window manager's screen
// hooks. Call at start-up, after the core reset.
void ScreenRegister();

// --- upward calls, set by the layers above ---
// The title text of a "<?>" title line (the menus' TitleText); without it the text itself.
inline Hook<StrValue(StrValue title)> ScreenTitleHook{"screen title text"};
// F1 on a screen: the help handler given the screen and FieldHelpPosition.
inline Hook<StatusCode(u16 screen, u32 position)> ScreenHelpHook{"screen help handler", HOOK_HELP};
// F1 without a help handler: the help topic "HELP$,field".
inline Hook<StatusCode(StrValue topic)> HelpTopicHook{"help topic"};

// Finish handlers of dialogs, chosen by ACCEPT_PRC% or by the parameter that is set
// (PARM_FILE$ 4, DOCNAME$ 5, PRCNAME$ 6, STEPS$ 7). An AcceptRun handler finds the accepted
// values and conditions in area group 9 slots 7 and 1.
inline constexpr u16 HOOK_PARM_FILE = 4, HOOK_PRCNAME = 6, HOOK_STEPS = 7;
inline Hook<StatusCode(u16 eventKind)> ParmFileFinishHook{"PARM_FILE$ finish handler",
                                                          HOOK_PARM_FILE};
inline Hook<StatusCode(u16 eventKind)> OrderFinishHook{"order finish handler", HOOK_ORDER_SCREENS};
inline Hook<StatusCode(u16 eventKind)> ProcedureFinishHook{"PRCNAME$ finish handler", HOOK_PRCNAME};
inline Hook<StatusCode(u16 eventKind)> StepsFinishHook{"STEPS$ finish handler", HOOK_STEPS};
// The finish handler registered in a HookTable entry; null when the entry holds none or is
// not a finish-handler entry.
ScreenFinishHandler FinishHandlerAt(i16 entry);
