// lockwait.h - the lock-wait notice: the pop-up that names the data file being worked on while
// the reorganisation options run over every table.
#pragma once
#include "core/types.h"

// Shows `text` (lines separated by CR LF) in a topmost pop-up centred on the screen, or
// repaints the one shown; an empty text destroys it. Always 0.
StatusCode LockWaitNotice(StrValue text);
// Makes LockWaitNotice the data-file engine's wait notice.
void LockWaitRegister();
