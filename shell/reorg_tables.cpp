// reorg_tables.cpp - the data-file engine's side of the reorganisation options: traces of an
// unclean end, the wait for a table that another run holds, unlocking, reorganising.
#include <chrono>
#include <thread>

#include "core/reset.h"
#include "core/status.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "data/recovery.h"
#include "shell/reorg.h"
#include "shell/reorg_internal.h"

namespace {

constexpr u32 kDefaultWaitLimit = 30000;  // milliseconds
constexpr u32 kWaitStep = 100;
u32 gWaitLimit = kDefaultWaitLimit;

void WaitReset() {
    gWaitLimit = kDefaultWaitLimit;
}
const bool kWaitReset = ResetEnrol("table wait limit", ResetLayer::Shell, &WaitReset);

StatusCode Notice(u16 table, bool waiting) {
    TempScope scope;
    StrValue name = DictFileName(table, DICT_NAME_STORED);
    return WaitNotice(waiting ? StrConcat(StrLit("... "), name) : name);
}

}  // namespace

void SetTableWaitLimit(u32 milliseconds) {
    gWaitLimit = milliseconds;
}

bool TableLockLeft(u16 table) {
    return DatRecoveryNeeded(table);
}

// A table this run has open is free for it; one that another run has open is waited for,
// at most the wait limit, after which it is refused with its lock file's name.
StatusCode TableWaitFree(u16 table) {
    if (DatIsOpen(table)) return Notice(table, false);
    for (u32 waited = 0; DatInUseElsewhere(table); waited += kWaitStep) {
        if (waited >= gWaitLimit) {
            TempScope scope;
            StatusMessage(PERMISSIONDENIED, DatLockFileName(table), false);
            return PERMISSIONDENIED;
        }
        Notice(table, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(kWaitStep));
    }
    return Notice(table, false);
}

// Only a lock file that no running process holds is deleted; the lock of a table this run
// has open is its own and goes when the table is closed.
StatusCode TableUnlock(u16 table) {
    if (DatIsOpen(table)) return 0;
    return DatUnlockStale(table);
}

StatusCode TableReorganize(u16 table) {
    return DatReorganize(table, nullptr);
}

bool TableHasRecords(u16 table) {
    return DictFile(table).recordLength > 0;
}
