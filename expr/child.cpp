// child.cpp - ProcessChild: starting external programs is not part of this system; the call
// records why and fails, and its callers treat the program as not having run.
#include "expr/child.h"

#include "core/status.h"
#include "core/status_codes.h"

StatusCode ProcessChild(u16 mode, StrValue command) {
    (void)mode;
    (void)command;
    return StatusMessage(FEATUREREMOVED, StrLit("ProcessChild"), false);
}
