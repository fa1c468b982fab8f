// reorg_tables.cpp - the data-file engine's side of the reorganisation options: lock files,
// the wait for a table, reorganisation.
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "shell/reorg_internal.h"

bool TableLockLeft(u16 table) {
    return DatLockFilesInUse() && DatLockFileExists(table);
}

// A lock file names no owner, so no other run can be told apart from a run that ended
// without closing: the notice shows the table being worked on and the work goes on.
StatusCode TableWaitFree(u16 table) {
    TempScope scope;
    return WaitNotice(DictFileName(table, DICT_NAME_STORED));
}

StatusCode TableUnlock(u16 table) {
    return DatUnlock(table);
}

StatusCode TableReorganize(u16 table) {
    return DatReorganize(table, nullptr);
}

bool TableHasRecords(u16 table) {
    return DictFile(table).recordLength > 0;
}
