// arguments.cpp - argument lists of calls and sub-expression lists: ArgumentList,
// SplitArguments, NthSubexpression, and the string tests built on the first tokens.
#include <cstring>

#include "core/status_codes.h"
#include "core/tempstack.h"
#include "expr/scan.h"
#include "expr/tokenizer.h"

namespace {

// Offset just after a token's operand, its parenthesis included.
u16 OperandEnd(const ExprToken& t) {
    // The sum is taken in 32 bits so that it cannot wrap before the clamp. In AB(1,2)+3 the
    // operand ends at 2, and 3 characters inside plus the two parentheses give 7, the offset of
    // the plus sign.
    u32 end = static_cast<u32>(t.start) + t.operandLength;
    if (end < t.length && t.text[end] == '(') end += t.parenLength + 2u;
    return static_cast<u16>(end < t.length ? end : t.length);
}

// True when the sub-expression ending with e was closed by a separator at the very end.
bool EndsWithSeparator(const ExprToken& e) {
    // An operand that reaches next has nothing behind it, so a separator inside a closing quoted
    // literal is not taken for a real one.
    if (e.next != e.length || e.next == 0 || OperandEnd(e) >= e.next) return false;
    char c = e.text[e.next - 1];
    return c == ';' || c == ',';
}

// Walks the sub-expressions from t.next; calls visit(offset, length) for each, stops when
// visit returns false. Returns the number visited.
template <typename Visit>
u16 EachSubexpression(ExprToken t, Visit visit) {
    u16 count = 0;
    while (t.next < t.length) {
        u16 start = t.next;
        ExprToken e = SkipSubexpression(t);
        u16 end = OperandEnd(e);
        ++count;
        if (!visit(start, static_cast<u16>(end > start ? end - start : 0))) return count;
        // The loop would end here, as next has reached length, so the empty sub-expression after a
        // final separator is reported separately: 1,2, counts as three.
        if (EndsWithSeparator(e)) {
            ++count;
            visit(e.length, 0);
            return count;
        }
        if (e.next <= t.next) break;  // no progress: cannot happen, kept as a guard
        t = e;
    }
    return count;
}

}  // namespace

// Narrows the token to the inside of its parenthesis while offsets still count from the same text:
// F(1,2) gives next 2 and length 5. With nothing inside, next equals length and a walk visits
// nothing.
ExprToken ArgumentList(const ExprToken& t) {
    ExprToken a = t;
    u32 open = static_cast<u32>(t.start) + t.operandLength;
    u32 end = open + 1u + t.parenLength;
    if (end > t.length) end = t.length;
    if (open + 1u > end) open = end > 0 ? end - 1u : 0;
    a.length = static_cast<u16>(end);
    a.start = 0;
    a.operandLength = 0;
    a.parenLength = 0;
    a.next = static_cast<u16>(open + 1u > end ? end : open + 1u);
    // An assignment target arrives with OP_ASSIGN, which EvaluateOperand would read as belonging
    // to the first argument, turning its TYPEWARNING into TYPEMISMATCH.
    a.op = OP_NONE;
    a.precedence = 0;
    return a;
}

// The result counts arguments beyond max as well, so a caller can see that out was too small:
// three arguments with max 2 fill two spans and return 3.
u16 SplitArguments(const ExprToken& args, ArgSpan* out, u16 max) {
    u16 written = 0;
    return EachSubexpression(args, [&](u16 offset, u16 length) {
        if (written < max) out[written++] = ArgSpan{offset, length};
        return true;
    });
}

StrValue NthSubexpression(StrValue text, u16 n) {
    if (!text.defined() || n == 0) return StrValue{"", 0};
    ExprToken t;
    t.text = text.text;
    t.length = text.length;
    // Stays empty when there are fewer than n sub-expressions; a match points into the caller's
    // text and is not a copy.
    StrValue found{text.text, 0};
    u16 index = 0;
    EachSubexpression(t, [&](u16 offset, u16 length) {
        if (++index < n) return true;
        found = StrValue{text.text + offset, length};
        return false;
    });
    return found;
}

u16 FirstOperandClass(StrValue text) {
    TempScope scope;
    ExprToken t = OpenExpression(text);
    if (t.status != 0) return static_cast<u16>(t.status);
    return NextToken(t).cls;
}

u16 ExpressionIsString(StrValue text) {
    TempScope scope;
    ExprToken t = OpenExpression(text);
    if (t.status != 0) return static_cast<u16>(t.status);
    // Tokens without an operator are passed over, so the first token with an operator decides, or
    // else the last token.
    do {
        t = NextToken(t);
    } while (t.op == OP_NONE && t.next < t.length);
    bool stringOperand = (t.cls & CLASS_STRING) != 0;
    bool joining = t.op == OP_NONE || t.op == OP_ADD || t.op == OP_ASSIGN;
    return stringOperand && joining ? 1 : 0;
}

StrValue BuildAssignmentText(StrValue name, StrValue value) {
    if (!name.defined()) return name;
    if (!value.defined()) value = StrValue{"", 0};
    u16 cls = FirstOperandClass(name);
    // FirstOperandClass returns a class or a status code in the same number; only values below
    // USERCANCELED are classes.
    bool quoted = cls < USERCANCELED && (cls & CLASS_STRING) != 0;
    if (!quoted && value.length == 0) value = StrValue{"0", 1};
    u32 total = name.length + 1u + value.length + (quoted ? 2u : 0u);
    if (total > kMaxTextLength) return StrUndefined(STRINGTOOLONG);
    // Allocated without a TempScope, because the returned text lives in this entry and must
    // outlast the call.
    char* out = TempAllocPtr(static_cast<u16>(total), 255);
    if (out == nullptr) return StrUndefined(145);
    char* w = out;
    std::memcpy(w, name.text, name.length), w += name.length;
    *w++ = '=';
    if (quoted) *w++ = '\'';
    std::memcpy(w, value.text, value.length), w += value.length;
    if (quoted) *w++ = '\'';
    return StrValue{out, static_cast<u16>(total)};
}
