// evaluate.cpp - Evaluate, the operand step and the precedence-climbing operator loop with
// assignments. Values live on the TempStrStack; their kind travels in the token's class.
#include "expr/evaluate.h"

#include "core/status.h"
#include "core/status_codes.h"
#include "core/tempstack.h"
#include "expr/eval_internal.h"
#include "expr/fieldref.h"
#include "expr/functions.h"
#include "expr/numbers.h"
#include "expr/operators.h"
#include "expr/providers.h"
#include "expr/scan.h"
#include "expr/variables.h"

namespace {

// Nesting of operand and operator steps: deep nesting of signs or parentheses would
// otherwise exhaust the machine stack before the value stack; it is refused like a full
// value stack (145).
constexpr u16 kMaxDepth = 250;
u16 gDepth = 0;

struct DepthGuard {
    bool ok;
    DepthGuard() : ok(++gDepth <= kMaxDepth) {}
    ~DepthGuard() { --gDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

bool IsBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}

// A string literal loses one pair of enclosing quotes; an operand that holds a quote
// without being enclosed is its own text in upper case.
StatusCode PushLiteral(StrValue operand) {
    const char* p = operand.text;
    u16 n = operand.length;
    while (n > 0 && IsBlankOrTab(*p)) ++p, --n;
    while (n > 0 && IsBlankOrTab(p[n - 1])) --n;
    if (n >= 2 && ScanIsQuote(p[0]) && p[n - 1] == p[0])
        return TempPush(StrValue{p + 1, static_cast<u16>(n - 2)});
    char* out = TempAllocPtr(n, 255);
    if (out == nullptr) return OUTOFMEMORY;
    for (u16 i = 0; i < n; ++i) out[i] = static_cast<char>(ScanUpper(static_cast<u8>(p[i])));
    return 0;
}

// A subscripted name. Names beginning with "_" belong to the application array
// provider; without one they have no value (0 or the empty string) and are not an error.
StatusCode ArrayOperand(ExprToken& t) {
    StrValue name{t.text + t.start, static_cast<u16>(t.operandLength + 1)};
    VarKind kind = VariableKind(StrValue{t.text + t.start, t.operandLength});
    bool isString = kind == VAR_STRING;
    t.cls = isString ? KIND_STRING : KIND_NUMBER;
    if (t.operandLength > 0 && t.text[t.start] == '_') {
        if (AppArrayHook) return AppArrayHook(name, TokenInside(t));
        return isString ? TempPush(StrValue{"", 0}) : NumPush(0);
    }
    return ReadArrayElement(name, t);
}

StatusCode CallOperand(ExprToken& t) {
    if (!BuiltinDispatchHook) return SINTAXERROR;
    StatusCode status = BuiltinDispatchHook(&t);
    t.cls &= CLASS_STRING;
    return status;
}

// The operand's value by class, in the order the classes are tested.
StatusCode OperandValue(ExprToken& t) {
    StrValue operand = TokenOperand(t);
    if (t.cls & CLASS_PAREN) {
        u16 k = Evaluate(TokenInside(t));
        t.cls = k == KIND_STRING ? KIND_STRING : KIND_NUMBER;
        return k > 1 ? k : 0;
    }
    if (t.operandLength == 0) {
        t.cls = KIND_NUMBER;
        StatusCode s = NumPush(0);
        return s != 0 ? s : NULLEXPRESSION;
    }
    if (t.cls & CLASS_ARRAY) return ArrayOperand(t);
    if (t.cls & CLASS_CALL) return CallOperand(t);
    if (t.cls & CLASS_FIELD) {
        t.cls &= CLASS_FIELD | CLASS_STRING;  // 8 or 9: a numeric field keeps its class
        return ReadField(operand);
    }
    if (t.cls & CLASS_INTVAR) {
        t.cls &= CLASS_STRING;
        return ReadVariable(operand);
    }
    if (t.cls & CLASS_STRING) {
        t.cls = KIND_STRING;
        return PushLiteral(operand);
    }
    if (t.cls == CLASS_NUMBER) return ReadDotConstant(operand);
    return SINTAXERROR;
}

}  // namespace

void EvalKeepTop(TempMarkT mark) {
    TempMarkT top = TempMark();
    // The entry at the mark is the caller's: an operand never releases below it.
    VELMORA_INVARIANT(mark <= top, "Evaluator: a value's mark released by an operand");
    if (top == static_cast<TempMarkT>(mark + 1)) return;
    if (top <= mark) {
        TempRelease(mark);
        TempPush(StrValue{"", 0});
        return;
    }
    TempReturn(mark, TempTop());
}

ExprToken EvaluateOperand(const ExprToken& before) {
    TempMarkT mark = TempMark();
    ExprToken t = NextToken(before);
    t.status = 0;
    if (t.op == OP_ASSIGN) return t;  // an assignment target: nothing is evaluated
    DepthGuard guard;
    StatusCode status = guard.ok ? OperandValue(t) : OUTOFMEMORY;
    if (status == TYPEWARNING && before.op == OP_ASSIGN) status = TYPEMISMATCH;
    if (status >= TYPEMISMATCH) StatusMessage(status, TokenOperand(t), true);
    EvalKeepTop(mark);
    t.status = status;
    return t;
}

ExprToken ApplyOperators(ExprToken r, u16 minPrecedence) {
    DepthGuard guard;
    bool target = r.op == OP_ASSIGN;  // the left operand was not pushed
    TempMarkT base = target ? TempMark() : static_cast<TempMarkT>(TempMark() - 1);
    if (!guard.ok) r.status = OUTOFMEMORY;
    bool first = true;
    while (r.status < TYPEMISMATCH && r.op != OP_NONE && r.precedence >= minPrecedence) {
        if (r.op == OP_ASSIGN && !(first && target)) {
            r.status = SINTAXERROR;  // only a name can be assigned to
            break;
        }
        first = false;
        r = EvalApplyOne(r, base);
    }
    EvalKeepTop(base);
    r.cls &= CLASS_STRING;
    return r;
}

// One operator: the right operand, the tighter operators after it, and the
// operation itself. Leaves one value above base.
ExprToken EvalApplyOne(const ExprToken& r, TempMarkT base) {
    StrValue left = TempTop();
    ExprToken n = EvaluateOperand(r);
    if (n.op == OP_ASSIGN && r.op != OP_ASSIGN) {
        TempPush(StrValue{"", 0});  // a target where a value is needed
        n.status = SINTAXERROR;
    }
    if (n.status == NULLEXPRESSION && ((r.cls & CLASS_STRING) || n.op == OP_NONE))
        n.status = SINTAXERROR;
    bool rightIsTarget = n.op == OP_ASSIGN;
    while (!rightIsTarget && n.status < TYPEMISMATCH &&
           (n.precedence > r.precedence || (n.operandLength == 0 && n.parenLength == 0))) {
        if (n.op == OP_NONE) {
            n.status = SINTAXERROR;
            break;
        }
        n = ApplyOperators(n, n.precedence);
    }
    if (n.status == 0) {
        n.status = r.op == OP_ASSIGN ? EvalAssignTo(r, n, base) : EvalOperate(r, n, left, base);
    }
    EvalKeepTop(base);
    return n;
}

// The operator of r on the left value and the value on top; n receives the kind.
StatusCode EvalOperate(const ExprToken& r, ExprToken& n, StrValue left, TempMarkT base) {
    StrValue right = TempTop();
    bool leftString = (r.cls & CLASS_STRING) != 0, rightString = (n.cls & CLASS_STRING) != 0;
    i64 number = 0;
    if (!leftString && !rightString) {
        number = NumericOperation(r.op, NumOfEntry(left), NumOfEntry(right));
    } else if (leftString && rightString) {
        bool isString = false;
        StatusCode s = StringOperation(r.op, left, right, &number, &isString);
        if (s != 0) return s;
        if (isString) {
            n.cls = KIND_STRING;
            return TempReturn(base, TempTop()).defined() ? 0 : OUTOFMEMORY;
        }
    } else if (r.cls == CLASS_FIELD && rightString) {
        number = NumericOperation(r.op, NumOfEntry(left), NumFromText(right));
    } else {
        return TYPEMISMATCH;
    }
    n.cls = KIND_NUMBER;
    TempRelease(base);
    return NumPush(number);
}

// Assignment of the value on top to the target named by r. A right operand that is
// itself a target is assigned first (A=B=1).
StatusCode EvalAssignTo(const ExprToken& r, ExprToken& n, TempMarkT base) {
    if (n.op == OP_ASSIGN) {
        n = ApplyOperators(n, 0);
        if (n.status >= TYPEMISMATCH) return static_cast<StatusCode>(n.status);
    }
    StatusCode status = EvalStoreValue(r, (n.cls & CLASS_STRING) != 0);
    (void)base;
    return status;
}

// The store of assignment D by the target's class; the value stays on top.
StatusCode EvalStoreValue(const ExprToken& target, bool valueIsString) {
    StrValue operand = TokenOperand(target);
    u16 cls = target.cls;
    if (cls & (CLASS_CALL | CLASS_ARRAY)) {
        if (cls & CLASS_CALL) {
            if (target.function != FN_ACCUM) return DIMSTRUCERROR;
            StatusCode s = EnsureAccumulatorArray();
            if (s != 0) return s;
        }
        StrValue name{operand.text, static_cast<u16>(operand.length + 1)};
        return AssignArrayElement(name, target, valueIsString ? KIND_STRING : KIND_NUMBER);
    }
    if (cls & CLASS_FIELD) {
        TempMarkT mark = TempMark();
        StrValue value = valueIsString ? TempTop() : NumToText(NumTop());
        StatusCode s = value.defined() ? AssignField(operand, value) : OUTOFMEMORY;
        TempRelease(mark);
        return s;
    }
    if (cls & CLASS_INTVAR) {
        bool nameIsString = VariableKind(operand) == VAR_STRING;
        if (nameIsString != valueIsString) return TYPEMISMATCH;
        return AssignVariable(operand);
    }
    return SINTAXERROR;
}

u16 Evaluate(StrValue text) {
    TempMarkT entry = TempMark();
    ExprToken t = OpenExpression(text);
    if (t.status != 0) {
        RaiseStatus(1, EC_EXPEXEC, static_cast<StatusCode>(t.status));
        TempRelease(entry);
        TempPush(StrValue{"", 0});
        return static_cast<u16>(t.status);
    }
    TempPush(StrValue{"", 0});  // the result slot
    TempMarkT slot = TempMark();
    ExprToken n = t;
    u16 subStart = 0;
    StatusCode status = 0;
    do {
        subStart = n.next;
        n = ApplyOperators(EvaluateOperand(n), 0);
        EvalKeepTop(slot);
        status = static_cast<StatusCode>(n.status);
    } while (n.next < n.length && status != USERCANCELED && status < TYPEMISMATCH);
    u16 kind = n.cls & CLASS_STRING;
    if (kind == KIND_STRING && status == TYPEWARNING) {
        TempReturn(slot, StrValue{"", 0});
        status = 0;
    }
    if (status >= TYPEMISMATCH) {
        RaiseStatus(1, EC_EXPEXEC, status);
        StatusMessage(status, StrValue{n.text + subStart, static_cast<u16>(n.length - subStart)},
                      true);
    }
    EvalKeepTop(entry);
    if (status < USERCANCELED || status == NULLEXPRESSION) return kind;
    return status;
}
