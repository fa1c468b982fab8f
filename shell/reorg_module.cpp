// reorg_module.cpp - the Reorg module: the option dialog, proposing a backup when one is due,
// and the run of the chosen options.
#include "core/registers.h"
#include "core/status.h"
#include "core/strvalue.h"
#include "core/sysvars.h"
#include "screen/accept.h"
#include "screen/screenset.h"
#include "shell/reorg.h"

namespace {}  // namespace

StatusCode ReorgModule() {
    i16 saved = WordGet(SV_USER01);
    WordSet(SV_USER01, BackupDue() ? REORG_UNLOCK | REORG_REORGANIZE | REORG_BACKUP
                                   : REORG_UNLOCK | REORG_REORGANIZE);
    WordFlag(SV_AUXSTAT, AUXSTAT_CHECKBOXES, true);
    StatusCode status =
        AcceptOptions(StrLit("Reorg. Options"), StrLit("UnLock,Reorg.,Backup,Restore"), SV_USER01);
    if (status == 0) {
        status = RunReorgOptions(static_cast<u16>(WordGet(SV_USER01)));
        if (status == 0) ReportStatus(0);
    } else if (status == USERCANCELED) {
        status = 0;  // nothing was asked for
    }
    WordFlag(SV_AUXSTAT, AUXSTAT_CHECKBOXES, false);
    WordSet(SV_USER01, saved);
    return status;
}
