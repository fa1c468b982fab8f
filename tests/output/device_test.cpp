// device_test.cpp - device texts and classes, the printer file, the output path (wrapping,
// translation, control codes, counting, positioning) and how file devices open and close.
#include "output/device.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/registers.h"
#include "output/device_backend.h"
#include "output/output_fixture.h"

namespace {

// A printer record: fields of 8 bytes, unset fields all NUL.
std::string PrinterRecord(const std::string& condensed, const std::string& normal, u8 width,
                          u8 lines) {
    // Builds 96 bytes, twelve fields of 8: the condensed sequence at offset 0, the normal one at
    // 8, the width in byte 80 and the lines in byte 88. A sequence must fit in 8 bytes, or it runs
    // into the next field.
    std::string r(96, '\0');
    r.replace(0, condensed.size(), condensed);
    r.replace(8, normal.size(), normal);
    r[80] = static_cast<char>(width);
    r[88] = static_cast<char>(lines);
    return r;
}

// Printer 1: condensed ESC 'C', normal ESC 'N', 132 x 66; printer 2: 100 x 60.
void WritePrinterFile() {
    // The records follow a 160-byte header, so printer 1 starts at offset 160 and printer 2 at
    // 256, and the file ends at 352. The literals are split after \x1b because a hex escape takes
    // in every hex digit that follows, and C is one.
    WriteFile("QXPRNP00.DAT", std::string(160, 'H') +
                                  PrinterRecord("\x1b"
                                                "C",
                                                "\x1b"
                                                "N",
                                                132, 66) +
                                  PrinterRecord("", "", 100, 60));
}

// Expects success, so tests of a failing write call DeviceWrite themselves.
std::string Write(DeviceHandle& d, const std::string& text) {
    EXPECT_EQ(DeviceWrite(d, V(text)), 0);
    return text;
}

// No back-ends are registered here, so a test that needs a serial port, spooler or console sets
// the hooks for it.
class DeviceTest : public OutputTest {};

TEST_F(DeviceTest, NamesClassesAndPrinterNumbers) {
    struct Case {
        const char* text;
        const char* name;
        u8 cls;
        u16 printer;
    };
    // The rows pin down how names are matched: LPT counts only in capitals (lpt1 is a plain file,
    // 0x81), while .Pdf is found in mixed case. Options after the name are cut off, but the
    // parameters of COM1 belong to it, and an empty text means CON.
    const Case cases[] = {
        {"LPT2 /LP:66 /WD:132", "LPT2", 0xC5, 2},
        {"", "CON", 0x82, 0},
        {"CON /VW:Y", "CON", 0x82, 0},
        {"lp0", "lp0", 0xC5, 0},
        {"usb1", "usb1", 0xC5, 0},
        {"lpt1", "lpt1", 0x81, 0},
        {"COM1:9600,8,N,1", "COM1:9600,8,N,1", 0xC8, 0},
        {"out.Pdf", "out.Pdf", 0xA0, 0},
        {"PDF", "PDF", 0xA0, 0},
        {"C:\\out\\report.txt /ST:2", "C:\\out\\report.txt", 0x81, 0},
        {"WINPRN", "WINPRN", 0x81, 0},
    };
    for (const Case& c : cases) {
        TempScope scope;
        StrValue name = DeviceName(V(c.text));
        EXPECT_EQ(S(name), c.name) << c.text;
        EXPECT_EQ(DeviceClass(name), c.cls) << c.text;
        EXPECT_EQ(PrinterNumber(name), c.printer) << c.text;
    }
}

// The mode is recognised in small letters too and turns the serial class 0xC8 into 0xC1. The later
// steps build on each other: the hook alone changes nothing until bit 128 is set.
TEST_F(DeviceTest, ModeAndSpoolerChangeTheClass) {
    SetCommandLine("prog /MODE:prntofile");
    EXPECT_EQ(DeviceClass(V("COM1:")), 0xC1);
    PrinterExistsHook.set(
        [](StrValue name) -> StatusCode { return S(name) == "Kitchen" ? 0 : BADINPUTDATA; });
    EXPECT_EQ(DeviceClass(V("Kitchen")), 0x81);  // only while _SYSCOMPAT has bit 128
    WordSet(SV_SYSCOMPAT, 128);
    EXPECT_EQ(DeviceClass(V("Kitchen")), 0x90);
    EXPECT_EQ(DeviceClass(V("WINPRN")), 0x80);
    EXPECT_EQ(DeviceClass(V("notes.txt")), 0x81);
    Run("PRINTER1$='Kitchen'");  // a port redirected to a printer the spooler knows
    EXPECT_EQ(DeviceClass(V("PRINTER1")), 0x90);
}

// Only a port class such as 0xC5 looks up the variable, and a name without one stands for itself.
// A text such as A=1;LPT1 is no variable name and must come back unchanged instead of being run.
TEST_F(DeviceTest, TargetIsTheVariableOfTheNameOnlyForPlainNames) {
    Run("LPT1$='lpt1.out'");
    TempScope scope;
    EXPECT_EQ(S(DeviceTarget(V("LPT1"), 0xC5)), "lpt1.out");
    EXPECT_EQ(S(DeviceTarget(V("LPT2"), 0xC5)), "LPT2");
    EXPECT_EQ(S(DeviceTarget(V("LPT1"), 0x81)), "LPT1");  // plain files are not redirected
    EXPECT_EQ(S(DeviceTarget(V("A=1;LPT1"), 0xC5)), "A=1;LPT1");
}

// Follows the page size through its sources: the options of the text, then 72 lines by 80 columns
// without a printer file, then the printer's own record.
TEST_F(DeviceTest, PrinterRecordsGiveDefaults) {
    {
        DeviceHandle d = DeviceOpen(V("LPT2 /LP:66 /WD:132 /ST:2"));
        EXPECT_EQ(d.linesPerPage, 66);
        EXPECT_EQ(d.width, 132);
        EXPECT_EQ(d.step, 2);
        DeviceAbandon(d);
    }
    SetCommandLine("prog /MODE:PRNTOFILE");
    DeviceHandle missing = DeviceOpen(V("LPT2"));
    EXPECT_EQ(missing.status, 0);
    EXPECT_EQ(missing.linesPerPage, 72);
    EXPECT_EQ(missing.width, 80);
    DeviceAbandon(missing);
    // Written after LPT2 was already opened without it, so the next open has to read the file anew
    // and not remember that it was missing.
    WritePrinterFile();
    DeviceHandle two = DeviceOpen(V("LPT2"));
    EXPECT_EQ(two.linesPerPage, 60);
    EXPECT_EQ(two.width, 100);
    DeviceAbandon(two);
    // Record 5 would start at 160 + 4 * 96 = 544, beyond the 352 bytes of the file.
    DeviceHandle beyond = DeviceOpen(V("LPT5"));  // past the end of the file: record 0
    EXPECT_EQ(beyond.linesPerPage, 72);
    EXPECT_EQ(beyond.width, 80);
    DeviceAbandon(beyond);
    TempScope scope;
    EXPECT_EQ(S(PrinterParameter(0, 1)),
              "\x1b"
              "C");
    EXPECT_EQ(S(PrinterParameter(2, 1)), "");
}

// The extension .log alone makes the difference, as both files are opened and written alike.
TEST_F(DeviceTest, PlainFilesAreRewrittenAndLogFilesAppended) {
    WriteFile("report.txt", "old report");
    WriteFile("trace.log", "old;");
    for (const char* name : {"report.txt", "trace.log"}) {
        DeviceHandle d = DeviceOpen(V(name));
        ASSERT_EQ(d.status, 0);
        Write(d, "new");
        EXPECT_EQ(DeviceClose(d), 0);
    }
    EXPECT_EQ(ReadFile("report.txt"), "new");
    EXPECT_EQ(ReadFile("trace.log"), "old;new");
}

TEST_F(DeviceTest, WrapsAtTheWidthAndCountsLinesAndPages) {
    DeviceHandle d = DeviceOpen(V("wrap.txt /WD:80 /LP:66"));
    Write(d, std::string(100, 'x'));
    EXPECT_EQ(d.line, 2);
    EXPECT_EQ(d.column, 21);
    for (int i = 0; i < 65; ++i) Write(d, "\r\n");
    EXPECT_EQ(d.page, 2);
    EXPECT_EQ(d.line, 1);
    EXPECT_EQ(WordGet(SV_DEVPAG), 2);
    EXPECT_EQ(WordGet(SV_DEVLIN), 1);
    EXPECT_EQ(WordGet(SV_DEVHIG), 66);
    EXPECT_EQ(WordGet(SV_DEVWID), 80);
    ASSERT_EQ(DeviceClose(d), 0);
    std::string text = ReadFile("wrap.txt");
    // The 104 bytes are 80 characters, the line end put in by the wrapping, the remaining 20 and
    // the first line end written by the loop.
    EXPECT_EQ(text.substr(0, 104), std::string(80, 'x') + "\r\n" + std::string(20, 'x') + "\r\n");
}

TEST_F(DeviceTest, PrintersGetCodePage850AndTheirSequences) {
    WritePrinterFile();
    SetCommandLine("prog /MODE:PRNTOFILE");
    DeviceHandle lpt = DeviceOpen(V("LPT1"));
    ASSERT_EQ(lpt.status, 0);
    EXPECT_EQ(lpt.name, "unixprn.txt");
    // The literal is split so that the a and b after \x0f are not read as digits of the escape.
    Write(lpt,
          "\xf1\x0f"
          "ab\x1c");
    EXPECT_EQ(lpt.column, 4);  // control characters take no column
    ASSERT_EQ(DeviceClose(lpt), 0);
    // Initialisation (field 1; fields 3, 5, 7, 9 are empty), the text, field 1 at the end.
    EXPECT_EQ(ReadFile("unixprn.txt"),
              "\x1b"
              "N"
              "\xa4\x1b"
              "Cab"
              "\x1b"
              "N");

    DeviceHandle file = DeviceOpen(V("plain.txt"));
    Write(file,
          "\xf1\x0f"
          "ab\x1c");
    ASSERT_EQ(DeviceClose(file), 0);
    // A plain file keeps \xf1 as it is and gets no printer sequences: \x0f turns into a blank and
    // \x1c into nothing.
    EXPECT_EQ(ReadFile("plain.txt"), "\xf1 ab");
}

TEST_F(DeviceTest, GotoMovesDownOntoNextPagesAndRightWithBlanks) {
    DeviceHandle d = DeviceOpen(V("goto.txt /LP:5 /WD:10"));
    EXPECT_EQ(DeviceGoto(d, 3, 4), 0);
    EXPECT_EQ(d.line, 3);
    EXPECT_EQ(d.column, 4);
    Write(d, "A");
    DeviceGoto(d, 2, 1);  // above the current line: the next page
    EXPECT_EQ(d.page, 2);
    EXPECT_EQ(d.line, 2);
    DeviceGoto(d, 2, 13);  // past the width: the next line
    EXPECT_EQ(d.line, 3);
    EXPECT_EQ(d.column, 3);
    DeviceGoto(d, 7, 1);  // past the page: line 2 of the next one
    EXPECT_EQ(d.page, 3);
    EXPECT_EQ(d.line, 2);
    ASSERT_EQ(DeviceClose(d), 0);
    EXPECT_EQ(ReadFile("goto.txt"), "\r\n\r\n   A\r\n\r\n\r\n\r\n\r\n  \r\n\r\n\r\n\r\n");
}

// Text collects in a .part file beside the old one, which stays readable until the close.
// Abandoning removes the .part file and leaves the old report alone.
TEST_F(DeviceTest, AFileIsCompleteOnlyWhenClosed) {
    WriteFile("daily.txt", "yesterday");
    DeviceHandle d = DeviceOpen(V("daily.txt"));
    Write(d, "today");
    EXPECT_EQ(ReadFile("daily.txt"), "yesterday");
    EXPECT_TRUE(Exists("daily.txt.part"));
    DeviceAbandon(d);
    EXPECT_EQ(ReadFile("daily.txt"), "yesterday");
    EXPECT_FALSE(Exists("daily.txt.part"));
}

TEST_F(DeviceTest, AFailedWriteKeepsTheOldFile) {
    WriteFile("daily.txt", "yesterday");
    DeviceHandle d = DeviceOpen(V("daily.txt"));
    FileFailWritesAfter(1);
    // The status is not checked here, because it is DeviceClose that must report the failure and
    // keep the unfinished text from replacing the old file.
    DeviceWrite(d, V("today"));
    EXPECT_EQ(DeviceClose(d), DISKWRITERROR);
    EXPECT_EQ(Detail(), "daily.txt");
    EXPECT_EQ(ReadFile("daily.txt"), "yesterday");
    EXPECT_FALSE(Exists("daily.txt.part"));
}

TEST_F(DeviceTest, AFolderThatCannotBeWrittenNamesTheFile) {
    DeviceHandle d = DeviceOpen(V("missing\\folder\\out.txt"));
    EXPECT_EQ(d.status, FILENOTFOUND);
    EXPECT_EQ(Detail(), "missing\\folder\\out.txt");
    // The status of the failed open stays in the handle, so writing and closing repeat it and a
    // caller may check just the last call.
    EXPECT_EQ(DeviceWrite(d, V("x")), FILENOTFOUND);
    EXPECT_EQ(DeviceClose(d), FILENOTFOUND);
}

TEST_F(DeviceTest, MissingBackEndsReportRemovedFeatures) {
    struct Case {
        const char* text;
        const char* detail;
    };
    WordSet(SV_SYSCOMPAT, 0);
    for (Case c : {Case{"PDF", "Pdf_DevInit"}, Case{"COM1:9600,8,N,1", "COM1:9600,8,N,1"},
                   Case{"LPT1", "LPT1"}}) {
        DeviceHandle d = DeviceOpen(V(c.text));
        EXPECT_EQ(d.status, FEATUREREMOVED) << c.text;
        EXPECT_EQ(Detail(), c.detail) << c.text;
        EXPECT_EQ(DeviceClose(d), FEATUREREMOVED);
    }
    // A port without a back-end must not end up as a plain file of the same name.
    EXPECT_FALSE(Exists("LPT1"));
}

// A serial back-end that records what it is given and can be made slow.
std::string gSerial;
// Read by the write hook at each call, so the test can slow down a single write. It is a global
// because the hooks capture nothing.
int gSerialDelayMs = 0;

TEST_F(DeviceTest, SerialWritesAreTimedAndPrinterPortsReachTheSpooler) {
    gSerial.clear();
    SerialOpenHook.set(
        [](StrValue text, bool) -> u16 { return S(text) == "COM2:" ? 1 : kNotFound; });
    SerialWriteHook.set([](u16 port, StrValue data) -> StatusCode {
        gSerial += std::to_string(port) + ":" + S(data);
        std::this_thread::sleep_for(std::chrono::milliseconds(gSerialDelayMs));
        return 0;
    });
    DeviceHandle bad = DeviceOpen(V("COM1:"));
    // The kNotFound of the open hook comes through as the device's status, not turned into another
    // code.
    EXPECT_EQ(bad.status, kNotFound);
    DeviceHandle d = DeviceOpen(V("COM2:"));
    ASSERT_EQ(d.status, 0);
    Write(d, "\xe1");
    // Just over a second is enough for DEVICETIMEOUT, although the hook itself returns 0. The
    // bytes still count as sent, which is why "slow" appears in gSerial.
    gSerialDelayMs = 1050;
    EXPECT_EQ(DeviceWrite(d, V("slow")), DEVICETIMEOUT);
    EXPECT_EQ(Detail(), "COM2:");
    gSerialDelayMs = 0;
    EXPECT_EQ(gSerial,
              "1:\xa0"
              "1:slow");

    // Static, so that the hooks can use it without capturing it.
    static std::string spooled;
    PrinterPortHook.set([](StrValue port) -> StrValue {
        return StrCopy(S(port) == "LPT3" ? V("bar") : StrLit(""));
    });
    SpoolerOpenHook.set([](StrValue printer, StrValue) -> StatusCode {
        spooled = "[" + S(printer) + "]";
        return 0;
    });
    SpoolerWriteHook.set([](StrValue data) -> StatusCode {
        spooled += S(data);
        return 0;
    });
    // The port hook names the queue bar for LPT3, and the spooler is opened with that name, not
    // with the port's.
    DeviceHandle port = DeviceOpen(V("LPT3"));
    ASSERT_EQ(port.status, 0);
    Write(port, "ok");
    EXPECT_EQ(DeviceClose(port), 0);
    EXPECT_EQ(spooled, "[bar]ok");
}

TEST_F(DeviceTest, TheConsoleShowsItsTemporaryFileAndRemovesIt) {
    static std::string shown;
    // Called during DeviceClose, while the temporary file still exists; the content must be copied
    // here because the file is gone afterwards.
    ConsoleShowHook.set([](u16 slot) -> StatusCode {
        char buffer[64];
        u16 n = FileRead(slot, 0, sizeof buffer, buffer, sizeof buffer);
        shown.assign(buffer, n == kNotFound ? 0 : n);
        return 0;
    });
    DeviceHandle d = DeviceOpen(V(""));
    ASSERT_EQ(d.status, 0);
    // The name is taken before the close so that the removal can be checked after it.
    std::string temp = d.file.final;
    Write(d, "on screen\x0f");
    EXPECT_EQ(DeviceClose(d), 0);
    EXPECT_EQ(shown, "on screen ");
    EXPECT_FALSE(FileExists(V(temp)));
}

}  // namespace
