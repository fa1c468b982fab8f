// status_test.cpp - the error register's latching, the detail text, status texts,
// ReportStatus through the message-box hook, and Assert with its hooks and its default exit.
#include "core/status.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/reset.h"
#include "core/strarea.h"
#include "core/tempstack.h"
#include "support/str_text.h"
#include "support/temp_folder.h"

namespace {

// Checks how an error is latched, described and shown to the user. RaiseStatus keeps a code with
// its class, StatusMessage collects a detail text, StatusText merges them, and ReportStatus sends
// the result to MessageBoxHook and then drops the detail. Recorders set in the hooks append to
// global vectors, so a test can compare what was shown and go on running after a failed Assert.
// RuntimeReset removes the hooks before each StatusTest, but the vectors have to be cleared
// separately. The death test sets no hooks and lets a child process really exit.
struct Box {
    std::string text, caption;
    u16 kind;
};
std::vector<Box> gBoxes;
// StrValue is a pointer with a length, so the texts are copied during the call; the record then
// stays valid after the caller's texts are gone. The return value is the answer the caller sees,
// as if OK had been pressed.
u16 RecordBox(StrValue text, StrValue caption, u16 kind) {
    gBoxes.push_back({S(text), S(caption), kind});
    return BOX_ANSWER_OK;
}

class StatusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RuntimeReset(), 0);
        gBoxes.clear();
    }
};

TEST_F(StatusTest, FirstErrorWinsUntilClearedByMode2) {
    // The fourth argument is handed back as the result, so a caller can latch and return in one
    // statement.
    EXPECT_EQ(RaiseStatus<u16>(1, EC_STRINGASSIGN, STROUTBOUND, 7), 7);
    // Mode 1 does not replace a latched error, so the first cause stays visible.
    RaiseStatus(1, EC_STREAMS, FILENOTFOUND);
    EXPECT_EQ(LastError().code, STROUTBOUND);
    EXPECT_EQ(LastError().errorClass, EC_STRINGASSIGN);

    RaiseStatus(2, EC_STREAMS, FILENOTFOUND);  // mode 2 latches over it
    EXPECT_EQ(LastError().code, FILENOTFOUND);
    EXPECT_EQ(LastError().errorClass, EC_STREAMS);

    // Mode 2 stores even code 0, which clears the latch, and still returns the value it was given.
    EXPECT_EQ(RaiseStatus<u16>(2, 0, 0, 3), 3);
    EXPECT_EQ(LastError().code, 0);
    EXPECT_EQ(LastError().errorClass, 0);
}

TEST_F(StatusTest, OnlyErrorsAreLatchedInMode1AndMode0DoesNothing) {
    RaiseStatus(1, EC_STRCONCAT, OUTOFDATA);    // 127 is an outcome, not an error
    RaiseStatus(1, EC_STRCONCAT, STATUS_NONE);  // "none" is not a failure
    EXPECT_EQ(LastError().code, 0);
    // Mode 0 also ignores the return value: the result is 0, not 9.
    EXPECT_EQ(RaiseStatus<u16>(0, EC_STREAMS, FILENOTFOUND, 9), 0);
    EXPECT_EQ(LastError().code, 0);
    RaiseStatus(1, EC_STRCONCAT, TYPEMISMATCH);  // 128 is the first error code
    EXPECT_EQ(LastError().code, TYPEMISMATCH);
    ClearError();
    EXPECT_EQ(LastError().code, 0);
}

TEST_F(StatusTest, FailValueLatchesAndReturnsUndefinedOnlyWhenTheConditionHolds) {
    StrValue v = StrLit("keep");
    // With a false condition the value passes through unchanged and nothing is latched, so a call
    // can wrap a result without an if around it.
    StrValue same = FailValue(false, EC_STREAMS, FILENOTFOUND, v);
    EXPECT_EQ(S(same), "keep");
    EXPECT_EQ(LastError().code, 0);
    StrValue failed = FailValue(true, EC_STREAMS, FILENOTFOUND, v);
    EXPECT_FALSE(failed.defined());
    // The undefined result carries the status code in its length, so the cause is known from the
    // value as well as from the latch.
    EXPECT_EQ(failed.length, FILENOTFOUND);
    EXPECT_EQ(LastError().code, FILENOTFOUND);
}

