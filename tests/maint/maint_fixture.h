// maint_fixture.h - a fresh runtime on a copy of the maintenance fixture application
// (tests/e2e/fixtures/maint: items with group totals, sales of a header and lines, their
// related updates) in a temporary current folder, with helpers to put records and read files.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "builtins/builtins.h"
#include "core/files.h"
#include "core/registers.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "data/exprlink.h"
#include "expr/evaluate.h"
#include "expr/variables.h"
#include "maint/savejournal.h"
#include "proc/procedure.h"
#include "support/app_run.h"
#include "support/str_text.h"
#include "support/temp_folder.h"

// Tables of the fixture dictionary.
enum : u16 { kItems = 1, kTotals = 2, kSales = 3 };

inline std::string FixtureApp() {
    std::string self = __FILE__;
    return self.substr(0, self.rfind("/tests/maint/")) + "/tests/e2e/fixtures/maint";
}

// Every file of a folder and its bytes.
using FolderBytes = std::map<std::string, std::string>;
inline FolderBytes ReadFolder(const std::filesystem::path& folder) {
    FolderBytes out;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) out[entry.path().filename().string()] = ReadFile(entry.path());
    return out;
}

class MaintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.Make("velmora-maint-"));
        for (const auto& entry : std::filesystem::directory_iterator(FixtureApp()))
            std::filesystem::copy(entry.path(), folder_.path() / entry.path().filename());
        folder_.Enter();
        StartRun();
    }
    void TearDown() override {
        FileFailWritesAfter(0);
        DatReset();
        RuntimeReset();
        folder_.Remove();
    }

    // A fresh runtime on the folder, as a new run of the program finds it.
    void StartRun() { StartAppRun(); }
    // The end of a run that is killed: nothing is closed or written.
    void KillRun() {
        FileFailWritesAfter(0);
        DatReset();
        RuntimeReset();
    }

    // Opens the three tables for update, SALES current.
    void OpenAll() { ASSERT_LT(DatOpenSet(StrLit("ITEMS;2,TOTALS;2,SALES;2")), USERCANCELED); }
    // Closes every table so that the files are complete.
    void CloseAll() { ASSERT_EQ(DatCloseAll(), 0); }

    static void Put(u16 table, const std::map<std::string, std::string>& fields) {
        for (const auto& [name, value] : fields) {
            u16 field = DictFieldByName(table, V(name));
            ASSERT_NE(field, kNotFound) << name;
            ASSERT_EQ(FieldPut(table, field, V(value)), 0) << name;
        }
    }
    static std::string Get(u16 table, const std::string& name) {
        TempScope scope;
        return S(StrTrim(FieldRead(table, DictFieldByName(table, V(name))), TrimBoth));
    }
    // A new record of a table with the given fields in copy 1.
    static void NewRecord(u16 table, const std::map<std::string, std::string>& fields) {
        ASSERT_EQ(DatMove(table, MOVE_NEW), RESULT_NEW);
        Put(table, fields);
    }
    // Positions a table on the record of a key; the search result.
    static StatusCode Find(u16 table, const std::string& key) {
        return DatFind(table, 1, V(key), 0);
    }
    // QTY of the TOTALS record of a key, "-" when there is none.
    static std::string Total(const std::string& key) {
        if (Find(kTotals, key) != RESULT_FOUND) return "-";
        return Get(kTotals, "QTY");
    }

    FolderBytes Files() const { return ReadFolder(folder_.path()); }

    TempFolder folder_;
};
