// arguments.cpp - the argument area (string area group 35) and the kinds of its slots, and
// the evaluation of argument lists into it.
#include "proc/arguments.h"

#include <cstring>

#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/evaluate.h"
#include "expr/functions.h"

namespace {

// The area holds at most 2048 slots in all groups together, so a slot index of group 35 is
// always below this.
constexpr u16 kKindSlots = 2048;
u8 gKinds[kKindSlots];

StatusCode Append(StrValue value, u16 kind) {
    u16 slot = AreaCount(AREA_ARGS);
    if (slot >= kKindSlots) return STROUTBOUND;
    StatusCode status = AreaPush(AREA_ARGS, value);
    if (status == 0) gKinds[slot] = static_cast<u8>(kind);
    return status;
}

// True when an argument stops the evaluation: a failure, or a cancel by the user.
bool Fails(u32 status) {
    return (status & 0xffff) >= TYPEMISMATCH || (status & 0xffff) == USERCANCELED;
}

}  // namespace

StatusCode ArgAreaAppendNumber(FixedNumber n) {
    char bytes[sizeof n];
    std::memcpy(bytes, &n, sizeof n);
    return Append(StrValue{bytes, sizeof n}, KIND_NUMBER);
}

StatusCode ArgAreaAppendString(StrValue text) {
    if (!text.defined()) return StrStatus(text);
    return Append(text, KIND_STRING);
}

StatusCode ArgAreaAppendAbsent() {
    static const char marker[1] = {kAbsentArgument};
    return Append(StrValue{marker, 1}, KIND_NUMBER);
}

u16 ArgAreaCount() {
    return AreaCount(AREA_ARGS);
}

u16 ArgAreaKind(u16 slot) {
    if (slot >= ArgAreaCount() || slot >= kKindSlots) return KIND_NUMBER;
    return gKinds[slot];
}

StrValue ArgAreaValue(u16 slot) {
    return AreaGet(AREA_ARGS, slot);
}

bool ArgAreaIsAbsent(u16 slot) {
    if (ArgAreaKind(slot) != KIND_NUMBER) return false;
    StrValue v = ArgAreaValue(slot);
    return v.length == 1 && v.text[0] == kAbsentArgument;
}

FixedNumber ArgAreaNumber(u16 slot) {
    StrValue v = ArgAreaValue(slot);
    FixedNumber n = 0;
    if (v.length == sizeof n) std::memcpy(&n, v.text, sizeof n);
    return n;
}

void ArgAreaCut(u16 count) {
    AreaTruncate(AREA_ARGS, count);
}

ArgEvaluation ArgAreaEvaluate(const ExprToken& list, u16 wanted) {
    ArgEvaluation result;
    result.last = list;
    ArgSpan spans[kMaxCallArguments];
    result.written = SplitArguments(list, spans, kMaxCallArguments);
    u16 n = result.written < wanted ? result.written : wanted;
    if (n > kMaxCallArguments) n = kMaxCallArguments;
    ExprToken t = list;
    for (u16 i = 0; i < n; ++i) {
        if (spans[i].offset >= list.length || t.next >= t.length) {
            result.status = ArgAreaAppendAbsent();  // a separator just before ")"
        } else {
            TempScope scope;
            ExprToken r = ApplyOperators(EvaluateOperand(t), 0);
            t = r;
            StatusCode s = static_cast<StatusCode>(r.status);
            if (Fails(s)) {
                result.status = s;
                break;
            }
            if (s == NULLEXPRESSION)
                result.status = ArgAreaAppendAbsent();
            else if (r.cls == KIND_STRING)
                result.status = ArgAreaAppendString(TempTop());
            else
                result.status = ArgAreaAppendNumber(NumTop());
        }
        if (result.status != 0) break;
        ++result.count;
    }
    result.last = t;
    return result;
}
