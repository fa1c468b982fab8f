// tokenizer.h - the expression tokenizer: preparing a text (syntax check, blank removal,
// macros), the token stream, operand classes, built-in names and parenthesised stretches.
#pragma once
#include "core/types.h"

// Operators, by their 1-based index in the operator list "*,/,!,%,÷,+,-,=,>,<,==,>=,<=,<>,
// &,|,@,&&,||,@@". 0 means none: end of text, a separator, or an operator text not listed.
enum : u16 {
    OP_NONE = 0,
    OP_MUL = 1,
    OP_DIV = 2,
    OP_ROUND = 3,     // !  round to k decimals
    OP_PERCENT = 4,   // %  b percent of a
    OP_DISCOUNT = 5,  // ÷ (byte 0xF7)  a less b percent
    OP_ADD = 6,
    OP_SUB = 7,
    OP_ASSIGN = 8,
    OP_GT = 9,
    OP_LT = 10,
    OP_EQ = 11,
    OP_GE = 12,
    OP_LE = 13,
    OP_NE = 14,
    OP_BITAND = 15,  // &
    OP_BITOR = 16,   // |  (precedence 5)
    OP_BITXOR = 17,  // @
    OP_AND = 18,     // &&
    OP_OR = 19,      // ||
    OP_XOR = 20,     // @@
    OP_COUNT = 20,
};

// Operand classes (bit values). CLASS_ARRAY or CLASS_CALL is added to the class of the name in
// front of a parenthesis. After evaluation a token's class is the value's kind (0 or 1).
enum : u16 {
    CLASS_NUMBER = 0,    // number literal, dot constant or empty operand
    CLASS_STRING = 1,    // string literal (holds a quote); also the string bit
    CLASS_INTVAR = 2,    // name without suffix
    CLASS_STRVAR = 3,    // name with $
    CLASS_FIXVAR = 6,    // name with #
    CLASS_FIELD = 8,     // numeric field reference name{file}
    CLASS_STRFIELD = 9,  // field reference of type A, B, C, D or F
    CLASS_ARRAY = 16,    // name( that is not a built-in function
    CLASS_CALL = 32,     // name( that is a built-in function
    CLASS_PAREN = 64,    // ( sub-expression )
};

// The value kinds that a token carries after evaluation.
enum : u16 { KIND_NUMBER = 0, KIND_STRING = 1 };

// One operand together with the operator that follows it. A plain value, passed by copy.
struct ExprToken {
    const char* text = nullptr;  // the whole prepared expression
    u16 length = 0;              // length of text
    u16 spare = 0;
    u16 op = 0;             // OP_* following the operand
    u16 cls = 0;            // operand class, later the value kind
    u16 start = 0;          // offset of the operand
    u16 operandLength = 0;  // for a call or subscript: length of the name before "("
    u16 next = 0;           // offset at which the following token begins
    u16 parenLength = 0;    // text between the operand's "(" and its matching ")"
    u16 precedence = 0;     // of op; 0 when there is none
    u16 function = 0;       // 1-based built-in number when the operand is a call of one
    u32 status = 0;         // low 16 bits: 0 or a StatusCode
};

// The operand text of a token (a view into the token's text).
StrValue TokenOperand(const ExprToken& t);
// The token's whole text.
StrValue TokenText(const ExprToken& t);
// The text inside the parenthesis that follows the operand (empty when there is none).
StrValue TokenInside(const ExprToken& t);
// Precedence of an operator index (0 for 0 and unknown indexes).
u16 OperatorPrecedence(u16 op);

// Prepares a text (syntax check, blank removal, macro expansion) and returns its initial token.
// The prepared text is a temporary when it differs from the text given, else the text itself.
ExprToken OpenExpression(StrValue text);
// The token that follows t (evaluates nothing).
ExprToken NextToken(const ExprToken& t);
// Takes tokens until one has operator 0 and returns it.
ExprToken SkipSubexpression(const ExprToken& t);
// A token confined to the text inside the parenthesis of the call token t: its first
// NextToken yields the first argument.
ExprToken ArgumentList(const ExprToken& t);

struct ArgSpan {
    u16 offset = 0;
    u16 length = 0;
};
// The argument stretches of a token made by ArgumentList, found without evaluating; at most
// max spans are written into out. Returns the number of arguments (may exceed max).
u16 SplitArguments(const ExprToken& args, ArgSpan* out, u16 max);

u16 ClassifyOperand(StrValue text, u16 start, u16 length);
// Built-in function number (1-based) of a name, 0 if none; exact, then upper case.
u16 LookupFunction(StrValue name);
// From the first "(" at or after offset: the length up to its matching ")".
u16 ParenthesisLength(StrValue text, u16 offset);
// The n-th (1-based) sub-expression of a list "a;b;c" (a view; empty when absent).
StrValue NthSubexpression(StrValue text, u16 n);
// Class of the first token of a text.
u16 FirstOperandClass(StrValue text);
// 1 for a string expression, 0 for a numeric one, or the status of opening the text.
u16 ExpressionIsString(StrValue text);
// T: "name=value", the value quoted for a string name, 0 for an empty numeric value.
StrValue BuildAssignmentText(StrValue name, StrValue value);
