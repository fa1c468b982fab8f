// screen_internal.h - what the files of screen/ share: parameter numbers, the spans of values
// in a definition's parameter text, the value buffers of an instance, and the refusal notice.
#pragma once
#include "core/modparams.h"
#include "core/registers.h"
#include "core/status_codes.h"
#include "core/sysvars.h"
#include "core/types.h"
#include "screen/screen.h"
#include "ui/events.h"

// Owner class of the screens' memory blocks (definitions and value blocks).
inline constexpr u16 kScreenBlockOwner = 13;

// Module parameter numbers of the screen parameters (besides those of core/modparams.h).
enum : u16 {
    PARM_MAX_IDS_ATTR = 8,
    PARM_SCREENSIZE = 11,
    PARM_EDIT = 14,
    PARM_NOEDIT = 15,
    PARM_HELP = 19,
    PARM_HIDDEN = 21,
    PARM_UNICNDX = 23,
    PARM_AUTONDX = 24,
    PARM_KEYMAP = 25,
    PARM_BOUNDS = 42,
    PARM_BEGINFLD = 47,
    PARM_FD = 51,
    PARM_ALARM = 52,
    PARM_ASSIGN = 53,
    PARM_FILEDEF = 55,
    PARM_PERFORM = 56,
    PARM_UPDFIELDS = 57,
    PARM_WIDTHS = 58,
    PARM_CLEAR = 61,
    PARM_ON_CANCEL = 63,
    PARM_IK1 = 65,
    PARM_ACBOUND = 93,
    PARM_INDEX = 94,
    PARM_WINNAME = 102,
};

inline constexpr u16 kCompatNoVariableType = 1024;  // _COMPAT bit: type V stays V

// _LASTKEY classes after which a focus change commits the text first.
bool IsNavigationKey(i16 keyClass);
// _LASTKEY classes that end a form as accepted: Enter, Tab, Down, Page Down, Ctrl+End.
bool IsAcceptingKey(i16 keyClass);

// --- spans in a parameter text ---
// The value of parameter `name` (unquoted when enclosed in quotes).
ParamSpan ParamSpanByName(StrValue params, StrValue name);
// The value of parameter number `n`, by its name (and its bare name under a prefix).
ParamSpan ParamSpanOf(StrValue params, u16 n);
// Entry `entry` (1-based, comma) of the value at `span`; absent when there is none.
ParamSpan EntrySpan(StrValue params, ParamSpan span, u16 entry);
StrValue SpanText(StrValue params, ParamSpan span);  // V; empty when absent
inline bool SpanPresent(ParamSpan span) {
    return span.offset != kNotFound;
}
// The text of a definition's span.
inline StrValue DefText(const ScreenDefinition& def, ParamSpan span) {
    return SpanText(def.params, span);
}

// The unquoted value of parameter n in a definition's text (V; empty when absent).
StrValue ScreenParamOf(const ScreenDefinition& def, u16 n);
// An integer parameter of a definition, evaluated; `absent` when it is not there.
i16 ScreenIntParamOf(const ScreenDefinition& def, u16 n, i16 absent);

// SCREENSIZE$ of a parameter text applied to the override layout: columns and rows (the
// defaults when absent), then margins and spacing.
void ScreenApplySize(StrValue params, i16 defaultColumns, i16 defaultRows);

// --- registry steps used by the builders ---
StatusCode ScreenRegisterDefinition(const ScreenDefinition& def);  // newest, current
void ScreenUseDefinition(u16 n);                                   // makes n current
// After a failed load: drops the current definition when no instance uses it, and makes the
// current instance's definition current again.
void ScreenDiscardUnused();

// --- the variable layer ---
StatusCode ScreenAssignVariable(StrValue name, StrValue text);
// What the first token of an Accept target is.
struct AcceptTarget {
    StatusCode status = 0;       // a token error, or 163 for an empty target
    bool plainVariable = false;  // a variable name and nothing else
    bool hasOperator = false;    // a comparison: the target of a condition
    bool isText = false;         // a text variable, literal or field
};
AcceptTarget ScreenTargetOf(StrValue target);
// The type and width of a type V field from "_V<n>$"; false when that variable is absent.
bool ScreenVariableType(u16 n, char* type, u16* width);

// --- value buffers of an instance ---
char* BufferOf(const ScreenInstance& inst, const ScreenDefinition& def, u16 which);
enum : u16 { BUF_CURRENT = 0, BUF_PREVIOUS = 1, BUF_RECORD_A = 2, BUF_RECORD_B = 3 };

// The field record n of the current definition, null when n is not a field.
ScreenField* CurrentField(u16 n);
// The status of a field number that is no field: 124 in quiet loads, else 168.
StatusCode BadFieldStatus();

// --- refusals ---
// Dispatches event 30 (show the refusal of a leave-field check) once per outer event.
void DispatchRefusal();
// Shows status 126 with its message; notes that the refusal was shown.
void ShowRefusal();
// The count of refusals shown so far (to tell whether an event showed one).
u32 RefusalsShown();

// The default actions of a screen (field navigation, restore, form complete); 163 for other
// events.
StatusCode ScreenDefaultActions(EventCode event);

// --- finishing ---
StatusCode ScreenFinish(u16 eventKind);
// Recomputes the dependent fields of field n after its value changed.
StatusCode ScreenDependents(u16 mode, u16 n);
// Commits the text of control `id` to its field (controls 2000..2999, not after Escape).
StatusCode CommitControl(WinHandle control);

// The registry's reset (definitions and instances forgotten, blocks not freed: the block
// table is reset with the core).
void ScreenRegistryReset();
