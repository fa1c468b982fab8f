// sortexec.cpp - sorted lists (SORT$) and procedures and expression files (EXEC$).
#include "builtins/library.h"
#include "core/registers.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/evaluate.h"
#include "expr/providers.h"
#include "expr/sortlist.h"
#include "expr/variables.h"
#include "proc/procedure.h"

namespace {

// Sorts texts, keeps sorted lists that a program holds as handle texts, and runs procedures or
// expression files. FnSort looks at argument 1 to choose a command, checks the argument count
// against it and only then fetches the rest. Commands on an existing list go through
// SortWithHandle, which rebuilds the list from its handle; creating, adding and moving answer with
// a handle. FnExecute evaluates an expression file directly but reaches procedures through
// ProcedureRunnerHook, restoring the results area afterwards.
enum SortCommand : u16 { SORT_LIST = 0, SORT_NEW, SORT_ADD, SORT_MOVE, SORT_GET, SORT_KILL };

// The order of names must follow SortCommand: "NEW" at index 0 gives 1, which is SORT_NEW. Text
// that matches no name is itself the list to sort, hence SORT_LIST.
u16 SortCommandOf(StrValue text) {
    const char* names[] = {"NEW", "ADD", "MOVE", "GET", "KILL"};
    for (u16 i = 0; i < 5; ++i)
        if (StrEquals(text, StrFromC(names[i]))) return static_cast<u16>(i + 1);
    return SORT_LIST;
}

// The count includes argument 1, so NEW with 2 needs a width and leaves key width and flags
// optional.
bool CountFits(u16 command, u16 count) {
    switch (command) {
        case SORT_LIST:
            return count >= 1 && count <= 2;
        case SORT_NEW:
            return count >= 2 && count <= 4;
        case SORT_ADD:
        case SORT_MOVE:
            return count == 3;
        default:
            return count == 2;
    }
}

// Nothing is pushed here: a defined handle is taken to be on the TempStrStack already.
StatusCode PushHandle(const SortList& list) {
    StrValue handle = SortListHandle(list);
    return handle.defined() ? 0 : StrStatus(handle);
}

StatusCode SortWithHandle(BuiltinCall& c, u16 command) {
    StrValue handle, third;
    if (command == SORT_ADD || command == SORT_MOVE) FETCH(StringArgument(c, 3, {"", 0}, &third));
    FETCH(StringArgument(c, 2, {"", 0}, &handle));
    SortList list;
    if (!SortListFromHandle(handle, &list)) return BuiltinFailure(SINTAXERROR, StrLit("SORT$"));
    switch (command) {
        case SORT_ADD: {
            StatusCode s = SortListAdd(&list, third);
            if (s >= TYPEMISMATCH) return s;
            return PushHandle(list);
        }
        case SORT_MOVE: {
            StatusCode s = SortListMove(&list, SortListCommand(third));
            if (s >= TYPEMISMATCH) return s;  // not a live list
            // The handle is pushed even when the move ran past the end, so IER is how the program
            // learns of it: 2 past the end, otherwise 0.
            WordSet(SV_IER, static_cast<i16>(s == kSortPastEnd ? 2 : 0));
            return PushHandle(list);
        }
        case SORT_GET:
            return TempPush(SortListGet(list));
        default: {
            StatusCode s = SortListFree(&list);
            if (s >= TYPEMISMATCH) return s;
            return TempPush(StrValue{"", 0});
        }
    }
}

// The dot must have something after it: "a.x" has its dot at 1 and 2 < 3 holds, while "a." fails.
bool HasExtension(StrValue name) {
    u16 dot = StrFindLastChar(name, '.', Plain);
    return dot != kNotFound && dot + 1u < name.length;
}

}  // namespace

StatusCode FnSort(BuiltinCall& c) {
    if (c.count == 0) return SINTAXERROR;
    StrValue first;
    AnyValue peek;  // the command decides how the other arguments are read
    FETCH(AnyArgument(c, 1, {"", 0}, &peek));
    if (peek.kind != KIND_STRING) return TYPEMISMATCH;
    u16 command = SortCommandOf(peek.text);
    if (!CountFits(command, c.count)) return SINTAXERROR;
    if (command == SORT_LIST) {
        i32 flags = 0;
        FETCH(IntegerArgument(c, 2, 0, &flags));
        FETCH(StringArgument(c, 1, {"", 0}, &first));
        StrValue sorted = SortText(first, static_cast<u16>(flags));
        return sorted.defined() ? 0 : StrStatus(sorted);
    }
    if (command != SORT_NEW) return SortWithHandle(c, command);
    i32 flags = 0, keyWidth = 0, width = 0;
    FETCH(IntegerArgument(c, 4, 0, &flags));
    FETCH(IntegerArgument(c, 3, 0, &keyWidth));
    FETCH(IntegerArgument(c, 2, 0, &width));
    // This must come before the casts to u16, where a width of -1 would turn into 65535.
    if (width < 0 || width > kMaxTextLength || keyWidth < 0 || keyWidth > kMaxTextLength)
        return BADINPUTDATA;
    SortList list;
    StatusCode s = SortListNew(static_cast<u16>(width), static_cast<u16>(keyWidth),
                               static_cast<u16>(flags), &list);
    if (s != 0) return s;
    return PushHandle(list);
}

StatusCode FnExecute(BuiltinCall& c) {
    FETCH(ArgumentCount(c, 1, 2));
    StrValue file, name;
    FETCH(StringArgument(c, 2, {"", 0}, &file));
    FETCH(StringArgument(c, 1, {"", 0}, &name));
    // A second argument selects the procedure path even when the name has an extension.
    if (HasExtension(name) && file.length == 0) {
        StatusCode s = EvaluateFile(name, true);
        if (s >= USERCANCELED) return s;
        return TempPush(StrValue{"", 0});
    }
    if (!ProcedureRunnerHook) return BuiltinFailure(FEATUREREMOVED, StrLit("EXEC$()"));
    u16 results = AreaCount(AREA_RESULTS);
    StatusCode s = ProcedureRunnerHook(name, file, PROC_FROM_EXEC);
    // Only a result pushed by this run counts; anything else is cut back.
    StrValue value = AreaCount(AREA_RESULTS) > results ? AreaTake(AREA_RESULTS) : StrValue{"", 0};
    // Cutting back before the status is tested keeps a failed run from leaving results behind.
    // With 3 results before and 5 after, the area returns to 3.
    AreaTruncate(AREA_RESULTS, results);
    if (s >= USERCANCELED) return s;
    return TempPush(value.defined() ? value : StrValue{"", 0});
}
