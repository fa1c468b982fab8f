// app_run.h - a fresh runtime on the application in the current folder, as a new run of the
// program finds it before its windows: expressions, built-ins, procedures, the data layer
// with the save journal, and the dictionary of VL0001 loaded with its tables announced.
#pragma once
#include <gtest/gtest.h>

#include "builtins/builtins.h"
#include "core/registers.h"
#include "core/reset.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "data/dictionary.h"
#include "data/exprlink.h"
#include "expr/variables.h"
#include "maint/savejournal.h"
#include "proc/procedure.h"

inline void StartAppRun() {
    ASSERT_EQ(RuntimeReset(), 0);
    DictReset();
    ASSERT_EQ(VariablesInit(), 0);
    BuiltinsRegister();
    ProcRegister();
    DataRegisterWithExpr();
    SaveJournalRegister();
    AreaSet(AREA_ENV, ENV_APNAME, StrLit("VL0001"));
    AreaSet(AREA_ENV, ENV_APPFOLDER, StrLit(""));
    ASSERT_EQ(DictLoad(StrLit(""), StrLit("VL"), StrLit("")), 0);
    DataAnnounceFiles();
}