TEST_F(StatusTest, NamesAndClasses) {
    struct Case {
        StatusCode code;
        const char* name;
    } cases[] = {
        {USERCANCELED, "User Canceled"},
        {NULLEXPRESSION, "Null Expression"},
        {UNDEFWARNING, "Undef.Warning"},
        {TYPEWARNING, "Type Warning"},
        {BADUSERDATA, "Bad user data"},
        {OUTOFDATA, "Out of Data"},
        {TYPEMISMATCH, "Type Mismatch"},
        {LOOPFAILURE, "Loop Failure"},
        {DISKIO, "Disk I/O"},
        {FILEIO, "File I/O"},
        {PROCEDUREEXECUTION, "Procedure Execution"},
        {PRCSTCKERROR, "PRCSTCKERROR"},
        {TRANSUPERROR, "TRANSUPERROR"},
        {VARHANDLERROR, "VARHANDLERROR"},
        {DISKREADERROR, "DISKREADERROR"},
        {DISKWRITERROR, "DISKWRITERROR"},
        {DISKOPENERROR, "DISKOPENERROR"},
        {NETACCESERROR, "NETACCESERROR"},
        {BADEXPRESION, "BADEXPRESION"},
        {INTERNALERROR, "INTERNALERROR"},
        {FARHEAPINIERR, "FARHEAPINIERR"},
        {SCREENENVIRON, "Screen Environ"},
        {INDEXCMDERROR, "INDEXCMDERROR"},
        {OUTOFMEMORY, "OUTOFMEMORY"},
        {STRINGTOOLONG, "STRINGTOOLONG"},
        {SINTAXERROR, "SINTAXERROR"},
        {FEATUREREMOVED, "FEATUREREMOVED"},
        {DIMSTRUCERROR, "DIMSTRUCERROR"},
        {BADSTRINGTYPE, "BADSTRINGTYPE"},
        {BADFILENUMBER, "BADFILENUMBER"},
        {FORMATFAILURE, "FORMATFAILURE"},
        {STRCONCATERR, "STRCONCATERR"},
        {MEMORYALLOCERR, "MEMORYALLOCERR"},
        {EXPCALCERROR, "EXPCALCERROR"},
        {LOADSTRERROR, "LOADSTRERROR"},
        {VARNAMEERROR, "VARNAMEERROR"},
        {BADCOMMANDLINE, "BADCOMMANDLINE"},
        {STROUTBOUND, "STROUTBOUND"},
        {MEMTESTERROR, "MEMTESTERROR"},
        {FILEOUTBOUND, "FILEOUTBOUND"},
        {SQLERROR, "SQLERROR"},
        {BADINPUTDATA, "BADINPUTDATA"},
        {FILENOTFOUND, "File Not Found"},
        {FILEEXIST, "File Exist"},
        {FILEOPENING, "File Opening"},
        {CHILDEXECERROR, "CHILDEXECERROR"},
        {DATAOUTBOUND, "DATAOUTBOUND"},
        {FILENOTINIT, "FILENOTINIT"},
        {COMMONCTLERROR, "COMMONCTLERROR"},
        {DEVICETIMEOUT, "DEVICETIMEOUT"},
        {DEVICEIOERROR, "DEVICEIOERROR"},
        {SYSTEMCMDERROR, "SYSTEMCMDERROR"},
        {USERCHECKFAIL, "User Check Fail"},
        {PERMISSIONDENIED, "Permission Denied"},
        {STRUCTMEMERROR, "StructMemError"},
        {SCREENSTRUCTERR, "ScreenStructErr"},
        {MEMORYLEAKS, "Memory Leaks"},
        {WINDOWSCONTROLERROR, "Windows Control Error"},
        {MEMORYOVERFLOW, "Memory Overflow"},
        {VARIABLESCREENFIELD, "Variable ScreenField"},
        {DATAALREADYEXIST, "Data Already exist"},
        {ONLYLOCALACCESS, "Only Local Access"},
        {GRAPHICSUPPORTLOW, "Graphic Support Low"},
        {UNDEFINED, "Undefined"},  // codes without a name
        {182, "Undefined"},
        {STATUS_OK, "Undefined"},
        {5000, "Undefined"},
    };
    // A code without a name, whether inside the range like 182 or far outside it like 5000, gives
    // "Undefined" and never an empty text.
    for (const Case& c : cases) EXPECT_EQ(S(StatusName(c.code)), c.name) << c.code;
    EXPECT_EQ(S(ErrorClassName(1)), "STRINGINIT");
    EXPECT_EQ(S(ErrorClassName(8)), "Malloc-MemAcums");
    EXPECT_EQ(S(ErrorClassName(17)), "Streams");
    EXPECT_EQ(S(ErrorClassName(22)), "HtmlScan");
    // Classes run from 1 to 22. Outside that range the name is empty, unlike the "Undefined" of an
    // unknown code.
    EXPECT_EQ(S(ErrorClassName(0)), "");
    EXPECT_EQ(S(ErrorClassName(23)), "");
}

