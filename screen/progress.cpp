// progress.cpp - the progress pop-up operations: only their names and the cancel poll remain;
// no pop-up is shown.
#include "core/status.h"
#include "screen/controls.h"

StatusCode ProgressPopUp() {
    RaiseStatus(1, EC_SCREENS, FEATUREREMOVED);
    return StatusMessage(FEATUREREMOVED, StrLit("ProgressPopUp"), false);
}

u16 ProgressPopUpCancel() {
    return 0;
}

StatusCode ProgressNoOp(u32, u32) {
    return 0;
}
