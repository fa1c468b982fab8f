// datetime.cpp - numbers and dates read from texts (FN#VALN), dates shown by style
// (FN$DATE) and times of day (TIME$).
#include "builtins/library.h"
#include "core/files.h"
#include "core/status_codes.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/dates.h"
#include "expr/times.h"
#include "formats/dates.h"
#include "formats/types.h"

namespace {

// Numeric bases from here up are taken as date numbers by FnValue, so 10000 is still an amount to
// shift by and 10001 is already a date.
constexpr i32 kFirstDateNumber = 10001;
// Lies just above the 127 mask that FnDate and FnTime apply to the mode, so it combines with any
// style from 0 to 127.
constexpr u16 kFileTimeBit = 128;
constexpr u16 kLastWrite = 2;
constexpr u16 kFileDateKind = 1, kFileTimeKind = 0;

// Matches capitals only. The 0 for other letters makes FnValue reject the type, so no unit
// constant may be 0.
u16 DateUnit(char type) {
    switch (type) {
        case 'D':
            return DATE_UNIT_DAYS;
        case 'M':
            return DATE_UNIT_MONTHS;
        case 'Y':
            return DATE_UNIT_YEARS;
        default:
            return 0;
    }
}

}  // namespace

StatusCode FnValue(BuiltinCall& c) {
    FETCH(ArgumentCount(c, 1, 3));
    AnyValue base;
    StrValue type, text;
    FETCH(AnyArgument(c, 3, {"", 0}, &base));
    FETCH(StringArgument(c, 2, StrLit("N"), &type));
    FETCH(StringArgument(c, 1, {"", 0}, &text));
    char letter = type.length == 0 ? 'N' : type.text[0];
    if (type.length > 1 || (letter != 'N' && letter != 'V' && DateUnit(letter) == 0))
        return BuiltinFailure(SINTAXERROR, type);
    // The base plays no part here. A text that NormalizeNumber cannot handle goes to NumFromText
    // as it was written.
    if (letter == 'N') {
        StrValue normal = NormalizeNumber(text);
        return NumPush(NumFromText(normal.defined() ? normal : text));
    }
    bool baseIsDate = base.kind == KIND_STRING ? base.text.length != 0
                                               : NumToInt32(base.number) >= kFirstDateNumber;
    i32 baseNumber = base.kind == KIND_STRING ? DateNumber(base.text) : NumToInt32(base.number);
    // A date as base gives 0 at once, without reading the text.
    if (letter == 'V') return PushInteger(baseIsDate ? 0 : DateShift(text, 0, 0));
    u16 unit = DateUnit(letter);
    // The base decides the operation: a date gives a difference counted in the unit, while an
    // amount shifts the text's date. With type D, a base of 30 shifts by 30 days.
    if (baseIsDate) return PushInteger(DateDifference(text, baseNumber, unit));
    return PushInteger(DateShift(text, baseNumber, unit));
}

StatusCode FnDate(BuiltinCall& c) {
    FETCH(ArgumentCount(c, 0, 2));
    i32 mode = 0;
    AnyValue value;
    FETCH(IntegerArgument(c, 2, 0, &mode));
    FETCH(AnyArgument(c, 1, {"", 0}, &value));
    // Not written: the empty text, today; written as nothing: the number 0.
    StrValue date = value.text;
    if ((mode & kFileTimeBit) && value.kind == KIND_STRING && !value.absent) {
        i32 number = FileDate(value.text, kLastWrite, kFileDateKind);
        date = StrFormat(16, "%08d", static_cast<int>(number));
    } else if (date.length != 0 && StrFindAny(date, StrLit("-./"), Plain) != kNotFound) {
        // Only texts with a separator are parsed; one without goes to DateShow unchanged. A failed
        // parse leaves an undefined value whose status the next check returns.
        date = DateRead(date);
    }
    if (!date.defined()) return StrStatus(date);
    StrValue shown = DateShow(date, static_cast<u16>(mode & 127));
    return PushTextOrStatus(shown);
}

StatusCode FnTime(BuiltinCall& c) {
    FETCH(ArgumentCount(c, 0, 2));
    i32 mode = 0;
    AnyValue value;
    FETCH(IntegerArgument(c, 2, 0, &mode));
    FETCH(AnyArgument(c, 1, {"", 0}, &value));
    i32 ms = 0;
    // Tested before the file bit, so mode 128 with no first argument shows the current time
    // instead of looking up a file.
    if (value.absent) {
        ms = TimeNow();
    } else if (value.kind == KIND_NUMBER) {
        return TYPEMISMATCH;
    } else if (mode & kFileTimeBit) {
        // TimeText takes milliseconds, so a file time of 3661 becomes 3661000.
        ms = FileDate(value.text, kLastWrite, kFileTimeKind) * 1000;
    } else {
        ms = TimeParse(value.text);
    }
    StrValue shown = TimeText(ms, static_cast<u16>(mode & 127));
    return PushTextOrStatus(shown);
}
