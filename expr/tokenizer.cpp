// tokenizer.cpp - the token stream of a prepared expression: operator search, operand
// classes, parenthesised stretches and the token accessors.
#include "expr/tokenizer.h"

#include "expr/fieldref.h"
#include "expr/functions.h"
#include "expr/scan.h"

namespace {

// Precedences by operator index (index 0 = none).
constexpr u16 kPrecedence[OP_COUNT + 1] = {0, 4, 4, 4, 4, 4, 3, 3, 0, 2, 2,
                                           2, 2, 2, 2, 1, 5, 1, 1, 1, 1};

// Operator index of a one- or two-character operator text, 0 when not in the list.
u16 OperatorIndex(u8 a, u8 b, bool two) {
    if (!two) {
        switch (a) {
            case '*':
                return OP_MUL;
            case '/':
                return OP_DIV;
            case '!':
                return OP_ROUND;
            case '%':
                return OP_PERCENT;
            case 0xF7:
                return OP_DISCOUNT;
            case '+':
                return OP_ADD;
            case '-':
                return OP_SUB;
            case '=':
                return OP_ASSIGN;
            case '>':
                return OP_GT;
            case '<':
                return OP_LT;
            case '&':
                return OP_BITAND;
            case '|':
                return OP_BITOR;
            case '@':
                return OP_BITXOR;
            default:
                return OP_NONE;
        }
    }
    if (a == '=' && b == '=') return OP_EQ;
    if (a == '>' && b == '=') return OP_GE;
    if (a == '<' && b == '=') return OP_LE;
    if (a == '<' && b == '>') return OP_NE;
    if (a == '&' && b == '&') return OP_AND;
    if (a == '|' && b == '|') return OP_OR;
    if (a == '@' && b == '@') return OP_XOR;
    return OP_NONE;
}

// The class of a field reference operand: string types give 9, all others 8. A reference to
// the file itself ({file}) reads as the file's number in text, so it is a string too.
u16 FieldClass(StrValue operand) {
    FieldRef ref = ResolveFieldRef(operand);
    if (ref.status == 0 && (ref.field == 0 || FieldTypeIsString(ref.type))) return CLASS_STRFIELD;
    return CLASS_FIELD;
}

// The operator at offset `at`; sets op, precedence and next.
void ReadOperator(ExprToken& t, u16 at) {
    u8 a = static_cast<u8>(t.text[at]);
    if (a == ';' || a == ',') {
        t.op = OP_NONE;
        t.precedence = 0;
        t.next = static_cast<u16>(at + 1);
        return;
    }
    bool two = at + 1 < t.length && IsOperatorTail(static_cast<u8>(t.text[at + 1]));
    u8 b = two ? static_cast<u8>(t.text[at + 1]) : 0;
    t.op = OperatorIndex(a, b, two);
    t.precedence = kPrecedence[t.op];
    t.next = static_cast<u16>(at + (two ? 2 : 1));
}

}  // namespace

u16 OperatorPrecedence(u16 op) {
    return op <= OP_COUNT ? kPrecedence[op] : 0;
}

StrValue TokenOperand(const ExprToken& t) {
    return StrValue{t.text + t.start, t.operandLength};
}

StrValue TokenText(const ExprToken& t) {
    return StrValue{t.text, t.length};
}

StrValue TokenInside(const ExprToken& t) {
    u32 open = static_cast<u32>(t.start) + t.operandLength;
    if (open >= t.length || t.text[open] != '(') return StrValue{t.text, 0};
    u32 length = t.parenLength;
    if (open + 1 + length > t.length) length = t.length - open - 1;
    return StrValue{t.text + open + 1, static_cast<u16>(length)};
}

ExprToken NextToken(const ExprToken& t) {
    ExprToken n = t;
    u16 start = t.next < t.length ? t.next : t.length;
    n.start = start;
    n.function = 0;
    n.parenLength = 0;
    n.op = OP_NONE;
    n.precedence = 0;
    u16 flag = 0;
    u16 at = ScanOperator(t.text, start, t.length);
    n.operandLength = static_cast<u16>((at == kNotFound ? t.length : at) - start);
    if (at != kNotFound && t.text[at] == '(') {
        // operand( ... ): a name with its parenthesis
        StrValue name{t.text + start, n.operandLength};
        n.function = n.operandLength > 0 ? LookupFunction(name) : 0;
        flag = n.function != 0 ? CLASS_CALL : CLASS_ARRAY;
        n.parenLength = ParenthesisLength(StrValue{t.text, t.length}, start);
        u32 after = static_cast<u32>(at) + n.parenLength + 2;
        at = after < t.length ? ScanOperator(t.text, static_cast<u16>(after), t.length) : kNotFound;
    }
    if (at == kNotFound) {
        n.next = t.length;
    } else {
        ReadOperator(n, at);
    }
    n.cls = static_cast<u16>(ClassifyOperand(StrValue{t.text, t.length}, start, n.operandLength) +
                             flag);
    return n;
}

ExprToken SkipSubexpression(const ExprToken& t) {
    ExprToken n = NextToken(t);
    // A text that ends with an operator still ends in a token of operator 0: the empty
    // operand at the end, so every loop of this kind terminates.
    while (n.op != OP_NONE) n = NextToken(n);
    return n;
}

u16 ClassifyOperand(StrValue text, u16 start, u16 length) {
    if (length == 0) {
        return (start < text.length && text.text[start] == '(') ? CLASS_PAREN : CLASS_NUMBER;
    }
    const char* p = text.text + start;
    u16 dollar = kNotFound, hash = kNotFound, brace = kNotFound, paren = kNotFound;
    for (u16 i = 0; i < length; ++i) {
        char c = p[i];
        if (c == '\'' || c == '"') return CLASS_STRING;
        if (c == '$' && dollar == kNotFound) dollar = i;
        if (c == '#' && hash == kNotFound) hash = i;
        if (c == '{' && brace == kNotFound) brace = i;
        if (c == '(' && paren == kNotFound) paren = i;
    }
    if (dollar != kNotFound) return CLASS_STRVAR;
    if (hash != kNotFound) return CLASS_FIXVAR;
    if (brace != kNotFound) return FieldClass(StrValue{p, length});
    if (paren != kNotFound) return CLASS_ARRAY;
    return static_cast<u8>(p[0]) < 'A' ? CLASS_NUMBER : CLASS_INTVAR;
}

u16 ParenthesisLength(StrValue text, u16 offset) {
    u16 open = ScanChar(text.text, offset, text.length, '(');
    if (open == kNotFound) return 0;
    u16 close = ScanMatching(text.text, open, text.length);
    if (close == kNotFound) return static_cast<u16>(text.length - open - 1);
    return static_cast<u16>(close - open - 1);
}
