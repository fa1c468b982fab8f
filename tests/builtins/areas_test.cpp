// areas_test.cpp - string area slots (_$), environment values, macros, sorted lists, dates,
// times and EXEC$ without a procedure.
#include "builtins_fixture.h"
#include "core/strarea.h"
#include "expr/providers.h"
#include "expr/times.h"
#include "formats/calendar.h"

// The cases run in order against one runtime, so each builds on what the earlier ones left: area
// 30 holds 'x' below 'y' until -1 pops 'y', and -5 then empties it.
TEST_F(BuiltinsTest, AreaStacksQueuesAndSlots) {
    ExpectAll({
        {"_$(30;0;'x')", "'x'"},
        {"_$(30;0;'y');_$()", "'y'"},
        {"_$(30;-1);_$(30)", "'x'"},
        {"_$(30;-5)", "''"},
        {"_$(30;-1)", "''"},  // popping an empty stack changes nothing
        {"_$(37;0;'first');_$(37;0;'second')", "'first'"},  // a queue reads at its front
        {"_$(37;-1);_$(37)", "'second'"},
        {"_$(14;2;'slot');_$(14;2)", "'slot'"},
        {"_$(14;1)", "''"},
        {"_$(14;65536;'far');_$(14;0)", "''"},  // a slot beyond the area is not slot 0
        {"_$(14;-1)", "#147"},
        {"_$(14;0;5)", "#128"},
        {"_$(40;0)", "''"},
    });
    // The extra pop after -5 must leave the count at 0 and not take it below.
    EXPECT_EQ(AreaCount(30), 0);
}

TEST_F(BuiltinsTest, EnvironmentAndMacros) {
    // Slot 1 supplies the /NAME:value switches. The quotes around Menu,1 keep its comma inside the
    // value and are dropped from the result.
    AreaSet(AREA_ENV, 1, StrLit("prog /RUN:'Menu,1' /MODE:ADMIN"));
    AreaSet(AREA_ENV, 5, StrLit("C:\\APP"));
    // X stays 4 from the fifth case on, which is why '[K]-[X]' later gives 'v-4', with K taken
    // from the call's own 'K=v'.
    ExpectAll({
        {"ENVRON$('MODE')", "'ADMIN'"},
        {"ENVRON$('RUN')", "'Menu,1'"},
        {"ENVRON$('NONE')", "''"},
        {"ENVRON$('x';5)", "'C:\\APP'"},
        {"X=4;MACRO$('a[X+1]b')", "'a5b'"},
        {"MACRO$(' X*2 ';8)", "'8'"},
        {"MACRO$('[K]-[X]';4;'K=v')", "'v-4'"},
        {"MACRO$('[1/''a'']')", "#128"},
    });
}

TEST_F(BuiltinsTest, SortedLists) {
    // H$ carries the list from case to case. Its entries are 4 wide, so 'zz1' comes back as 'zz1 '
    // and the seven characters of 'toolong' are refused.
    ExpectAll({
        {"SORT$('b,a,c')", "'a,b,c'"},
        {"SORT$('b,a,c';2)", "'c,b,a'"},
        {"SORT$('a,b,a';1)", "'a,b'"},
        {"SORT$('bb,a,ccc';128)", "'a,bb,ccc'"},
        {"SORT$('NEW')", "#147"},
        {"SORT$('GET';'short')", "#147"},
        {"H$=SORT$('NEW';4;2);H$=SORT$('ADD';H$;'zz1');H$=SORT$('ADD';H$;'aa2');FN#SLEN(H$)", "24"},
        {"H$=SORT$('MOVE';H$;'TOP');SORT$('GET';H$)", "'aa2 '"},
        {"H$=SORT$('MOVE';H$;'NXT');SORT$('GET';H$)", "'zz1 '"},
        {"H$=SORT$('MOVE';H$;'NEXT');_IER", "2"},
        {"SORT$('ADD';H$;'toolong')", "#163"},
        {"SORT$('KILL';H$)", "''"},
        {"SORT$('MOVE';H$;'TOP')", "#163"},  // a released list is not moved
    });
}

// A list of thousands of fields sorts whole.
TEST_F(BuiltinsTest, LongListsSortWhole) {
    // All 5000 numbers have four digits, so text order and numeric order agree. The list is 24999
    // characters long.
    std::string descending, ascending;
    for (int i = 9999; i >= 5000; --i) descending += (i < 9999 ? "," : "") + std::to_string(i);
    for (int i = 5000; i <= 9999; ++i) ascending += (i > 5000 ? "," : "") + std::to_string(i);
    EXPECT_EQ(Eval("SORT$('" + descending + "')"), "'" + ascending + "'");
}

TEST_F(BuiltinsTest, NumbersDatesAndTimes) {
    // The clock is fixed so the expected texts hold on any day: 45005500 milliseconds after
    // midnight is 12:30:05.5.
    CalendarSetToday(20240315);
    TimeSetNow(45005500);
    // One month after 31 January is cut to 29 February, while 'V' rolls 30 February over to 1
    // March. The 74 days are 31 + 29 + 14.
    ExpectAll({
        {"FN#VALN('12.50')", "12.5"},
        {"FN#VALN('20240131';'M';1)", "20240229"},
        {"FN#VALN('20240301';'D';-1)", "20240229"},
        {"FN#VALN('20240315';'D';'20240101')", "74"},
        {"FN#VALN('20240315';'M';20240101)", "2"},
        {"FN#VALN('20240230';'V')", "20240301"},
        {"FN#VALN('20240230';'V';20240101)", "0"},
        {"FN#VALN('1';'Q')", "#147"},
        {"FN#VALN(1)", "#128"},
        {"TIME$('12:30:05.5';7)", "'12:30:05.500'"},
        {"TIME$('1230';1)", "'12:30'"},
        {"TIME$(;3)", "'12:30:05'"},
        {"TIME$()", "'1230'"},
        {"TIME$(5)", "#128"},
        {"FN$DATE('20240315')", "'20240315'"},
        {"FN$DATE()", "'20240315'"},
        {"FN$DATE('')", "'20240315'"},
        {"FN$DATE(20240315;1)", "'03-15-24'"},
        {"FN$DATE('03/15/2024')", "'20240315'"},
    });
    // An empty value is the number 0, not today.
    EXPECT_EQ(Eval("FN$DATE(;1)"), Eval("FN$DATE(0;1)"));
    EXPECT_NE(Eval("FN$DATE(;1)"), Eval("FN$DATE('';1)"));
    // The fixed day and time are replaced so that later tests do not inherit them.
    CalendarSetToday(0);
    TimeSetNow(-1);
}

TEST_F(BuiltinsTest, ExecWithoutRunnerAndExpressionFiles) {
    // One line ends in CR LF and the other in LF alone; both assignments must take effect.
    WriteFile("SET.TXT", "A=5\r\nB$='x'\n");
    ExpectAll({
        {"EXEC$('SET.TXT')", "''"},
        {"A", "5"},
        {"B$", "'x'"},
        {"EXEC$('MISSING.TXT')", "#164"},
    });
    // This takes away the runner the fixture registered, so the entry form has nothing to run it
    // and must fail with 148.
    ProcedureRunnerHook.set(nullptr);
    EXPECT_EQ(Eval("EXEC$('ENTRY';'P.PRC')"), "#148");
    EXPECT_NE(S(StatusDetail()).find("EXEC$()"), std::string::npos);
}
