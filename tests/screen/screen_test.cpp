// screen_test.cpp - screen objects: building and sharing definitions, screen files and their
// bad lines, field values with their forms and side effects, dependent fields, the field
// variables, navigation with its bounds, leave-field checks and the default actions.
#include "screen/screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/registers.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "expr/evaluate.h"
#include "platform/winsys/window.h"
#include "screen/screen_fixture.h"
#include "support/eval_text.h"
#include "ui/window.h"

namespace {

constexpr u16 kAlarm = 52;  // ALARM$

ScreenField Field(char type, u16 width, u16 row = 1, u16 column = 5) {
    ScreenField f;
    f.type = type;
    f.row = row;
    f.column = column;
    f.storageWidth = f.editWidth = f.displayWidth = width;
    return f;
}

// Builds and opens a screen of the given fields and parameter text (no window).
StatusCode Open(std::vector<ScreenField> fields, const std::string& params,
                const std::string& name = "T") {
    ScreenDefinition partial;
    partial.fieldCount = static_cast<u16>(fields.size());
    partial.params = V(params);
    StatusCode s = ScreenBuild(partial, fields.data(), V(name));
    if (s != 0) return s;
    ScreenCurrentDefinition()->useCount++;
    return ScreenNewInstance();
}

std::string Raw(u16 n) {
    return S(ScreenRawValue(n, BUFFER_CURRENT));
}

std::string Put(u16 n, const std::string& text) {
    TempScope scope;
    StatusCode s = ScreenPutValue(VALUE_UPDATE, n, V(text));
    return s == 0 ? Raw(n) : "#" + std::to_string(s);
}

using ScreenObjects = ScreenTest;

TEST_F(ScreenObjects, UnnamedFieldsGetTheirVariableNamesInFrontOfTheParameters) {
    ASSERT_EQ(Open({Field('N', 4), Field('A', 6), Field('N', 3)}, "HELP$=X"), 0);
    EXPECT_EQ(S(ScreenCurrentDefinition()->params), "FD$=\"_SCRF1#,_SCRF2$,_SCRF3#\":HELP$=X");
    EXPECT_EQ(ScreenFieldByName(V("_SCRF2$")), 2);
    EXPECT_EQ(S(ScreenFieldName(3)), "_SCRF3#");
    // A complete FD$ is kept as it is, an incomplete one completed.
    ASSERT_EQ(Open({Field('A', 2), Field('A', 2)}, "FD$=\"A$,B$\""), 0);
    EXPECT_EQ(S(ScreenCurrentDefinition()->params), "FD$=\"A$,B$\"");
    ASSERT_EQ(Open({Field('A', 2), Field('N', 2)}, "FD$=\"A$\""), 0);
    EXPECT_EQ(S(ScreenFieldName(2)), "_SCRF2#");
}

TEST_F(ScreenObjects, DefinitionReadsFlagsEditModesWidthsAndScreenParameters) {
    ASSERT_EQ(Open({Field('A', 8, 1, 2), Field('N', 4), Field('A', 30, 1, 12), Field('A', 2)},
                   "FD$=\"A$,B#,C$,D$\":EDIT$=\"C$,A$\":NOEDIT$=\"B#\":HIDDEN$=\"D$\":"
                   "ASSIGN$=\",1+1\":ALARM$=\"'x';A$>''\":CLEAR$=\"1\":WIDTHS$=\"5\":"
                   "WINDOWS$=\",,POP;W\":KEYMAP%=1:BEGINFLD%=3:MAX_IDS_ATTR%=4:INDEX%=2"),
              0);
    ScreenDefinition* def = ScreenCurrentDefinition();
    ScreenField* f = def->fields;
    EXPECT_EQ(f[0].editMode, 2);  // its place in EDIT$
    EXPECT_EQ(f[1].editMode, EDITMODE_READONLY);
    EXPECT_EQ(f[2].editMode, 1);
    EXPECT_EQ(f[3].editMode, EDITMODE_HIDDEN);
    EXPECT_EQ(f[0].flags, FIELD_NAVIGABLE | FIELD_ALARM);  // CLEAR$ 1 clears 0x001
    EXPECT_EQ(f[1].flags, FIELD_NOCLEAR | FIELD_ASSIGN);
    EXPECT_EQ(f[2].flags, FIELD_NOCLEAR | FIELD_NAVIGABLE | FIELD_POPUP);
    EXPECT_EQ(f[3].flags, FIELD_NOCLEAR);  // hidden: never takes the cursor
    EXPECT_EQ(f[0].displayWidth, 5);       // WIDTHS$
    EXPECT_EQ(f[2].displayWidth, 14);      // cut to 26 columns from column 12
    EXPECT_EQ(f[2].valueOffset, 12);
    EXPECT_EQ(def->valueLength, 44);
    EXPECT_EQ(def->keyMap, 1);
    EXPECT_EQ(WordGet(SV_KEYMAP), 1);
    EXPECT_EQ(def->firstField, 2);
    EXPECT_EQ(def->attrCapacity, 4);
    EXPECT_EQ(ScreenCurrentInstance()->indexNumber, 2);
}

TEST_F(ScreenObjects, FileBindingsByEntryOrByName) {
    ASSERT_EQ(DictAddFile(1, V("items"), V("")), 0);
    ASSERT_EQ(DictAddField(V("CODE"), 4, 'A'), 0);
    ASSERT_EQ(DictAddField(V("NAME"), 9, 'A'), 0);
    ScreenField fields[3] = {Field('N', 2), Field('N', 2), Field('A', 3)};
    ScreenDefinition partial;
    partial.fieldCount = 3;
    partial.file = 1;
    partial.loadFlags = SCRSTAT_BIND_BY_NAME;
    partial.params = StrLit("FD$=\"CODE,OTHER,X$\":FILEDEF$=\",,NAME{1}\"");
    ASSERT_EQ(ScreenBuild(partial, fields, V("B")), 0);
    ScreenField* f = ScreenCurrentDefinition()->fields;
    EXPECT_EQ(f[0].file, 1);  // found by its name in the screen's file
    EXPECT_EQ(f[0].fileField, 1);
    EXPECT_EQ(f[0].type, 'A');
    EXPECT_EQ(f[0].storageWidth, 4);
    EXPECT_EQ(f[0].flags & (FIELD_FILE | FIELD_SCREENFILE), FIELD_FILE | FIELD_SCREENFILE);
    EXPECT_EQ(f[1].file, 0);       // no field of that name
    EXPECT_EQ(f[2].fileField, 2);  // FILEDEF$ names it
    // A binding to a field that does not exist fails the build, unless the load is quiet.
    partial.loadFlags = 0;
    partial.params = StrLit("FILEDEF$=\"1;7\"");
    EXPECT_EQ(ScreenBuild(partial, fields, V("C")), DATAOUTBOUND);
    partial.loadFlags = SCRSTAT_QUIET;
    ASSERT_EQ(ScreenBuild(partial, fields, V("D")), 0);
    EXPECT_EQ(ScreenCurrentDefinition()->fields[0].status, DATAOUTBOUND);
    EXPECT_EQ(ScreenCurrentDefinition()->fields[0].file, 0);
}

TEST_F(ScreenObjects, SameNameSharesOneDefinitionUntilTheLastInstanceCloses) {
    ASSERT_EQ(Open({Field('A', 3)}, ""), 0);
    ScreenDefinition* def = ScreenCurrentDefinition();
    def->useCount++;
    ASSERT_EQ(ScreenNewInstance(), 0);
    EXPECT_EQ(ScreenDefinitionCount(), 1);
    EXPECT_EQ(ScreenCount(), 2);
    EXPECT_EQ(ScreenDefinitionAt(0)->useCount, 2);
    EXPECT_EQ(ScreenClose(-1), 0);
    EXPECT_EQ(ScreenDefinitionCount(), 1);
    EXPECT_EQ(ScreenClose(-1), 0);
    EXPECT_EQ(ScreenDefinitionCount(), 0);
    EXPECT_EQ(ScreenClose(-1), SCREENSTRUCTERR);
    EXPECT_EQ(ScreenClose(5), SCREENSTRUCTERR);
    EXPECT_EQ(ScreenSelect(-1), 0);
}

TEST_F(ScreenObjects, SelectingSavesTheFileRecordOfTheScreenItLeaves) {
    ASSERT_EQ(DictAddFile(1, V("items"), V("")), 0);
    ASSERT_EQ(DictAddField(V("CODE"), 4, 'A'), 0);
    ASSERT_EQ(Open({Field('A', 4)}, "FILEDEF$=\",1\":KEYMAP%=1", "A"), 0);
    ASSERT_EQ(AreaSet(AREA_DATA_TEXTS, 0, V("        ")), 0);  // both copies, as an open does
    ASSERT_EQ(RecordPut(1, COPY_WORK, V("ABCD")), 0);
    ASSERT_EQ(Open({Field('A', 4)}, "", "B"), 0);  // no file; becomes current
    EXPECT_EQ(WordGet(SV_KEYMAP), 0);
    ScreenSelect(0);
    EXPECT_EQ(WordGet(SV_KEYMAP), 1);
    ScreenSelect(1);
    ScreenInstance* a = ScreenInstanceAt(0);
    ScreenDefinition* def = ScreenDefinitionAt(0);
    ASSERT_EQ(a->recordLength, 4);
    EXPECT_EQ(std::string(a->values + 2 * def->valueLength, 4), "ABCD");
}

TEST_F(ScreenObjects, ScreenFilesGiveFieldsLabelsTitleAndParameters) {
    WriteLines("T.PAN", {PanField(2, 1, 2, 0, 0, 20, 'A'), PanField(2, 1, 10, 0, 0, 3, 'N'),
                         PanLabel(2, 2, 1, "Name"), PanLabel(2, 1, 1, "<?>Orders"),
                         PanLabel(3, 2, 1, "Other")});
    WriteLines("T.PPN", {"02 HELP$=T", "02 BEGINFLD%=1", "03 HELP$=OTHER"});
    WinHandle w = WinOpen(KIND_DIALOGX, 0, StrLit(""), 0, 0, 0, nullptr);
    ASSERT_NE(w, 0u);
    ASSERT_EQ(ScreenLoad(V("T"), V(""), 2, -1, -1, 0, V("")), 0);
    ScreenDefinition* def = ScreenCurrentDefinition();
    EXPECT_EQ(S(def->name), "T,2");
    ASSERT_EQ(def->fieldCount, 2);
    EXPECT_EQ(def->fields[0].column, 2);
    EXPECT_EQ(def->fields[0].storageWidth, 20);
    EXPECT_EQ(def->fields[1].row, 1);
    EXPECT_EQ(def->fields[1].type, 'N');
    EXPECT_EQ(S(def->params), "FD$=\"_SCRF1$,_SCRF2#\":HELP$=T:BEGINFLD%=1");
    EXPECT_EQ(WsText(w), "Orders");
    WinHandle label = WsChildById(w, static_cast<u16>(4000 + 2 * 26 + 1));
    ASSERT_NE(label, 0u);
    EXPECT_EQ(WsText(label), "Name");
    // The second load shares the definition and makes only the labels again.
    ASSERT_EQ(ScreenLoad(V("T"), V(""), 2, -1, -1, 0, V("")), 0);
    EXPECT_EQ(ScreenDefinitionCount(), 1);
    EXPECT_EQ(ScreenCurrentDefinition()->useCount, 2);
}

TEST_F(ScreenObjects, BadScreenFilesGiveTheirStatusAndLeaveNothingBehind) {
    ASSERT_EQ(DictAddFile(1, V("items"), V("")), 0);
    ASSERT_EQ(DictAddField(V("CODE"), 4, 'A'), 0);
    struct Case {
        const char* name;
        std::vector<std::string> pan;
        u16 scrstat;
        StatusCode status;
        u16 fields;
    };
    const Case cases[] = {
        {"truncated field line", {" 011010200X"}, 0, SINTAXERROR, 0},
        {"letters for numbers", {" 011010x000001AX"}, 0, SINTAXERROR, 0},
        {"unknown type letter", {" 0110102000001QX"}, 0, SINTAXERROR, 0},
        {"unknown file", {PanField(1, 1, 2, 9, 1, 1, 'A')}, 0, DATAOUTBOUND, 0},
        {"unknown file, quiet", {PanField(1, 1, 2, 9, 1, 1, 'A')}, SCRSTAT_QUIET, 0, 1},
        {"field beyond the layout", {PanField(1, 99, 99, 0, 0, 99, 'A')}, 0, 0, 1},
        {"label line without position", {" 010X"}, 0, SINTAXERROR, 0},
        {"short lines are skipped", {"", " ", " 01"}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLines("B.PAN", c.pan);
        WordSet(SV_SCRSTAT, static_cast<i16>(c.scrstat));
        EXPECT_EQ(ScreenLoad(V("B"), V(""), 1, -1, -1, 0, V("")), c.status);
        EXPECT_EQ(AreaCount(AREA_LINEQUEUE), 0);
        if (c.status != 0) {
            EXPECT_EQ(ScreenDefinitionCount(), 0);
            EXPECT_EQ(ScreenCount(), 0);
            continue;
        }
        EXPECT_EQ(ScreenCurrentDefinition()->fieldCount, c.fields);
        EXPECT_EQ(ScreenClose(-1), 0);
    }
    // A missing layout file: 164 with its name, or an empty screen in a quiet load.
    WordSet(SV_SCRSTAT, 0);
    EXPECT_EQ(ScreenLoad(V("NONE"), V(""), 1, -1, -1, 0, V("")), FILENOTFOUND);
    EXPECT_EQ(S(StatusDetail()), "NONE.PAN");
    WordSet(SV_SCRSTAT, SCRSTAT_QUIET);
    EXPECT_EQ(ScreenLoad(V("NONE"), V(""), 1, -1, -1, 0, V("")), 0);
    EXPECT_EQ(ScreenCurrentDefinition()->fieldCount, 0);
}

TEST_F(ScreenObjects, ParameterTextAtTheLimitCannotTakeTheNames) {
    std::string params = "HELP$=" + std::string(65535 - 6, 'x');
    EXPECT_EQ(Open({Field('A', 2)}, params), STRINGTOOLONG);
    EXPECT_EQ(ScreenDefinitionCount(), 0);
    // With its names complete the same length is accepted.
    params = "FD$=A$:HELP$=" + std::string(65535 - 13, 'x');
    EXPECT_EQ(Open({Field('A', 2)}, params), 0);
}

TEST_F(ScreenObjects, PutValueStoresTheStorageFormAndShowsTheDisplayForm) {
    ASSERT_EQ(Open({Field('2', 8), Field('A', 5), Field('L', 1), Field('N', 3), Field('C', 5)},
                   "FD$=\"P#,T$,L,N,C$\""),
              0);
    EXPECT_EQ(Put(1, "12.5"), "   12.50");
    EXPECT_EQ(Put(2, "abcdefg"), "abcde");
    EXPECT_EQ(Put(3, "1"), "1");
    EXPECT_EQ(Put(4, "1234"), "#168");  // does not fit: no digit is lost
    EXPECT_EQ(Put(4, "12.6"), " 13");
    EXPECT_EQ(Put(5, "12"), "12000");
    EXPECT_EQ(S(ScreenRawValue(9, BUFFER_CURRENT)), "<undef>");
    EXPECT_EQ(ScreenGetField(9).status, DATAOUTBOUND);
    EXPECT_EQ(ScreenPutValue(VALUE_UPDATE, 1, StrUndefined(DISKIO)), DISKIO);
}

TEST_F(ScreenObjects, FieldVariablesReadAndWriteTheCurrentScreen) {
    ASSERT_EQ(Open({Field('N', 4), Field('A', 3)}, "FD$=\"_QTY,_T$\""), 0);
    Put(1, "7");
    EXPECT_EQ(EvalText("_QTY*2"), "14");
    EXPECT_EQ(EvalText("_T$='xy'"), "'xy'");
    EXPECT_EQ(Raw(2), "xy ");
    EXPECT_EQ(EvalText("_QTY=12"), "12");
    EXPECT_EQ(Raw(1), "  12");
    // A name that is not a field is an ordinary variable.
    EXPECT_EQ(EvalText("_OTHER$='z'"), "'z'");
    EXPECT_EQ(EvalText("_OTHER$"), "'z'");
    ScreenClose(-1);
    EXPECT_EQ(EvalText("_QTY"), "0");  // no screen: the ordinary variable, never assigned
}

TEST_F(ScreenObjects, CommittedValueRecomputesDependentFields) {
    // The first field's update list (from "_SCRF1#$") refreshes both: the second takes
    // the old second plus the first, the first becomes 0; the second refresh changes nothing.
    ASSERT_EQ(Open({Field('2', 6), Field('2', 6)},
                   "ASSIGN$=\"0,_SCRF1#+_SCRF2#\":_SCRF1#$=\"_SCRF2#,_SCRF1#\":"
                   "NOEDIT$=\"_SCRF2#\""),
              0);
    ScreenField f = ScreenGetField(1);
    EXPECT_EQ(f.flags & (FIELD_UPDATE | FIELD_PERFORM), FIELD_UPDATE);
    EXPECT_EQ(ScreenGetField(2).editMode, EDITMODE_READONLY);
    EXPECT_EQ(Put(2, "1"), "  1.00");
    EXPECT_EQ(Put(1, "5"), "  0.00");
    EXPECT_EQ(Raw(2), "  6.00");
    EXPECT_EQ(Put(1, "2.5"), "  0.00");
    EXPECT_EQ(Raw(2), "  8.50");
}

TEST_F(ScreenObjects, UpdateListsNeedNoPerformStatements) {
    // No PERFORM$: UPDFIELDS$ gives the update lists, except where a field's own
    // "<name>$" entry gives them (here _B's, which names nothing that changes).
    ASSERT_EQ(Open({Field('N', 3), Field('N', 3), Field('N', 3)},
                   "FD$=\"_A,_B,_C\":UPDFIELDS$=\"_C,_C,\":_B$=\"RUNS=RUNS+1\":"
                   "ASSIGN$=\",,_A+_B\""),
              0);
    EXPECT_EQ(ScreenGetField(1).flags & (FIELD_UPDATE | FIELD_PERFORM), FIELD_UPDATE);
    EXPECT_EQ(ScreenGetField(2).flags & (FIELD_UPDATE | FIELD_PERFORM), FIELD_PERFORM);
    Put(1, "4");
    EXPECT_EQ(Raw(3), "  4");
    Put(2, "5");
    EXPECT_EQ(EvalText("RUNS"), "1");
    EXPECT_EQ(Raw(3), "  4");  // _B's own entry has no update list
}

TEST_F(ScreenObjects, PerformEntriesRunAndTheClosureFollowsEveryListOnce) {
    // A's list names B; B's list names C and A (a cycle); C has an ASSIGN$.
    ASSERT_EQ(Open({Field('N', 3), Field('N', 3), Field('N', 3), Field('N', 3)},
                   "FD$=\"_A,_B,_C,_D\":PERFORM$=\"RUNS=RUNS+1,,,\":"
                   "UPDFIELDS$=\"_B,_C;_A,,\":ASSIGN$=\",,_A*10,\""),
              0);
    // The update list of _B is "_C;_A" read as one name: not a field, so skipped.
    EXPECT_EQ(Put(1, "4"), "  4");
    EXPECT_EQ(EvalText("RUNS"), "1");
    EXPECT_EQ(Raw(3), "   ");  // _C is not on A's list
    ASSERT_EQ(Open({Field('N', 3), Field('N', 3), Field('N', 3)},
                   "FD$=\"_A,_B,_C\":PERFORM$=\",,\":UPDFIELDS$=\"_B,_C,_A\":"
                   "ASSIGN$=\",_A+1,_B+1\"",
                   "U"),
              0);
    EXPECT_EQ(Put(1, "4"), "  4");
    EXPECT_EQ(Raw(2), "  5");
    EXPECT_EQ(Raw(3), "  6");  // reached through B's list in the closure
}

TEST_F(ScreenObjects, NavigationFollowsEditOrderAndWrapsInsideTheBounds) {
    ASSERT_EQ(Open({Field('A', 1), Field('A', 1), Field('A', 1), Field('A', 1), Field('A', 1)},
                   "FD$=\"A$,B$,C$,D$,E$\":EDIT$=\"A$,C$,B$\":NOEDIT$=\"D$\":"
                   "BOUNDS$=\"B$,C$\""),
              0);
    EXPECT_EQ(ScreenNextField(0, 1), 1);
    EXPECT_EQ(ScreenNextField(1, 1), 3);  // C$ is second in EDIT$
    EXPECT_EQ(ScreenNextField(3, 1), 2);
    WordSet(SV_SCRSTAT, 0);
    EXPECT_EQ(ScreenNextField(2, 1), 3);  // wraps inside B$..C$
    EXPECT_TRUE(WordTest(SV_SCRSTAT, SCRSTAT_WRAPPED));
    EXPECT_EQ(ScreenNextField(3, -1), 2);
    EXPECT_EQ(ScreenNextField(5, 1), kNotFound);  // the end outside the bounds
    EXPECT_EQ(ScreenNextField(4, 1), kNotFound);  // not a candidate
    EXPECT_EQ(ScreenNextField(1, -1), kNotFound);
}

TEST_F(ScreenObjects, AlarmRefusesWithItsMessageAndKeepsTheCursor) {
    ASSERT_EQ(Open({Field('N', 3), Field('A', 2)},
                   "FD$=\"_QTY#,_X$\":ALARM$=\"'Quantity required';_QTY#>0,1/'a'\""),
              0);
    EXPECT_EQ(ScreenCheck(kAlarm, 1), BADUSERDATA);
    EXPECT_EQ(S(StatusDetail()), "Quantity required");
    EXPECT_EQ(ScreenCheck(kAlarm, 2), TYPEMISMATCH);
    Put(1, "3");
    EXPECT_EQ(ScreenCheck(kAlarm, 1), 0);
    Put(1, "0");
    ScreenCurrentInstance()->currentField = 1;
    EXPECT_EQ(ScreenGoField(2), BADUSERDATA);
    EXPECT_EQ(ScreenCurrentInstance()->currentField, 1);
    EXPECT_EQ(WordGet(3), 2);             // _CUREDFLD follows the request
    EXPECT_EQ(display.boxes.size(), 0u);  // no action handler: nothing shows event 30
}

TEST_F(ScreenObjects, DefaultActionsMoveRestoreAndCompleteTheForm) {
    ASSERT_EQ(Open({Field('A', 2), Field('A', 2)}, "FD$=\"_A$,_B$\":ALARM$=\",_B$>'b'\""), 0);
    ScreenInstance* inst = ScreenCurrentInstance();
    EXPECT_EQ(ScreenDispatch(EVENT_NEXT), 0);
    EXPECT_EQ(inst->currentField, 1);
    EXPECT_EQ(ScreenDispatch(EVENT_DOWN), 0);
    EXPECT_EQ(inst->currentField, 2);
    Put(2, "a");
    EXPECT_EQ(ScreenDispatch(EVENT_NEXT), BADUSERDATA);  // the last field's check
    Put(2, "c");
    EXPECT_EQ(ScreenDispatch(EVENT_NEXT), RESULT_FORM_COMPLETE);
    EXPECT_EQ(ScreenDispatch(EVENT_UP), 0);
    EXPECT_EQ(inst->currentField, 1);
    // F2: the previous value comes back.
    std::memcpy(inst->values + ScreenCurrentDefinition()->valueLength, "pv", 2);
    Put(1, "zz");
    EXPECT_EQ(ScreenDispatch(EVENT_RESTORE), 0);
    EXPECT_EQ(Raw(1), "pv");
    EXPECT_EQ(ScreenDispatch(EVENT_COMPLETE), RESULT_FORM_COMPLETE);
    EXPECT_EQ(ScreenDispatch(0x4419), RESULT_NOT_HANDLED);
}

TEST_F(ScreenObjects, ScrbackStoresAndRestoresTheValues) {
    ASSERT_EQ(Open({Field('A', 2), Field('A', 2)}, "FD$=\"A$,B$\""), 0);
    Put(1, "ab");
    Put(2, "cd");
    EXPECT_EQ(ScreenBack(V("'SCRBACK=KEEP$'"), BACK_STORE), 0);
    EXPECT_EQ(EvalText("KEEP$"), "'abcd'");
    EXPECT_EQ(EvalText("KEEP$='wxyz'"), "'wxyz'");
    EXPECT_EQ(ScreenBack(V("'SCRBACK=KEEP$'"), BACK_RESTORE), 0);
    EXPECT_EQ(S(ScreenRawValue(2, BUFFER_PREVIOUS)), "yz");
    EXPECT_EQ(ScreenBack(V("'OTHER'"), BACK_STORE), 0);
    EXPECT_EQ(ScreenBack(V("1/'a'"), BACK_STORE), TYPEMISMATCH);
    // The buffer stack of area group 32.
    EXPECT_EQ(ScreenBufferOp(BUFOP_MARK), 0);
    EXPECT_EQ(ScreenBufferOp(BUFSEL_CURRENT | BUFOP_PUSH), 0);
    Put(1, "xx");
    EXPECT_EQ(ScreenBufferOp(BUFSEL_CURRENT | BUFOP_POP), 1);  // the marker is left
    EXPECT_EQ(Raw(1), "ab");
    EXPECT_EQ(ScreenBufferOp(BUFOP_DROP), 0);
    EXPECT_EQ(AreaCount(AREA_SCREENSAVE), 0);
    EXPECT_EQ(ScreenBufferOp(BUFSEL_RECORD_A | BUFOP_FROM_FILE), FILENOTINIT);
}

}  // namespace
