// core.cpp - creating and tearing down the whole core runtime state: memory, registers,
// error register, hooks, file table and catalogue.
#include "core/core.h"

#include "core/files.h"
#include "core/hooks.h"
#include "core/memblock.h"
#include "core/messages.h"
#include "core/registers.h"
#include "core/status.h"
#include "core/strarea.h"

StatusCode CoreReset(u16 tempSize) {
    FileTableReset();
    RegisterForget();  // its blocks go with the block table below
    BlockTableConfigure(kBlockEntries, tempSize);
    StatusCode status = CoreMemoryReset(tempSize);
    if (status == STATUS_OK) status = RegisterCreate();
    ClearError();
    HookReset();
    CatalogueReset();
    return status;
}

void CoreShutdown() {
    RegisterFreeAll();
    AreaShutdown();
    FileTableReset();
}