TEST_F(StatusTest, DetailAppendsWithCrLfAndReplaces) {
    // StatusMessage returns the code it was given. The CR LF goes only between two details, so the
    // first one has none in front.
    EXPECT_EQ(StatusMessage(164, StrLit("A.DAT"), true), 164);
    EXPECT_EQ(S(StatusDetail()), "A.DAT");
    StatusMessage(164, StrLit("B.DAT"), true);
    EXPECT_EQ(S(StatusDetail()), "A.DAT\r\nB.DAT");
    // With false as the last argument the new text replaces all that was collected.
    StatusMessage(0, StrLit("C"), false);
    EXPECT_EQ(S(StatusDetail()), "C");
    StatusDetailClear();
    EXPECT_EQ(S(StatusDetail()), "");
}

TEST_F(StatusTest, LongDetailIsCutAtItsLastCrBeforeAppending) {
    std::string first(600, 'a'), second(600, 'b');
    StatusMessage(0, StrValue{first.data(), 600}, false);
    StatusMessage(0, StrValue{second.data(), 600}, true);  // 1202 bytes now
    // The detail held 600 + 2 + 600 = 1202 bytes. The cut comes with this append, not when the
    // long text was stored: it drops everything from the CR at offset 600, and "\r\nc" then
    // follows the first part.
    StatusMessage(0, StrLit("c"), true);                   // cut to the first part, then joined
    EXPECT_EQ(S(StatusDetail()), first + "\r\nc");

    std::string flat(1500, 'x');  // no CR at all: kept to 1024 bytes
    StatusMessage(0, StrValue{flat.data(), 1500}, false);
    // Without a CR to cut at, 1024 of the 1500 bytes stay. The new part is added after the cut, so
    // the detail ends up at 1027 bytes.
    StatusMessage(0, StrLit("y"), true);
    EXPECT_EQ(S(StatusDetail()), std::string(1024, 'x') + "\r\ny");
}

TEST_F(StatusTest, StatusTextTable) {
    EXPECT_EQ(S(StatusText(0)), "Process Completed Succesfully");
    // Code 7 has no name of its own, so only the prefix with its trailing space is left.
    EXPECT_EQ(S(StatusText(7)), "Warning ");
    EXPECT_EQ(S(StatusText(122)), "User Canceled");
    EXPECT_EQ(S(StatusText(121)), "Undefined");
    EXPECT_EQ(S(StatusText(STATUS_NONE)), "Undefined");  // nothing latched
    // 130 lies in the error range that starts at 128, so its name gets the "Error " prefix, while
    // 122 above shows its name alone. Nothing is latched here, so no class follows.
    EXPECT_EQ(S(StatusText(130)), "Error Disk I/O");
    StatusMessage(0, StrLit("bad field"), false);
    // A detail takes the place of the text for 126 and 121; 121 gave "Undefined" while the detail
    // was empty. 122 keeps its own name in either case.
    EXPECT_EQ(S(StatusText(126)), "bad field");  // 121 and 126 show the detail itself
    EXPECT_EQ(S(StatusText(121)), "bad field");
    EXPECT_EQ(S(StatusText(122)), "User Canceled");
}

TEST_F(StatusTest, StatusTextOfALatchedFileError) {
    StatusMessage(FILENOTFOUND, StrLit("C:\\APP\\X.DAT"), true);
    // The class in brackets comes from the latch, not from the detail, so both calls are needed
    // for the full text.
    RaiseStatus(1, EC_STREAMS, FILENOTFOUND);
    EXPECT_EQ(S(StatusText(FILENOTFOUND)), "Error File Not Found(Streams): C:\\APP\\X.DAT");
    // STATUS_NONE stands for whatever is latched, so it gives the same text as the code itself.
    EXPECT_EQ(S(StatusText(STATUS_NONE)), "Error File Not Found(Streams): C:\\APP\\X.DAT");
}

TEST_F(StatusTest, StatusTextFollowsTheMarkRule) {
    TempMarkT mark = TempMark();
    StatusMessage(FILENOTFOUND, StrLit("X"), false);
    RaiseStatus(1, EC_STREAMS, FILENOTFOUND);
    // The text is joined from prefix, name, class and detail, but only the finished result may
    // stay above the mark.
    StatusText(FILENOTFOUND);
    EXPECT_EQ(TempMark(), mark + 1);
    TempRelease(mark);
}

TEST_F(StatusTest, ReportStatusUsesKindAndTitleThenClearsTheDetail) {
    MessageBoxHook.set(RecordBox);
    StatusMessage(0, StrLit("note"), false);
    // 126 is below 128, so it is shown as information and the box text is just the detail.
    ReportStatus(126);
    StatusMessage(FILENOTFOUND, StrLit("Y.DAT"), false);
    RaiseStatus(1, EC_STREAMS, FILENOTFOUND);
    // An error code selects the error kind and the fatal title, and the text names the latched
    // class.
    ReportStatus(FILENOTFOUND);
    ASSERT_EQ(gBoxes.size(), 2u);
    EXPECT_EQ(gBoxes[0].text, "note");
    EXPECT_EQ(gBoxes[0].caption, "Information Message");
    EXPECT_EQ(gBoxes[0].kind, BOX_INFO);
    EXPECT_EQ(gBoxes[1].text, "Error File Not Found(Streams): Y.DAT");
    EXPECT_EQ(gBoxes[1].caption, "Fatal Error Ocurred");
    EXPECT_EQ(gBoxes[1].kind, BOX_ERROR);
    // The detail is dropped once shown; otherwise the next report would repeat it.
    EXPECT_EQ(S(StatusDetail()), "");
}

