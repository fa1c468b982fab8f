// modules_test.cpp - module call parsing and dispatch, the default handler, module specs,
// parameter names with prefixes and parameter values with their fallbacks.
#include "shell/modules.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "core/lines.h"
#include "core/messages.h"
#include "core/modparams.h"
#include "core/registers.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "support/str_text.h"
#include "support/temp_folder.h"

namespace {

// What the fake services were called with.
struct Calls {
    // One entry per fake call, in the order the calls arrive, so a test can check both the
    // arguments and the sequence with a single vector comparison.
    std::vector<std::string> log;
    // Returned by the menu, dialog, report and reorg fakes. FakeEvaluate ignores it and returns 0,
    // so a failing answer set here reaches the caller through the service itself.
    StatusCode answer = 0;
    std::string deviceParam;  // DEVICE$ of the current set while a report runs
};
// The fakes are plain functions with no object to keep state in, so they share this record. SetUp
// replaces it before each test.
Calls calls;

StatusCode FakeMenu(StrValue call) {
    calls.log.push_back("menu " + S(call));
    return calls.answer;
}
StatusCode FakeDialog(StrValue parameters, u16 flags, i16 handler) {
    // Flags and handler are written as decimal numbers, so a handler of -1 appears as "dialog
    // PED.PPN,3 82 -1".
    calls.log.push_back("dialog " + S(parameters) + " " + std::to_string(flags) + " " +
                        std::to_string(handler));
    return calls.answer;
}
StatusCode FakeReport(u16 mode, StrValue device, StrValue document, StrValue docSets,
                      StrValue files, StrValue extra) {
    // The brackets keep empty arguments visible: a call with just a document logs "report 1 []
    // [DOC] [] [] []", which shows which position was filled.
    calls.log.push_back("report " + std::to_string(mode) + " [" + S(device) + "] [" + S(document) +
                        "] [" + S(docSets) + "] [" + S(files) + "] [" + S(extra) + "]");
    // DEVICE$ has to be read during the call. The parameter set is popped before DispatchModule
    // returns, so a test looking afterwards would find nothing.
    calls.deviceParam = S(CurrentParam(PARM_DEVICE));
    return calls.answer;
}
StatusCode FakeReorg() {
    calls.log.push_back("reorg");
    return calls.answer;
}
StatusCode FakeEvaluate(StrValue text) {
    calls.log.push_back("evaluate " + S(text));
    return 0;
}
// Gives "7" for whatever name is asked. The log is the real check, because it shows the exact
// spelling in which the name arrives.
StrValue FakeVariable(StrValue name) {
    calls.log.push_back("variable " + S(name));
    return StrLit("7");
}
StrValue FakeSubstitute(StrValue text) {
    std::string s = S(text);
    // Replaces the first "[R]" and leaves text without it unchanged, so "[R],INF.PPN,2" becomes
    // "Report,INF.PPN,2".
    size_t at = s.find("[R]");
    if (at != std::string::npos) s.replace(at, 3, "Report");
    // StrMake is given the buffer of the local string, which ends with this function, so a copy is
    // returned instead.
    StrValue copy = StrCopy(StrMake(s.data(), static_cast<u32>(s.size())));
    return copy;
}

// Codes seen by RecordingHandler in call order. It lives outside Calls, so SetUp has to clear it
// separately.
std::vector<ModuleCode> handled;
// Returns 42 where OtherHandler returns 99, so the result of DispatchModule alone tells which of
// the two handlers ran.
StatusCode RecordingHandler(ModuleCode code, StrValue) {
    handled.push_back(code);
    return 42;
}
StatusCode OtherHandler(ModuleCode, StrValue) {
    return 99;
}

// Answers a message box with 0 and shows nothing, so tests that provoke failures run without
// waiting for a user.
u16 SilentBox(StrValue, StrValue, u16) {
    return 0;
}

class ModulesTest : public ::testing::Test {
  protected:
    // The tests count on starting from a clean runtime: one expects ModuleHandlerHook to be null,
    // another expects no services to be registered. If the reset fails, the fatal assertion leaves
    // SetUp and the test body is skipped.
    void SetUp() override {
        ASSERT_EQ(RuntimeReset(), 0);
        // Installed after the reset, because the tests expect a reset to leave hooks empty and an
        // earlier setting could be lost.
        MessageBoxHook.set(SilentBox);
        calls = Calls{};
        handled.clear();
    }
};

// The name ends at the first blank or comma, and the rest stays in one piece with its commas and
// quotes. "AcceptRun PED.PPN,3" therefore gives the parameters "PED.PPN,3", and "  WizzSelect 0102
// " loses its outer blanks.
TEST_F(ModulesTest, ParseModuleCallSplitsNameAndParameters) {
    struct Case {
        const char* text;
        u16 module;
        StatusCode status;
        // A null pointer stands for an undefined result, which differs from the defined but empty
        // parameters that a bare "Help" gives.
        const char* parameters;
    } cases[] = {
        {"AcceptRun PED.PPN,3", MODULE_ACCEPTRUN, 0, "PED.PPN,3"},
        {"Report,INF.PPN,2", MODULE_REPORT, 0, "INF.PPN,2"},
        {"Menu,VLMENU,1", MODULE_MENU, 0, "VLMENU,1"},
        {"AcceptRun 'A B.PPN',3", MODULE_ACCEPTRUN, 0, "'A B.PPN',3"},
        {"Help", MODULE_HELP, 0, ""},
        {"ExpEval", MODULE_EXPEVAL, 0, ""},
        {"  WizzSelect 0102 ", MODULE_WIZZSELECT, 0, "0102"},
        {"menu,X", MODULE_NONE, BADINPUTDATA, nullptr},  // names match exactly
        {"MENU,1", MODULE_NONE, BADINPUTDATA, nullptr},
        {"Menus,1", MODULE_NONE, BADINPUTDATA, nullptr},
        {"", MODULE_NONE, BADINPUTDATA, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ModuleCall call = ParseModuleCall(StrFromC(c.text));
        EXPECT_EQ(ModuleNumber(call.code), c.module);
        EXPECT_EQ(ModuleParseStatus(call.code), c.status);
        if (c.parameters != nullptr)
            EXPECT_EQ(S(call.parameters), c.parameters);
        else
            EXPECT_FALSE(call.parameters.defined());
    }
    // An undefined input carrying a status of its own must also end as no module instead of being
    // read as text.
    EXPECT_EQ(ModuleNumber(ParseModuleCall(StrUndefined(130)).code), MODULE_NONE);
}

TEST_F(ModulesTest, BracketsAreSubstitutedThroughTheHook) {
    ModuleCall before = ParseModuleCall(StrLit("[R],INF.PPN,2"));
    EXPECT_EQ(ModuleParseStatus(before.code), BADINPUTDATA);  // no substitution yet
    // The same text is parsed again once the hook is set. Brackets are replaced before the name is
    // looked up, so "[R]" can stand for the module name itself.
    SubstituteHook.set(FakeSubstitute);
    ModuleCall after = ParseModuleCall(StrLit("[R],INF.PPN,2"));
    EXPECT_EQ(ModuleNumber(after.code), MODULE_REPORT);
    EXPECT_EQ(S(after.parameters), "INF.PPN,2");
}

// The handler passed to DispatchModule is a default: it is stored in ModuleHandlerHook when that
// is empty and ignored when a handler is already there.
TEST_F(ModulesTest, DispatchInstallsTheDefaultOnlyOnce) {
    EXPECT_EQ(ModuleHandlerHook.get(), nullptr);
    EXPECT_EQ(DispatchModule(StrLit("Report,INF.PPN,2"), RecordingHandler), 42);
    EXPECT_EQ(ModuleHandlerHook.get(), RecordingHandler);
    EXPECT_EQ(DispatchModule(StrLit("nosuch"), OtherHandler), 42);  // the installed one stays
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_EQ(handled[0], MakeModuleCode(MODULE_REPORT, 0));
    // An unknown name still reaches the handler. The parse failure travels in the code, with
    // module number MODULE_NONE and status BADINPUTDATA, so the handler decides what to report.
    EXPECT_EQ(handled[1], MakeModuleCode(MODULE_NONE, BADINPUTDATA));

    // Setting the hook directly does replace the installed handler, so the result is 99 although
    // RecordingHandler is passed as the default.
    ModuleHandlerHook.set(OtherHandler);
    EXPECT_EQ(DispatchModule(StrLit("Help"), RecordingHandler), 99);
}

TEST_F(ModulesTest, EveryCallStartsWithoutTheFailureOfAnEarlierOne) {
    // An earlier operation latched its failure (class ExpExec) and left its detail unshown.
    RaiseStatus(1, EC_EXPEXEC, DATAOUTBOUND);
    StatusMessage(DATAOUTBOUND, StrLit("old detail"), false);
    EXPECT_EQ(DispatchModule(StrLit("AcceptRun PED.PPN,3"), DefaultModuleHandler), FILENOTFOUND);
    EXPECT_EQ(LastError().code, 0);  // the missing file is no latched failure of its own
    // The detail is the file name from this call. Had the dispatch kept the earlier message, "old
    // detail" would appear in its place.
    EXPECT_EQ(S(StatusText(FILENOTFOUND)), "Error File Not Found: PED.PPN");
}

TEST_F(ModulesTest, DefaultHandlerWithoutServices) {
    struct Case {
        const char* call;
        StatusCode status;
        const char* missing = "";  // the module a 148 names
    } cases[] = {
        {"PrcExec X", 0},
        {"Copy", 0},
        {"FileTrans", 0},
        {"FontSet", 0},
        {"Help", 0},                            // help page: nothing to show is fine
        {"AcceptRun PED.PPN,3", FILENOTFOUND},  // the Accept's parameter file is missing
        {"Report LPT1,DOC", FILENOTFOUND},      // the report engine runs: no document DOC
        {"Report DOC.PDC,0,0,0,0", FEATUREREMOVED, "MantDialogOpen"},  // no document loader
        {"Accept X", BADINPUTDATA},
        {"MantMain X", BADINPUTDATA},
        {"WizzSelect 01", BADINPUTDATA},
        {"ExpEval", BADINPUTDATA},
        {"Perform", BADINPUTDATA},
        {"nosuch", BADINPUTDATA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Clears the detail between cases, so the module name checked below must come from this
        // call and not from the case before it.
        StatusDetailClear();
        EXPECT_EQ(DispatchModule(StrFromC(c.call), DefaultModuleHandler), c.status);
        // The detail is compared just for FEATUREREMOVED. The other cases leave the missing field
        // at its empty default, and their detail is not checked.
        if (c.status == FEATUREREMOVED) {
            EXPECT_EQ(S(StatusDetail()), c.missing);
        }
    }
    StatusDetailClear();
    DispatchModule(StrLit("menu,X"), DefaultModuleHandler);
    EXPECT_EQ(S(StatusDetail()), "Process not defined");
}

TEST_F(ModulesTest, DefaultHandlerCallsTheRegisteredServices) {
    // The services sit in a global table, so these registrations affect every later dispatch until
    // the runtime is reset.
    ModuleServices& s = ModuleServicesTable;
    s.menuModule.set(FakeMenu);
    s.mantDialogOpen.set(FakeDialog);
    s.reportRun.set(FakeReport);
    s.reorgModule.set(FakeReorg);
    EXPECT_EQ(DispatchModule(StrLit("Menu,VLMENU,1"), DefaultModuleHandler), 0);
    EXPECT_EQ(DispatchModule(StrLit("Reorg"), DefaultModuleHandler), 0);
    EXPECT_EQ(DispatchModule(StrLit("AcceptRun PED.PPN,3"), DefaultModuleHandler), 0);
    // The first field ends in .PDC, so this Report call goes to the dialog service and not to
    // reportRun.
    EXPECT_EQ(DispatchModule(StrLit("Report A.PDC,0,0,0,0"), DefaultModuleHandler), 0);
    EXPECT_EQ(DispatchModule(StrLit("Report LPT1,DOC"), DefaultModuleHandler), 0);
    // A colon separates device and document just as the comma above does, and both calls log the
    // same arguments. With neither, as in "Report DOC", the device stays empty.
    EXPECT_EQ(DispatchModule(StrLit("Report LPT1:DOC"), DefaultModuleHandler), 0);
    EXPECT_EQ(DispatchModule(StrLit("Report DOC"), DefaultModuleHandler), 0);
    // The option stays in the document text as typed, while its value is also passed on as the
    // files argument in upper case: cli.dat becomes CLI.DAT.
    EXPECT_EQ(DispatchModule(StrLit("Report LPT1:DOC /FILE=cli.dat"), DefaultModuleHandler), 0);
    std::vector<std::string> expected = {
        "menu VLMENU,1",
        "reorg",
        "dialog PED.PPN,3 82 -1",
        "dialog A.PDC,0,0,0,0 82 5",  // five fields: a report dialog finished by entry 5
        "report 1 [LPT1] [DOC] [] [] []",
        "report 1 [LPT1] [DOC] [] [] []",
        "report 1 [] [DOC] [] [] []",
        "report 1 [LPT1] [DOC /FILE=cli.dat] [] [CLI.DAT] []",  // FILE= names the files
    };
    EXPECT_EQ(calls.log, expected);

    StatusDetailClear();
    EXPECT_EQ(DispatchModule(StrLit("Report DOC,3"), DefaultModuleHandler), SINTAXERROR);
    // The whole parameter text becomes the detail, so the user sees what was rejected. The log was
    // compared before this call and is not checked again.
    EXPECT_EQ(S(StatusDetail()), "DOC,3");

    calls.answer = USERCANCELED;  // a cancelled report is not a failure
    EXPECT_EQ(DispatchModule(StrLit("Report LPT1,DOC"), DefaultModuleHandler), 0);
    // The same answer comes back unchanged from the menu service, so turning a cancel into 0
    // belongs to the report path and not to the dispatch as a whole.
    EXPECT_EQ(DispatchModule(StrLit("Menu,VLMENU,1"), DefaultModuleHandler), USERCANCELED);
}

// Adds a temporary working folder, so bare names such as INF.PPN refer to files that the test
// itself writes.
class ModulesFileTest : public ModulesTest {
  protected:
    void SetUp() override {
        ModulesTest::SetUp();
        ASSERT_TRUE(folder_.Make("modules_test_"));
        folder_.Enter();
    }
    void TearDown() override {
        folder_.Remove();
        ModulesTest::TearDown();
    }
    TempFolder folder_;
};

TEST_F(ModulesFileTest, ReportFromAParameterFile) {
    // A line is chosen by its leading key, so ",2" picks "02". Colons separate the assignments,
    // and a value runs on past further equal signs: SET$ is "X=1". The temporary stream closes at
    // the end of the statement, so the file is complete before the dispatch reads it.
    std::ofstream("INF.PPN") << "02 DEVICE$=lpt1:SET$=X=1\n03 DEVICE$=COM1\n";
    ModuleServices& s = ModuleServicesTable;
    s.reportRun.set(FakeReport);
    s.evaluateEffects.set(FakeEvaluate);
    // The extension is in lower case here while the file was written as INF.PPN, so the lookup
    // must find it even where the host's file names are case sensitive.
    EXPECT_EQ(DispatchModule(StrLit("Report INF.ppn,2"), DefaultModuleHandler), 0);
    // SET$ is evaluated before the report starts, so the report can see its effects. Mode 0 passes
    // empty arguments, because the settings come from the pushed parameter set.
    std::vector<std::string> expected = {"evaluate X=1", "report 0 [] [] [] [] []"};
    EXPECT_EQ(calls.log, expected);
    EXPECT_EQ(calls.deviceParam, "LPT1");     // read from the set pushed for the run
    EXPECT_EQ(AreaCount(AREA_PARAMSETS), 0);  // and popped afterwards

    calls.log.clear();
    EXPECT_EQ(DispatchModule(StrLit("Report INF.PPN,7"), DefaultModuleHandler), 0);
    EXPECT_TRUE(calls.log.empty());  // no line with the key: no action
}

// Two lines "A" and "B" fit in the line queue, but their joined set "A:B" is one byte longer:
// with the string area filled to that point the report must fail, not run or report success.
TEST_F(ModulesFileTest, ReportWhoseParameterSetCannotBeStoredFails) {
    std::ofstream("INF.PPN") << "02 A\n02 B\n";
    ModuleServices& s = ModuleServicesTable;
    s.reportRun.set(FakeReport);
    const u16 kAreaData = 61361;  // bytes the string area holds, the limit being strict
    // Leaves room for exactly 3 bytes. With 100 bytes in use the filler is 61258 long, which
    // brings the total to 61358; the 3 bytes of "A:B" would then reach 61361, and the strict limit
    // refuses that.
    u16 fill = static_cast<u16>(kAreaData - 3 - AreaStatistics().usedBytes);
    std::string filler(fill, 'x');
    // The filler itself has to fit. If it did not, the area would stay nearly empty and the report
    // would not meet the limit at all.
    ASSERT_EQ(AreaSet(20, 0, V(filler)), 0);
    EXPECT_EQ(DispatchModule(StrLit("Report INF.PPN,2"), DefaultModuleHandler), STROUTBOUND);
    EXPECT_TRUE(calls.log.empty());
    // The failed store must leave no parameter set behind, or later reads of the current set would
    // find a leftover.
    EXPECT_EQ(AreaCount(AREA_PARAMSETS), 0);
}

TEST_F(ModulesTest, ParseModuleSpecFields) {
    // Fills all ten fields with distinct values, so a field read from the wrong position shows up.
    // The semicolon splits the first field into name and second name.
    ModuleSpec full = ParseModuleSpec(StrLit("SCR;ALT,2,3,4,5,6,7,T8,T9,10"));
    EXPECT_EQ(S(full.name), "SCR");
    EXPECT_EQ(S(full.secondName), "ALT");
    EXPECT_EQ(full.number2, 2);
    EXPECT_EQ(full.number3, 3);
    EXPECT_EQ(full.number4, 4);
    EXPECT_EQ(full.number5, 5);
    EXPECT_EQ(full.number6, 6);
    EXPECT_EQ(full.number7, 7);
    EXPECT_EQ(S(full.text8), "T8");
    EXPECT_EQ(S(full.text9), "T9");
    EXPECT_EQ(full.number10, 10);

    ModuleSpec shortSpec = ParseModuleSpec(StrLit("VLMENU,1,26,8,0"));
    EXPECT_EQ(S(shortSpec.name), "VLMENU");
    EXPECT_EQ(S(shortSpec.secondName), "VLMENU1");  // fields 1 and 2 run together
    EXPECT_EQ(shortSpec.number3, 26);
    // kNotFound tells an absent sixth field from one that holds 0, as the fifth field does here.
    EXPECT_EQ(shortSpec.number6, kNotFound);  // five fields or fewer
    EXPECT_EQ(S(shortSpec.text8), "");

    // Undefined input yields the same defaults as missing fields, so a caller can read the spec
    // without testing the input first.
    ModuleSpec empty = ParseModuleSpec(StrUndefined(163));
    EXPECT_EQ(S(empty.name), "");
    EXPECT_EQ(empty.number6, kNotFound);
}

// Probes the ends of the name lists and the numbers just outside them: 116 is STRUCT$ and 117 has
// no name. Lists may run past a multiple of ten, so 81 still belongs to the one that starts at 71.
TEST_F(ModulesTest, ParamNamesByNumber) {
    struct Case {
        u16 n;
        const char* name;
    } cases[] = {
        {101, "ACCEPT_PRC%"},
        {116, "STRUCT$"},
        {117, ""},
        {100, ""},
        {255, ""},
        {91, "DEVICE$"},
        {99, "PRCNAME$"},
        {90, ""},
        {71, "ATEND$"},
        {81, "WD"},
        {82, ""},
        {51, "FD$"},
        {65, "IK$(1)"},
        {67, "IK$(3)"},
        {68, ""},
        {31, "NUMCAB$"},
        {48, "MAXLIN%"},
        {11, "SCREENSIZE$"},
        {12, "SET$"},
        {13, "OPEN$"},
        {29, "VOIDMODE%"},
        {30, ""},
        {1, "MODULES$"},
        {9, "STATMSG$"},
        {10, ""},
        {0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(S(ParamName(c.n)), c.name) << c.n;
}

TEST_F(ModulesTest, ParamNamesTakeThePrefixOfAux) {
    AreaSet(AREA_SYSTEM, SYS_PARAM_PREFIXES, StrLit("A,B"));
    // SV_AUX counts from 1 in the comma list, so 2 selects "B" from "A,B".
    WordSet(SV_AUX, 2);
    EXPECT_EQ(S(ParamName(101)), "B.ACCEPT_PRC%");
    EXPECT_EQ(S(ParamName(100)), "B");  // no name: the bare prefix
    WordSet(SV_AUX, 3);                 // beyond the list: no prefix
    EXPECT_EQ(S(ParamName(101)), "ACCEPT_PRC%");
    AreaSet(AREA_SYSTEM, SYS_PARAM_PREFIXES, StrLit("ORD"));
    WordSet(SV_AUX, 1);
    EXPECT_EQ(S(ParamName(91)), "ORD.DEVICE$");
    WordSet(SV_AUX, 0);
    EXPECT_EQ(S(ParamName(91)), "DEVICE$");
    // With neither a prefix nor a name for 82 the result is empty, unlike the bare "B" that an
    // active prefix gives above.
    EXPECT_EQ(S(ParamName(82)), "");
}

TEST_F(ModulesTest, ModuleParamLooksInTheSetThenTheBareNameThenTheVariable) {
    // Colons separate the assignments, and the quotes keep "a,b,c" together as one value. WINNAME$
    // is stored just under its prefixed name, which matters for the ORD lookup further down.
    StrValue set = StrLit("DEVICE$=LPT1:DOCNAME$='a,b,c':ORD.WINNAME$=W1");
    EXPECT_EQ(S(ModuleParam(PARM_DEVICE, 0, set)), "LPT1");
    EXPECT_EQ(S(ModuleParam(PARM_DOCNAME, 0, set)), "a,b,c");  // unquoted, case kept
    // The second argument picks a comma item counted from 1, so 2 gives "b", while 0 and -1 both
    // give the whole value.
    EXPECT_EQ(S(ModuleParam(PARM_DOCNAME, 2, set)), "b");
    EXPECT_EQ(S(ModuleParam(PARM_DOCNAME, -1, set)), "a,b,c");
    EXPECT_EQ(S(ModuleParam(PARM_ACCEPT_PRC, 0, set)), "");  // no variable provider yet

    AreaSet(AREA_SYSTEM, SYS_PARAM_PREFIXES, StrLit("ORD"));
    WordSet(SV_AUX, 1);
    EXPECT_EQ(S(ModuleParam(PARM_DEVICE, 0, set)), "LPT1");  // the bare-name retry
    EXPECT_EQ(S(ModuleParam(102, 0, set)), "W1");            // the prefixed name first
    WordSet(SV_AUX, 0);

    ParamVariableHook.set(FakeVariable);
    EXPECT_EQ(S(ModuleParam(PARM_ACCEPT_PRC, 0, set)), "7");
    EXPECT_EQ(S(ModuleParam(65, 0, set)), "");  // "IK$(1)" is no variable name
    // ACCEPT_PRC% reaches the provider without its type sign. The single entry also shows that the
    // provider was not asked for "IK$(1)".
    EXPECT_EQ(calls.log, std::vector<std::string>{"variable ACCEPT_PRC"});
}

TEST_F(ModulesTest, CurrentParamReadsTheTopSet) {
    // With no set pushed the value reads as empty, so callers need not check first whether a set
    // exists.
    EXPECT_EQ(S(CurrentParam(PARM_DEVICE)), "");
    AreaPush(AREA_PARAMSETS, StrLit("DEVICE$=lpt1"));
    AreaPush(AREA_PARAMSETS, StrLit("DEVICE$=com2:OPEN$='Mixed'"));
    EXPECT_EQ(S(CurrentParam(PARM_DEVICE)), "COM2");
    // The raw form keeps the text as written. CurrentParam turns unquoted values into upper case
    // but leaves quoted ones alone, so 'Mixed' keeps its letters.
    EXPECT_EQ(S(CurrentParamRaw(PARM_DEVICE, 0)), "com2");
    EXPECT_EQ(S(CurrentParam(PARM_OPEN)), "Mixed");
    // Popping uncovers the set below, so a nested run gives its caller's parameters back.
    PopParameterSet();
    EXPECT_EQ(S(CurrentParam(PARM_DEVICE)), "LPT1");
}

TEST_F(ModulesFileTest, KindFilesAndTheirLookUp) {
    EXPECT_EQ(S(KindFile(StrLit("VLMENU"), KIND_PMT)), "VLMENU.PMT");
    EXPECT_EQ(S(KindFile(StrLit("PED"), KIND_PPN)), "PED.PPN");
    EXPECT_EQ(S(KindFile(StrLit("ART"), KIND_PAN)), "ART.PAN");
    std::filesystem::create_directories("app");
    std::ofstream("app/VLMENU.PMT") << "x\n";
    // The folders are tried in list order. "none" does not exist and is passed over, so the file
    // is found in "app".
    AreaSet(AREA_ENV, ENV_APPFOLDER, StrLit("none,app"));
    EXPECT_EQ(S(FindKindFile(StrLit("VLMENU"), KIND_PMT)), "app\\VLMENU.PMT");
    // A failed search gives an empty string and not the bare file name, so callers can test the
    // result directly.
    EXPECT_EQ(S(FindKindFile(StrLit("NOMENU"), KIND_PMT)), "");
}

TEST_F(ModulesTest, EveryModuleNameHasItsNumber) {
    const char* names[] = {"Menu",     "Accept",   "AcceptRun",  "MantAux",   "MantMain",
                           "MantAuto", "MantMovs", "LnManMain",  "LnNavMain", "PrcExec",
                           "Report",   "Reorg",    "Copy",       "FileTrans", "Help",
                           "Perform",  "FontSet",  "WizzSelect", "ExpEval"};
    // Runs parallel to names: entry n - 1 of both arrays describes module n, so a new module must
    // go into the same place in each.
    const u16 numbers[] = {MODULE_MENU,      MODULE_ACCEPT,     MODULE_ACCEPTRUN, MODULE_MANTAUX,
                           MODULE_MANTMAIN,  MODULE_MANTAUTO,   MODULE_MANTMOVS,  MODULE_LNMANMAIN,
                           MODULE_LNNAVMAIN, MODULE_PRCEXEC,    MODULE_REPORT,    MODULE_REORG,
                           MODULE_COPY,      MODULE_FILETRANS,  MODULE_HELP,      MODULE_PERFORM,
                           MODULE_FONTSET,   MODULE_WIZZSELECT, MODULE_EXPEVAL};
    for (u16 n = 1; n <= 19; ++n) {
        SCOPED_TRACE(names[n - 1]);
        EXPECT_EQ(numbers[n - 1], n);
        ModuleCall call = ParseModuleCall(StrFromC((std::string(names[n - 1]) + " X,1").c_str()));
        // The module number fills the high 16 bits and the status the low 16. Report is number 11,
        // so a clean parse gives 11 * 65536 = 720896.
        EXPECT_EQ(call.code, static_cast<ModuleCode>(n) * 65536u);
        EXPECT_EQ(S(call.parameters), "X,1");
    }
    EXPECT_EQ(ParseModuleCall(StrLit("Nothing,1")).code, 163u);  // number 0, status 163
}

TEST_F(ModulesTest, ModulesWithoutAnActionAreNotDefined) {
    // Calls the handler directly, because no module name leads to 20. The values 0 and 20 lie just
    // outside the valid range of 1 to 19.
    for (u16 n : std::initializer_list<u16>{2, 4, 5, 6, 7, 8, 9, 16, 18, 19, 0, 20}) {
        SCOPED_TRACE(n);
        StatusDetailClear();
        EXPECT_EQ(DefaultModuleHandler(MakeModuleCode(n, 0), StrLit("X")), BADINPUTDATA);
        EXPECT_EQ(S(StatusDetail()), "Process not defined");
    }
}

TEST_F(ModulesTest, EveryParameterNameOfEveryList) {
    // The first name belongs to base + 1, so DEVICE$ in the list with base 90 has number 91.
    struct List {
        u16 base;
        std::vector<const char*> names;
    } lists[] = {
        {100,
         {"ACCEPT_PRC%", "WINNAME$", "PROG_MODE$", "PARM_FILE$", "PARM_FILE_WRITE$", "SOURCEFILE%",
          "IMP_MODE%", "RD_EXP$", "WR_EXP$", "EOT_EXP$", "RD_COND$", "TARGET$", "LOAD_IMPORT$",
          "MNU_IMPORT$", "AUTO_IMPORT$", "STRUCT$"}},
        {90,
         {"DEVICE$", "DOCNAME$", "ACBOUND$", "INDEX%", "LIMITS$", "AUXLOAD$", "RESET$", "STEPS$",
          "PRCNAME$"}},
        {70,
         {"ATEND$", "BRKEND$", "BREAK$", "COND$", "MAXLINE%", "LINESTEP%", "TOTALBASE%",
          "CONTINUE%", "EXTRASTEP%", "TITLE$", "WD"}},
        {50,
         {"FD$", "ALARM$", "ASSIGN$", "LNASSIGN$", "FILEDEF$", "PERFORM$", "UPDFIELDS$", "WIDTHS$",
          "TYPES$", "WINDOWS$", "CLEAR$", "ON_CONFIRM$", "ON_CANCEL$", "USR_COND$", "IK$(1)",
          "IK$(2)", "IK$(3)"}},
        {30,
         {"NUMCAB$", "WRITECAB0$", "WRITECABS$", "WRITELINS$", "FITCLC$", "FTCLC$", "READCABS$",
          "READLINS$", "LNINS$", "LNDEL$", "ALARMLINS$", "BOUNDS$", "DOCTYPETXT$", "MODE$",
          "FASTFIND$", "FLDUPDATE$", "BEGINFLD%", "MAXLIN%"}},
        {10,
         {"SCREENSIZE$", "SET$", "OPEN$", "EDIT$", "NOEDIT$", "WRITE$", "DOC$", "DOCSETS$", "HELP$",
          "SAVED$", "HIDDEN$", "RELOPT%", "UNICNDX%", "AUTONDX%", "KEYMAP%", "SCANDEF$", "SCANWIN$",
          "SCANSET$", "VOIDMODE%"}},
        {0,
         {"MODULES$", "MENU$", "CALLER$", "SUBMENU$", "LOAD$", "EXEC$", "COUNTER$", "MAX_IDS_ATTR%",
          "STATMSG$"}},
    };
    for (const List& list : lists) {
        EXPECT_EQ(S(ParamName(list.base)), "") << list.base;
        for (size_t i = 0; i < list.names.size(); ++i) {
            u16 n = static_cast<u16>(list.base + 1 + i);
            EXPECT_EQ(S(ParamName(n)), list.names[i]) << n;
        }
        u16 after = static_cast<u16>(list.base + 1 + list.names.size());
        // When the next number is a multiple of ten it is the base of another list, which the loop
        // checks itself: nine names from 90 end at 99, and 100 is tested as a base. Otherwise the
        // number after the last name must have none.
        if (list.base == 100 || after % 10 != 0) {
            EXPECT_EQ(S(ParamName(after)), "") << after;
        }
    }
    // Ties the constants to the names. The lists above use plain numbers, so they would still pass
    // if a constant moved to another value.
    const std::pair<u16, const char*> named[] = {
        {PARM_MODULES, "MODULES$"},
        {PARM_MENU, "MENU$"},
        {PARM_EXEC, "EXEC$"},
        {PARM_SET, "SET$"},
        {PARM_OPEN, "OPEN$"},
        {PARM_DOCSETS, "DOCSETS$"},
        {PARM_MAXLIN, "MAXLIN%"},
        {PARM_LNASSIGN, "LNASSIGN$"},
        {PARM_WINDOWS, "WINDOWS$"},
        {PARM_ON_CONFIRM, "ON_CONFIRM$"},
        {PARM_DEVICE, "DEVICE$"},
        {PARM_DOCNAME, "DOCNAME$"},
        {PARM_STEPS, "STEPS$"},
        {PARM_PRCNAME, "PRCNAME$"},
        {PARM_ACCEPT_PRC, "ACCEPT_PRC%"},
        {PARM_PARM_FILE, "PARM_FILE$"},
        {PARM_SOURCEFILE, "SOURCEFILE%"},
    };
    for (const auto& [n, name] : named) EXPECT_EQ(S(ParamName(n)), name) << n;
}

TEST_F(ModulesTest, EveryFileKindExtension) {
    const char* extensions[] = {"PPN", "PAN", "STP", "DAT", "DAT", "PDC", "PRX",
                                "QXA", "PMT", "PDF", "TXT", "PDI", "HLP", "CFG"};
    // Kinds count from 1, so kind 9 reads entry 8, "PMT". Kinds 4 and 5 share the extension DAT,
    // so an extension does not identify its kind.
    for (u16 kind = 1; kind <= 14; ++kind)
        EXPECT_EQ(S(KindFile(StrLit("F"), kind)), std::string("F.") + extensions[kind - 1]) << kind;
    // Fixed numbers are compared because the loop above does not use the constants and would not
    // notice a change in them.
    EXPECT_EQ(KIND_PPN, 1);
    EXPECT_EQ(KIND_PAN, 2);
    EXPECT_EQ(KIND_PMT, 9);
    EXPECT_EQ(KIND_HLP, 13);
}

}  // namespace
