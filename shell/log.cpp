// log.cpp - the run log, dated entries (the "assertions.log" of Assert among them) and the
// start-up probe.
#include "shell/log.h"

#include <cstdio>
#include <string>

#include "core/files.h"
#include "core/messages.h"
#include "core/registers.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/dictionary.h"
#include "data/recovery.h"
#include "expr/times.h"
#include "formats/dates.h"
#include "shell/paths.h"
#include "shell/shelltext.h"

namespace {

constexpr char kBannerFormat[] =
    "*****************************\r\n Date:%s - Time:%s - User:%s\r\n";
constexpr char kTrailer[] = "\r\n**********************\r\n\r\n";

// Appends to `name`, creating it; the slot is opened quietly so that a failure latches no
// error. Returns false when the file cannot be opened or written.
bool AppendToFile(StrValue name, const std::string& text) {
    u16 slot = FileOpen(name, FILE_APPEND | FILE_QUIET);
    if (slot >= FILE_SLOTS) return false;
    bool written = true;
    for (size_t done = 0; done < text.size() && written;) {
        size_t piece = std::min<size_t>(text.size() - done, 0x8000);
        written = FileWrite(slot, kFileEnd, text.data() + done, static_cast<u16>(piece)) == piece;
        done += piece;
    }
    FileClose(slot);
    return written;
}

std::string Banner() {
    TempScope scope;
    char today[16];
    std::snprintf(today, sizeof today, "%08d", static_cast<int>(Today()));
    std::string date = ShellString(DateShow(StrFromC(today), DATE_NUMERIC));
    std::string time = ShellString(TimeText(TimeNow(), TIME_COLONS));
    char banner[160];
    std::snprintf(banner, sizeof banner, kBannerFormat, date.c_str(), time.c_str(), "0");
    return banner;
}

void WriteAssertion(StrValue label) {
    LogEntry(label, StrLit("assertions.log"));
}

// A repair that an open made on its own, in the run log: the table, its data file and why.
void WriteRepair(u16 table, StatusCode repaired) {
    TempScope scope;
    std::string name = ShellString(DictFileName(table, DICT_NAME_STORED));
    std::string file = ShellString(DictFileName(table, DICT_NAME_DATA));
    if (name.empty()) name = "number " + std::to_string(table);
    std::string why = repaired == FILEEXIST
                          ? "an interrupted reorganisation was rolled back"
                          : "its index did not describe its data file and was rebuilt from it";
    std::string line = "Table " + name + " (" + file + ") repaired at its open: " + why +
                       " (status " + std::to_string(repaired) + ")";
    LogWrite(ShellView(line), kTraceAlways);
}

}  // namespace

StrValue LogFileName() {
    StrValue set = AreaGet(AREA_SYSTEM, SYS_LOGFILE);
    if (set.defined() && set.length) return StrCopy(set);
    return ShellTemp(AppPrefix() + "log.txt");
}

void LogStart(StrValue name) {
    if (!name.defined() || name.length == 0) return;
    TempScope scope;
    StrValue copy = StrCopy(name);  // name may be a view into the area that AreaSet moves
    AreaSet(AREA_SYSTEM, SYS_LOGFILE, copy);
    FileDelete(copy);
}

void LogWrite(StrValue text, u16 mask) {
    if ((mask & static_cast<u16>(WordGet(SV_TRACE))) == 0) return;
    std::string line;
    if (text.defined()) {
        line = ShellString(text);
    } else {
        line = "Error #" + std::to_string(StrStatus(text));
    }
    line += "\r\n";
    TempScope scope;
    AppendToFile(LogFileName(), line);
}

StatusCode LogEntry(StrValue text, StrValue file) {
    std::string entry = Banner() + ShellString(text) + kTrailer;
    TempScope scope;
    StrValue name = file.defined() && file.length ? StrCopy(file) : LogFileName();
    if (AppendToFile(name, entry)) return 0;
    StatusMessage(FILENOTFOUND, name, false);
    return FILENOTFOUND;
}

StatusCode StartupProbe() {
    if (!WordTest(SV_TRACE, kTraceStartupProbe)) return 0;
    TempScope scope;
    LogStart(StrLit("log.txt"));
    std::string line = "0," + ShellString(AreaGet(AREA_ENV, ENV_LANGUAGE));
    LogWrite(ShellView(line), 1);
    return UNDEFINED;
}

void LogInstallHooks() {
    AssertLogHook.set(&WriteAssertion);
    DatRepairNoticeHook.set(&WriteRepair);
}