TEST_F(StatusTest, BoxWithoutHookGoesToStderrWithTheDefaultAnswer) {
    ::testing::internal::CaptureStderr();
    // With no hook nobody can press a button, so the box is written as "caption: text" and the
    // call returns the agreeing answer of its kind: yes, OK or retry.
    u16 answer = ShowMessageBox(StrLit("Disk full"), StrLit("Title"), BOX_YESNO);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Title: Disk full\n");
    EXPECT_EQ(answer, BOX_ANSWER_YES);
    EXPECT_EQ(MessageBoxDefaultAnswer(BOX_INFO), BOX_ANSWER_OK);
    EXPECT_EQ(MessageBoxDefaultAnswer(BOX_RETRYCANCEL), BOX_ANSWER_RETRY);
}

std::vector<std::string> gAssertLog;
std::vector<int> gExitCodes;
void RecordAssertLog(StrValue label) {
    gAssertLog.push_back(S(label));
}
// Returns to its caller where the default would end the process, so the test can go on and inspect
// the records.
void RecordExit(int code) {
    gExitCodes.push_back(code);
}

TEST_F(StatusTest, AssertShowsLogsAndExitsThroughItsHooks) {
    // These two vectors are not emptied by the fixture's SetUp, so the test clears them itself.
    gAssertLog.clear();
    gExitCodes.clear();
    MessageBoxHook.set(RecordBox);
    AssertLogHook.set(RecordAssertLog);
    AssertExitHook.set(RecordExit);
    // A true condition must leave the box hook alone; the label is only used on failure.
    Assert(true, StrLit("fine"));
    EXPECT_TRUE(gBoxes.empty());
    Assert(false, StrLit("DataFileCtrl"));
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0].text, "DataFileCtrl");
    EXPECT_EQ(gBoxes[0].caption, "Assertion Fail");
    EXPECT_EQ(gBoxes[0].kind, BOX_ERROR);
    // Comparing with a one-element vector checks both the label and that the hook ran just once;
    // the exit code below is checked the same way.
    EXPECT_EQ(gAssertLog, std::vector<std::string>{"DataFileCtrl"});
    EXPECT_EQ(gExitCodes, std::vector<int>{kAssertExitCode});
}

TEST_F(StatusTest, RuntimeResetRemovesTheHooks) {
    MessageBoxHook.set(RecordBox);
    // Other tests rely on this: the box test without a hook expects an empty slot even when a
    // recorder was set before it.
    RuntimeReset();
    EXPECT_EQ(MessageBoxHook.get(), nullptr);
}

// The default path really ends the process and leaves a dated entry in assertions.log.
TEST(StatusDeathTest, AssertWithoutHooksWritesTheLogAndExits) {
    // The folder is made in the parent process, so the log can still be read after the child has
    // ended.
    TempFolder folder;
    ASSERT_TRUE(folder.Make("velmora-assert-"));
    std::string log = folder.Host("assertions.log");
    // The block runs in a child process, so its chdir and reset do not touch the parent. If chdir
    // fails, the child leaves at once and Assert never writes a log into another folder. The last
    // argument is looked for in the child's stderr, where the box without a hook prints its
    // caption and text.
    EXPECT_EXIT(
        {
            RuntimeReset();
            if (chdir(folder.path().c_str()) != 0) std::_Exit(1);
            Assert(false, StrLit("ScreenSetWin"));
        },
        ::testing::ExitedWithCode(kAssertExitCode), "Assertion Fail: ScreenSetWin");
    std::string entry = ReadFile(log);
    // Today's date as the English catalogue shows it (month-day-year), then the time hh:mm.
    std::time_t now = std::time(nullptr);
    char date[16];
    std::strftime(date, sizeof date, "%m-%d-%Y", std::localtime(&now));
    // rfind with position 0 can only match at the start, so this checks that the entry begins with
    // the line of stars and today's date.
    EXPECT_EQ(
        entry.rfind(std::string("*****************************\r\n Date:") + date + " - Time:", 0),
        0u)
        << entry;
    // The time itself is not compared, only the fixed text after it, which holds the label passed
    // to Assert.
    EXPECT_NE(entry.find(" - User:0\r\nScreenSetWin\r\n**********************\r\n\r\n"),
              std::string::npos)
        << entry;
}

}  // namespace
