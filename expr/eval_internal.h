// eval_internal.h - steps of the evaluator shared between its files (not for other layers).
#pragma once
#include "core/tempstack.h"
#include "expr/tokenizer.h"

// Leaves exactly one entry above mark: the top entry, or an empty one when none is there.
void EvalKeepTop(TempMarkT mark);

ExprToken EvalApplyOne(const ExprToken& r, TempMarkT base);
StatusCode EvalOperate(const ExprToken& r, ExprToken& n, StrValue left, TempMarkT base);
StatusCode EvalAssignTo(const ExprToken& r, ExprToken& n, TempMarkT base);
StatusCode EvalStoreValue(const ExprToken& target, bool valueIsString);
