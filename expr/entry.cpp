// entry.cpp - the evaluation entry points built on Evaluate: conditions, integers, strings,
// side effects only, string-or-text, numbers for C++ callers and expression files.
#include <cstring>

#include "core/files.h"
#include "core/lines.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/tempstack.h"
#include "expr/evaluate.h"
#include "expr/numbers.h"

namespace {

bool AllBlank(StrValue text) {
    for (u16 i = 0; i < text.length; ++i)
        if (text.text[i] != ' ') return false;
    return true;
}

// The text of an expression file: every "\r\n", then every remaining "\n", becomes ";".
StrValue JoinFileLines(StrValue content) {
    char* out = TempAllocPtr(content.length, 255);
    if (out == nullptr) return StrUndefined(OUTOFMEMORY);
    u16 used = 0;
    for (u16 i = 0; i < content.length; ++i) {
        char c = content.text[i];
        if (c == '\r' && i + 1 < content.length && content.text[i + 1] == '\n') {
            out[used++] = ';';
            ++i;
        } else {
            out[used++] = c == '\n' ? ';' : c;
        }
    }
    return StrValue{out, used};
}

}  // namespace

u16 EvaluateCondition(StrValue text) {
    if (text.defined() && AllBlank(text)) return 1;
    TempScope scope;
    u16 k = Evaluate(text);
    if (k >= USERCANCELED) return k;
    if (k == KIND_STRING) return 0;
    return NumTop() != 0 ? 1 : 0;
}

i16 EvaluateInteger(StrValue text) {
    TempScope scope;
    u16 k = Evaluate(text);
    return k == KIND_NUMBER ? NumToInt(NumTop()) : 0;
}

StrValue EvaluateString(StrValue text) {
    TempScope scope;
    u16 k = Evaluate(text);
    if (k == KIND_STRING) return scope.Return(TempTop());
    if (k == KIND_NUMBER || k == TYPEWARNING) return scope.Return(NumToText(NumTop()));
    return StrUndefined(k);
}

StatusCode EvaluateForStatus(StrValue text) {
    TempScope scope;
    u16 k = Evaluate(text);
    return k >= TYPEMISMATCH ? k : 0;
}

StrValue EvaluateIfString(StrValue text) {
    if (ExpressionIsString(text) != 1) return text;
    return EvaluateString(text);
}

StatusCode EvaluateFile(StrValue fileName, bool required) {
    TempScope scope;
    StrValue path = FindInFolders(AreaGet(AREA_ENV, ENV_APPFOLDER), fileName);
    bool found = path.defined() && path.length > 0;
    StrValue content = found ? FileLoad(path, 0, kToEnd) : StrUndefined(FILENOTFOUND);
    // A file longer than a text can hold cannot be read whole (the load refuses it);
    // evaluating the part that fits would run a cut expression, so the file is refused.
    if (!content.defined() && content.length == STRINGTOOLONG)
        return StatusMessage(STRINGTOOLONG, fileName, false);
    if (!content.defined() || content.length == 0) {
        if (!required) return 0;
        return StatusMessage(FILENOTFOUND, fileName, false);
    }
    StrValue joined = JoinFileLines(content);
    if (!joined.defined()) return joined.length;
    return EvaluateForStatus(joined);
}
