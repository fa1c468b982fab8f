// varlink.cpp - what screens ask of the variable layer: assignments by name, what an Accept
// target is, and the real type of a type V field.
#include "core/tempstack.h"
#include "expr/tokenizer.h"
#include "expr/variables.h"
#include "screen/screen_internal.h"

StatusCode ScreenAssignVariable(StrValue name, StrValue text) {
    return AssignByName(name, text, false);
}

AcceptTarget ScreenTargetOf(StrValue target) {
    AcceptTarget info;
    if (!target.defined() || target.length == 0) {
        info.status = BADINPUTDATA;
        return info;
    }
    // A comparison operator at the end makes the target one of a condition.
    u16 end = target.length;
    while (end > 0 && (target.text[end - 1] == '<' || target.text[end - 1] == '>' ||
                       target.text[end - 1] == '=' || target.text[end - 1] == '!'))
        --end;
    if (end == 0) {
        info.status = BADINPUTDATA;
        return info;
    }
    StrValue operand{target.text, end};
    TempScope scope;
    ExprToken t = NextToken(OpenExpression(operand));
    if ((t.status & 0xffff) != 0) {
        info.status = static_cast<StatusCode>(t.status & 0xffff);
        return info;
    }
    u16 cls = t.cls;
    info.hasOperator = end < target.length || t.op != OP_NONE;
    info.isText = (cls & CLASS_STRING) != 0;
    bool variable = cls == CLASS_INTVAR || cls == CLASS_STRVAR || cls == CLASS_FIXVAR;
    info.plainVariable = variable && !info.hasOperator && TokenOperand(t).length == operand.length;
    return info;
}

bool ScreenVariableType(u16 n, char* type, u16* width) {
    char letter = 0;
    i16 number = 0;
    if (ReadCodeVariable(n, &letter, &number) != 0) return false;
    *type = letter;
    *width = number > 0 ? static_cast<u16>(number) : 0;
    return true;
}
