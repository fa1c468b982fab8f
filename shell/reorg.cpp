// reorg.cpp - RunReorgOptions over the data files of the dictionary, and RecoverLocks after a
// run that ended without closing them.
#include "shell/reorg.h"

#include "core/status.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "shell/reorg_internal.h"

namespace {

// Step 1 for one table: wait for it, unlock it, reorganise it.
StatusCode ReorgTable(u16 table, u16 options) {
    StatusCode status = TableWaitFree(table);
    if (status == 0 && (options & REORG_UNLOCK)) status = TableUnlock(table);
    if (status == 0 && (options & REORG_REORGANIZE) && TableHasRecords(table))
        status = TableReorganize(table);
    return status;
}

}  // namespace

StatusCode RunReorgOptions(u16 options) {
    StatusCode status = 0;
    for (u16 t = 1; t <= DictFileCount() && status == 0; ++t) status = ReorgTable(t, options);
    if (status == 0 && (options & (REORG_BACKUP | REORG_RESTORE)))
        status = CopyFolderFiles((options & REORG_RESTORE) != 0);
    WaitNoticeEnd();
    return status;
}

StatusCode RecoverLocks() {
    bool left = false;
    for (u16 t = 1; t <= DictFileCount() && !left; ++t) left = TableLockLeft(t);
    if (!left) return 0;
    StatusCode status = RunReorgOptions(REORG_UNLOCK | REORG_REORGANIZE);
    return status != 0 ? status : 1;
}
