// lazy.cpp - the functions that read their argument text themselves: CHK# and CHK$, FN#ACUM,
// FN$FLDS and EXP$.
#include <string>

#include "builtins/library.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/strhost.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "expr/evaluate.h"
#include "expr/fieldref.h"
#include "expr/providers.h"
#include "expr/scan.h"
#include "expr/variables.h"

namespace {

// Bound of FN#ACUM loops whose condition never becomes false.
constexpr u32 kMaxLoopPasses = 65535;

bool Fails(u32 status) {
    StatusCode s = static_cast<StatusCode>(status);
    return s >= TYPEMISMATCH || s == USERCANCELED;
}

// Evaluates the argument after token t; leaves its value pushed. The token is advanced;
// *empty tells an argument written as nothing.
StatusCode EvaluateNext(ExprToken& t, u16* kind, bool* empty) {
    ExprToken r = ApplyOperators(EvaluateOperand(t), 0);
    t = r;
    *kind = r.cls & KIND_STRING;
    *empty = static_cast<StatusCode>(r.status) == NULLEXPRESSION;
    return Fails(r.status) ? static_cast<StatusCode>(r.status) : 0;
}

// The sub-expressions of a raw argument text.
u16 SplitRaw(StrValue inside, ArgSpan* spans, u16 max) {
    ExprToken t;
    t.text = inside.text;
    t.length = inside.length;
    return SplitArguments(t, spans, max);
}

// A part without any number of enclosing parenthesis pairs.
StrValue StripParentheses(StrValue part) {
    while (part.length >= 2 && part.text[0] == '(' &&
           ScanMatching(part.text, 0, part.length) == part.length - 1u)
        part = StrValue{part.text + 1, static_cast<u16>(part.length - 2)};
    return part;
}

// Adds the value of expr (a string converted to a number) to *sum.
StatusCode AddValue(StrValue expr, FixedNumber* sum) {
    TempScope scope;
    u16 kind = Evaluate(expr);
    if (kind >= TYPEMISMATCH) return kind;
    if (kind == USERCANCELED) return kind;
    *sum += kind == KIND_STRING ? NumFromText(TempTop()) : NumTop();
    return 0;
}

// expr; var; from; to: var counts from `from` up to `to`.
StatusCode CountedLoop(StrValue expr, StrValue var, StrValue from, StrValue to, FixedNumber* sum) {
    i64 bound = 0;
    {
        TempScope scope;
        // Evaluated once, as an integer (a string reads as 0); a failure ends the call.
        u16 kind = Evaluate(to);
        if (Fails(kind)) return kind;
        if (kind == KIND_NUMBER || kind == TYPEWARNING) bound = NumTop();
    }
    i32 last = NumToInt32(bound);
    if (var.length == 0 || VariableKind(var) != VAR_INTEGER)
        return BuiltinFailure(SINTAXERROR, var);
    {
        TempScope scope;
        StrValue assignment = StrJoin(var, StrLit("="), from);
        StatusCode s = assignment.defined() ? EvaluateForStatus(assignment) : StrStatus(assignment);
        if (s != 0) return s;
    }
    for (u32 pass = 0; IntegerVariable(var) <= last; ++pass) {
        if (pass >= kMaxLoopPasses) return BuiltinFailure(LOOPFAILURE, var);
        StatusCode s = AddValue(expr, sum);
        if (s != 0) return s;
        i16 value = IntegerVariable(var);
        if (value == 32767) break;  // the 16-bit variable cannot count further
        s = AssignInteger(var, value + 1);
        if (s >= TYPEMISMATCH) return s;
    }
    return 0;
}

// expr; cond [; next]: adds expr while the conditions hold.
StatusCode ConditionLoop(StrValue expr, StrValue cond, StrValue next, u16 parts, FixedNumber* sum) {
    if (parts < 3) next = cond.length != 0 ? cond : StrLit("0");
    u16 c = EvaluateCondition(cond);
    for (u32 pass = 0; c == 1; ++pass) {
        if (pass >= kMaxLoopPasses) return BuiltinFailure(LOOPFAILURE, next);
        StatusCode s = AddValue(expr, sum);
        if (s != 0) return s;
        c = EvaluateCondition(next);
    }
    return c >= USERCANCELED ? c : 0;
}

// The raw stored text of a field reference in the named copy.
StatusCode PushFieldText(StrValue reference, i32 copy) {
    FieldRef ref = ResolveFieldRef(reference);
    if (ref.status != 0) return ref.status;
    StrValue v = FieldGet(ref.file, ref.field, static_cast<u16>(copy));
    return v.defined() ? TempPush(v) : BuiltinFailure(SINTAXERROR, reference);
}

// The value of an evaluated reference as text.
StatusCode PushAsText(StrValue reference) {
    TempMarkT mark = TempMark();
    u16 kind = Evaluate(reference);
    if (kind >= USERCANCELED) return kind;
    StrValue v = kind == KIND_STRING ? TempTop() : NumToText(NumTop());
    TempReturn(mark, v);
    return 0;
}

// A name that is not a variable is asked of the screen-field provider.
StatusCode PushProviderText(StrValue name, i32 copy) {
    if (!ScreenFieldHook) return BuiltinFailure(SINTAXERROR, name);
    TempMarkT mark = TempMark();
    StatusCode s = ScreenFieldHook(name, static_cast<u16>(copy), StrValue{"", 0});
    if (s != 0 || TempMark() <= mark || TempTop().length == 0) {
        TempRelease(mark);
        return BuiltinFailure(s >= TYPEMISMATCH && s != BADINPUTDATA ? s : SINTAXERROR, name);
    }
    return 0;
}

// The text of a token's operand, with the parenthesis that follows a call or subscript.
StrValue OperandWithParenthesis(const ExprToken& t) {
    u32 end = static_cast<u32>(t.start) + t.operandLength;
    if (end < t.length && t.text[end] == '(') end += t.parenLength + 2u;
    if (end > t.length) end = t.length;
    return StrValue{t.text + t.start, static_cast<u16>(end - t.start)};
}

}  // namespace

