// paths_test.cpp - application folders, relative resolution, folder creation and the
// expansion of %NAME% references.
#include "shell/paths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/core.h"
#include "core/files.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "platform/os/os.h"
#include "shell/cmdline.h"
#include "support/str_text.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class PathsTest : public ::testing::Test {
  protected:
    // Environment slots and the stored command line outlast a single call, so each test starts
    // from a reset runtime in which the slots it does not set are empty.
    void SetUp() override { ASSERT_EQ(RuntimeReset(), 0); }
    void TearDown() override { CoreShutdown(); }
    // Writes one entry of AREA_ENV, the area that the folder and reference functions are expected
    // to read their settings from.
    void Slot(u16 slot, const char* text) { AreaSet(AREA_ENV, slot, StrFromC(text)); }
    // The working folder depends on where the tests are started, so expected values are built from
    // it and not written out.
    std::string Current() { return S(CurrentFolder()); }
};

// Resolution works on the text, so these folders need not exist. A ".." removes one part of the
// base, "." is dropped, slashes become backslashes, and a trailing backslash on the base changes
// nothing. An empty base leaves the relative path as it is.
TEST_F(PathsTest, ResolveRelative) {
    struct Case {
        const char* base;
        const char* rel;
        const char* expected;
    } cases[] = {
        {"C:\\APP\\BIN", "..\\data", "C:\\APP\\data"},
        {"C:\\APP\\BIN", "..\\..\\x", "C:\\x"},
        {"C:\\APP\\BIN\\", "..\\data", "C:\\APP\\data"},
        {"C:\\APP", "Help", "C:\\APP\\Help"},
        {"C:\\APP", ".\\Help", "C:\\APP\\Help"},
        {"C:\\APP", "a\\.\\.\\b", "C:\\APP\\a\\b"},
        {"C:\\APP\\BIN", "..", "C:\\APP"},
        {"C:/APP/BIN", "../data", "C:\\APP\\data"},
        {"\\work\\main", "..\\..\\x", "\\x"},
        {"", "Backups", "Backups"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(ResolveRelative(StrFromC(c.base), StrFromC(c.rel))), c.expected)
            << c.base << " + " << c.rel;
}

TEST_F(PathsTest, DataFolderDependsOnTheProgramDrive) {
    Slot(ENV_APPFOLDER, "X:\\APPS\\VL");
    NormalizeCommandLine(StrLit("E:\\APP\\prog.exe /A:1"));
    // No document folder is set yet, so the documents path is the current folder, and an E:
    // program takes its data folder relative to that.
    std::string docsBased = S(ResolveRelative(V(Current()), StrLit("..\\data")));
    EXPECT_EQ(S(AppPath(APPPATH_DATA)), docsBased);
    NormalizeCommandLine(StrLit("F:\\APP\\prog.exe"));
    // For a program on F: the application folder is the base: "..\data" from X:\APPS\VL gives
    // X:\APPS\data.
    EXPECT_EQ(S(AppPath(APPPATH_DATA)), "X:\\APPS\\data");
    NormalizeCommandLine(StrLit("c:\\app\\prog.exe"));  // lower case letters count as late
    EXPECT_EQ(S(AppPath(APPPATH_DATA)), "X:\\APPS\\data");
    Slot(ENV_DOCFOLDER, "D:\\DOCS\\CUR");
    NormalizeCommandLine(StrLit("/usr/bin/prog"));
    // A program path without a drive letter uses the documents folder, which is now set: "..\data"
    // from D:\DOCS\CUR gives D:\DOCS\data.
    EXPECT_EQ(S(AppPath(APPPATH_DATA)), "D:\\DOCS\\data");
}

TEST_F(PathsTest, FoldersFromTheEnvironmentSlots) {
    EXPECT_EQ(S(AppPath(APPPATH_RUNPATH)), OsWindowsPath(OsExecutableFolder()));
    EXPECT_EQ(S(AppPath(APPPATH_DEFAULT)), "");
    EXPECT_EQ(S(AppPath(APPPATH_DOCS)), Current());
    // With no application folder the result is the bare relative name, without a leading backslash
    // that would make it point at the root.
    EXPECT_EQ(S(AppPath(APPPATH_HELP)), "Help");
    EXPECT_EQ(S(AppPath(APPPATH_BACKUP)), "Backups");
    EXPECT_EQ(S(AppPath(APPPATH_BACKREL)), Current() + "\\Backups");
    // Folder numbers run from 1 to 7, so 0 and 8 are the nearest invalid ones, and both give an
    // empty path.
    EXPECT_EQ(S(AppPath(0)), "");
    EXPECT_EQ(S(AppPath(8)), "");

    Slot(ENV_APPFOLDER, "C:\\VL");
    Slot(ENV_DOCFOLDER, "D:\\DOCS");
    Slot(ENV_DATABASE, "srv,'Shop',user,pw");
    EXPECT_EQ(S(AppPath(APPPATH_DEFAULT)), "C:\\VL");
    EXPECT_EQ(S(AppPath(APPPATH_DOCS)), "D:\\DOCS");
    EXPECT_EQ(S(AppPath(APPPATH_HELP)), "C:\\VL\\Help");
    EXPECT_EQ(S(AppPath(APPPATH_BACKUP)), "D:\\DOCS\\Backups");
    // This path stays under the current folder even though a document folder is set. The database
    // slot adds two parts: the unquoted host in upper case and the quoted name as written.
    EXPECT_EQ(S(AppPath(APPPATH_BACKREL)), Current() + "\\Backups\\SRV\\Shop");
    Slot(ENV_HELPFOLDER, "H:\\HELP");
    // The help slot replaces the whole path, and no "Help" is added to it.
    EXPECT_EQ(S(AppPath(APPPATH_HELP)), "H:\\HELP");
    EXPECT_EQ(S(AppPathFile(StrLit("X.DAT"), APPPATH_DEFAULT)), "C:\\VL\\X.DAT");
}

TEST_F(PathsTest, ProgramPathIsTheFirstWordUnquoted) {
    // The quotes hold the blank inside the path together and are removed from the result.
    NormalizeCommandLine(StrLit("\"C:\\My App\\prog.exe\"  /RUN:Menu"));
    EXPECT_EQ(S(ProgramPath()), "C:\\My App\\prog.exe");
    NormalizeCommandLine(StrLit(""));
    EXPECT_EQ(S(ProgramPath()), "");
}

TEST_F(PathsTest, ExpandReferences) {
    setenv("TEMP", "C:\\TMP", 1);
    Slot(ENV_APNAME, "VL0001:Orders");
    // The slot's own text holds a reference, so expanding %APDESCRIP% takes a second step, in
    // which %LANGMODULE% reads the language slot and gives "ES".
    Slot(ENV_APDESCRIP, "%LANGMODULE%-title");
    Slot(ENV_LANGUAGE, "ES");
    Slot(ENV_APPFOLDER, "C:\\VL");
    Slot(ENV_DATABASE, "host,'Shop',u,p");
    // %APNAME% gives the first two characters of its slot, "VL". %DOCPATH% shows the application
    // folder slot, and %DATAPATH% is empty because its slot is unset. A lone percent sign, as in
    // "100%", stays as it is.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"%APNAME%CLCUSR.DAT", "VLCLCUSR.DAT"},
        {"%TEMP%\\x", "C:\\TMP\\x"},
        {"%Temp%\\x", "C:\\TMP\\x"},
        {"a%NOSUCH%b", "ab"},
        {"%APPPATH_DEFAULT%\\X.DAT", "C:\\VL\\X.DAT"},
        {"%APPPATH_DEFAULT%+%APPPATH_DEFAULT%", "C:\\VL+C:\\VL"},
        {"%APDESCRIP%", "ES-title"},  // references produced by a replacement expand in turn
        {"%DATABASE_DBNAME%@%DATABASE_HOST%", "Shop@HOST"},
        {"%DOCPATH%;%DATAPATH%", "C:\\VL;"},
        {"%NOSUCH%%APPPATH_DEFAULT%", ""},  // after an unknown name, folders read as empty
        {"100%", "100%"},
        {"no references", "no references"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(ExpandReferences(StrFromC(c.text))), c.expected) << c.text;
    unsetenv("TEMP");
}

TEST_F(PathsTest, SelfReferenceEnds) {
    // Expanding this value produces the same reference again, with one more "x" each time, so the
    // expansion has to stop by a limit of its own.
    Slot(ENV_APDESCRIP, "x%APDESCRIP%");
    StrValue result = ExpandReferences(StrLit("%APDESCRIP%"));
    EXPECT_TRUE(!result.defined() || result.length < 65535);  // it returns at all
}

TEST_F(PathsTest, MakeFolders) {
    TempFolder folder;
    ASSERT_TRUE(folder.Make("velmora_paths_"));
    std::string root = folder.path().string();
    std::string deep = OsWindowsPath(root) + "\\a\\b\\c";
    EXPECT_EQ(MakeFolders(V(deep)), 0);
    // Checks through the host's own path, which shows that the backslash path given to MakeFolders
    // was really turned into nested folders.
    EXPECT_TRUE(fs::is_directory(root + "/a/b/c"));
    EXPECT_EQ(MakeFolders(V(deep)), 0);  // already there
    // A name without any folder separator is refused, and the detail must name it so that the
    // message can show what was wrong.
    EXPECT_EQ(MakeFolders(StrLit("NOFOLDER")), BADINPUTDATA);
    EXPECT_NE(S(StatusDetail()).find("NOFOLDER"), std::string::npos);
}

TEST_F(PathsTest, EveryFolderNameAndItsReference) {
    const char* names[] = {"APPPATH_RUNPATH", "APPPATH_DEFAULT", "APPPATH_DATA",   "APPPATH_DOCS",
                           "APPPATH_HELP",    "APPPATH_BACKUP",  "APPPATH_BACKREL"};
    const u16 numbers[] = {APPPATH_RUNPATH, APPPATH_DEFAULT, APPPATH_DATA,   APPPATH_DOCS,
                           APPPATH_HELP,    APPPATH_BACKUP,  APPPATH_BACKREL};
    Slot(ENV_APPFOLDER, "C:\\VL\\APP");
    Slot(ENV_DOCFOLDER, "D:\\DOCS");
    for (u16 n = 1; n <= 7; ++n) {
        SCOPED_TRACE(names[n - 1]);
        EXPECT_EQ(numbers[n - 1], n);
        EXPECT_EQ(S(AppPathName(n)), names[n - 1]);
        // The angle brackets make an empty result visible as "<>" and show that the text around a
        // reference survives.
        std::string reference = std::string("<%") + names[n - 1] + "%>";
        EXPECT_EQ(S(ExpandReferences(V(reference))), "<" + S(AppPath(n)) + ">");
        std::string lower = reference;
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char can hold.
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(S(ExpandReferences(V(lower))), "<>");  // folder names match exactly
    }
}

TEST_F(PathsTest, EveryWindowsVariableAndEnvironmentSlot) {
    const char* variables[] = {
        "ALLUSERSPROFILE", "APPDATA",     "CommonProgramFiles", "HOMEDRIVE", "HOMEPATH",
        "ProgramFiles",    "SYSTEMDRIVE", "SystemRoot",         "TEMP",      "USERPROFILE"};
    for (const char* name : variables) {
        SCOPED_TRACE(name);
        setenv(name, "VAL", 1);
        EXPECT_EQ(S(ExpandReferences(V(std::string("a%") + name + "%b"))), "aVALb");
        std::string upper = name;
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // The reference is in upper case while a variable such as ProgramFiles is set in mixed
        // case, so the lookup of these names must ignore case.
        EXPECT_EQ(S(ExpandReferences(V("%" + upper + "%"))), "VAL");
        unsetenv(name);  // an unset variable reads as the host's stand-in, if any
        // The expected text is built with EnvValue, because what an unset variable reads as can
        // differ between hosts.
        EXPECT_EQ(S(ExpandReferences(V(std::string("a%") + name + "%b"))),
                  "a" + S(EnvValue(StrFromC(name))) + "b");
    }
    const char* slots[] = {"COMMANDLINE", "APNAME",   "APDESCRIP", "LANGMODULE",
                           "DOCPATH",     "DATAPATH", "HELPPATH"};
    for (u16 slot = 1; slot <= 7; ++slot) Slot(slot, ("S" + std::to_string(slot)).c_str());
    // Must follow the loop, which would otherwise overwrite it with "S2". "ABCD:x" then gives the
    // expected "AB".
    Slot(ENV_APNAME, "ABCD:x");
    Slot(ENV_DATABASE, "h,d,u,p");
    const char* slotValues[] = {"S1", "AB", "S3", "S4", "S5", "S6", "S7"};
    for (u16 slot = 1; slot <= 7; ++slot)
        EXPECT_EQ(S(ExpandReferences(V(std::string("%") + slots[slot - 1] + "%"))),
                  slotValues[slot - 1])
            << slots[slot - 1];
    // The four database fields are unquoted here, so all of them come back in upper case.
    EXPECT_EQ(S(ExpandReferences(StrLit("%DATABASE_HOST%.%DATABASE_DBNAME%.%DATABASE_USER%."
                                        "%DATABASE_PASSW%"))),
              "H.D.U.P");
    EXPECT_EQ(S(ExpandReferences(StrLit("%apname%"))), "");  // slot names match exactly
}

}  // namespace