StatusCode FnCheck(BuiltinCall& c) {
    if (c.written < 1) return SINTAXERROR;
    FixedNumber cond = 0;
    StatusCode s = NumberArgument(c, 1, 0, &cond);
    if (s != 0) return s;
    u16 wanted = c.kind;
    ExprToken t = c.after;
    u16 kind = wanted;
    bool valued = false, empty = true;
    TempMarkT mark = TempMark();
    if (cond != 0) {
        if (t.next < t.length) {
            s = EvaluateNext(t, &kind, &empty);
            valued = true;
        }
    } else {
        if (t.next < t.length) t = SkipSubexpression(t);
        while (s == 0 && t.next < t.length) {
            TempRelease(mark);
            s = EvaluateNext(t, &kind, &empty);
            valued = true;
        }
    }
    if (s != 0) return s;
    if (!valued || empty) {
        TempRelease(mark);
        kind = wanted;
        return wanted == KIND_STRING ? TempPush(StrValue{"", 0}) : NumPush(0);
    }
    c.kind = kind;
    return kind == wanted ? 0 : TYPEWARNING;
}

StatusCode FnAccumulate(BuiltinCall& c) {
    StrValue inside = TokenInside(*c.call);
    ArgSpan spans[5];
    u16 parts = SplitRaw(inside, spans, 5);
    if (parts < 2 || parts > 4) return SINTAXERROR;
    StrValue part[4];
    for (u16 i = 0; i < parts; ++i)
        part[i] = StripParentheses(StrValue{inside.text + spans[i].offset, spans[i].length});
    FixedNumber sum = 0;
    StatusCode s = parts == 4 ? CountedLoop(part[0], part[1], part[2], part[3], &sum)
                              : ConditionLoop(part[0], part[1], part[2], parts, &sum);
    if (s != 0) return s;
    return NumPush(sum);
}

StatusCode FnFieldText(BuiltinCall& c) {
    StrValue inside = TokenInside(*c.call);
    ArgSpan spans[3];
    u16 parts = SplitRaw(inside, spans, 3);
    if (parts < 1 || parts > 2) return SINTAXERROR;
    StrValue reference{inside.text + spans[0].offset, spans[0].length};
    i32 copy = 1;
    if (parts == 2 && spans[1].length != 0) {
        TempScope scope;
        ExprToken t = SkipSubexpression(c.list);
        ExprToken v = EvaluateOperand(t);
        if (Fails(v.status)) return static_cast<StatusCode>(v.status);
        copy = (v.cls & KIND_STRING) ? 1 : NumToInt32(NumTop());
    }
    if (reference.length == 0) return BuiltinFailure(SINTAXERROR, reference);
    bool subscripted = StrFindChar(reference, '(', QuoteAware) != kNotFound;
    bool field = reference.text[reference.length - 1] == '}' &&
                 StrFindChar(reference, '{', QuoteAware) != kNotFound;
    if (field && !subscripted) return PushFieldText(reference, copy);
    if (subscripted) return PushAsText(reference);
    VarKind kind = VAR_NONE;
    if (FindVariable(reference, &kind) == kNotFound) return PushProviderText(reference, copy);
    return PushAsText(reference);
}

StatusCode FnExpand(BuiltinCall& c) {
    if (c.written < 1) return SINTAXERROR;
    StrValue templ;
    StatusCode s = StringArgument(c, 1, {"", 0}, &templ);
    if (s != 0) return s;
    std::string result(templ.text, templ.length);
    ExprToken t = c.after;
    for (u16 n = 1; t.next < t.length && n < kMaxTextLength; ++n) {
        t = NextToken(t);
        StrValue operand = OperandWithParenthesis(t);
        std::string marker = "$" + std::to_string(n) + "_";
        std::string with(operand.text, operand.length);
        for (size_t at = result.find(marker); at != std::string::npos;
             at = result.find(marker, at + with.size()))
            result.replace(at, marker.size(), with);
        if (result.size() > kMaxTextLength) return STRINGTOOLONG;
    }
    return TempPush(HostView(result));
}
