// main.cpp - velmora-check: checks every table of an application folder (the index against
// the data file, the dictionary against the files, lock files and reorganisation copies left
// behind) and, with --repair, repairs what it found. One line per problem; the exit code says
// whether anything is wrong.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/core.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "data/recovery.h"
#include "expr/variables.h"
#include "platform/os/os.h"

namespace {

constexpr const char kUsage[] =
    "usage: velmora-check [--apname CODE] [--repair] DIR\n"
    "  DIR           the application folder (the folder the program runs in: its data files\n"
    "                and lock files)\n"
    "  --apname CODE application code whose dictionary is loaded (default VL0001)\n"
    "  --repair      repair what is found: an interrupted reorganisation is rolled back, a\n"
    "                piece of a record at the end of a data file cut off, a damaged index\n"
    "                rebuilt from its data file, a stale lock file removed\n"
    "Prints one line per problem (table, record number, what is wrong). Exit code 0 when every\n"
    "table is sound (after --repair: when everything was repaired), 1 when a problem remains,\n"
    "2 for a bad command line or a dictionary that does not load. A table open in a running\n"
    "program is reported as in use and left alone.\n";

// The defaults describe a run given only a folder: the dictionary code is VL0001 and nothing is
// repaired. An empty folder doubles as the mark that none has been given yet.
struct Options {
    std::string folder;
    std::string apname = "VL0001";
    bool repair = false;
};

// Options and folder may come in any order. An --apname that is the last argument has no value to
// take, so it falls through to the unexpected-argument branch and the parse fails.
bool ParseCommandLine(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--repair") {
            options->repair = true;
        } else if (arg == "--apname" && i + 1 < argc) {
            // Advancing i here consumes the value, so the loop does not read it again as the
            // folder. The value is taken even if it starts with a dash. Only a to z are raised, so
            // vl0001 becomes VL0001.
            options->apname = argv[++i];
            for (char& c : options->apname)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (!arg.empty() && arg[0] != '-' && options->folder.empty()) {
            // Only the first bare argument is accepted; a second one, or an empty one, ends in the
            // error branch.
            options->folder = arg;
        } else {
            std::fprintf(stderr, "velmora-check: unexpected argument %s\n", arg.c_str());
            return false;
        }
    }
    // Start cuts the first two characters off the code as the dictionary prefix, hence the minimum
    // length of two.
    return !options->folder.empty() && options->apname.size() >= 2;
}

StrValue View(const std::string& s) {
    return StrMake(s.data(), static_cast<u32>(s.size()));
}

// The UTF-8 string is built before the TempScope ends, so the caller gets text of its own that
// outlives the temporary stack's contents.
std::string TableName(u16 table) {
    TempScope scope;
    StrValue name = DictFileName(table, DICT_NAME_STORED);
    return OsUtf8FromAnsi(std::string_view(name.text, name.length));
}

// The runtime as far as the dictionary needs it, in the application folder (lock files are
// named in the current folder).
bool Start(const Options& options) {
    if (chdir(options.folder.c_str()) != 0) {
        std::fprintf(stderr, "velmora-check: no folder %s\n", options.folder.c_str());
        return false;
    }
    // The order matters: the variables are initialised only once the runtime reset has returned 0.
    if (RuntimeReset(512) != 0 || VariablesInit() != 0) {
        std::fprintf(stderr, "velmora-check: the runtime did not start\n");
        return false;
    }
    // The folder is read back after the chdir because a relative argument would no longer resolve:
    // "data" would now mean a data folder inside itself. The environment area and the dictionary
    // load both get this value.
    std::string folder = OsCurrentFolder();
    AreaSet(AREA_ENV, ENV_APNAME, View(options.apname));
    AreaSet(AREA_ENV, ENV_APPFOLDER, View(folder));
    // Only the prefix goes to the loader, VL for VL0001, while the full code stays in the
    // environment area. The substring temporary lives until the call returns.
    StatusCode status = DictLoad(View(folder), View(options.apname.substr(0, 2)), View(folder));
    if (status != 0) {
        StrValue name = StatusName(status);
        std::fprintf(stderr, "velmora-check: the dictionary of %s did not load: status %u %.*s\n",
                     options.folder.c_str(), status, static_cast<int>(name.length), name.text);
        return false;
    }
    return true;
}

struct Tally {
    int problems = 0;  // problems that make the table unsound
    bool repairable = false;
};

// Callback for DatCheck. The argument must point to a Tally, since it is cast back without a
// check. A problem in table 3 at record 12 and key 2 is printed as the name, "(table 3), record
// 12, key 2" and the problem text.
void PrintProblem(const DatProblem& p, void* argument) {
    auto* tally = static_cast<Tally*>(argument);
    // These two kinds are printed but not counted. A table that has only such notes therefore
    // keeps a tally of zero, and main passes over it without repairing it or calling it unsound.
    bool note = p.kind == DatProblemKind::InUse || p.kind == DatProblemKind::ReorgRunning;
    if (!note) {
        ++tally->problems;
        tally->repairable = true;
    }
    std::string where = TableName(p.table) + " (table " + std::to_string(p.table) + ")";
    if (p.record != kNoRecord) where += ", record " + std::to_string(p.record);
    if (p.key != 0) where += ", key " + std::to_string(p.key);
    std::printf("%s: %s%s\n", where.c_str(), DatProblemText(p.kind), note ? " (note)" : "");
}

}  // namespace

int main(int argc, char** argv) {
    OsSetArgs(argc, argv);
    Options options;
    if (!ParseCommandLine(argc, argv, &options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!Start(options)) return 2;
    // Counts tables, not problems: three problems in one table add one.
    int unsound = 0;
    for (u16 t = 1; t <= DictFileCount(); ++t) {
        // A fresh tally for each table keeps an earlier table's problems from sending this one to
        // repair.
        Tally tally;
        DatCheck(t, PrintProblem, &tally);
        if (tally.problems == 0) continue;
        if (!options.repair) {
            ++unsound;
            continue;
        }
        // A status below TYPEMISMATCH is not taken as a failed repair, even when it is not zero.
        StatusCode repaired = DatRecover(t);
        Tally after;
        if (repaired < TYPEMISMATCH) DatCheck(t, nullptr, &after);
        if (repaired >= TYPEMISMATCH || after.problems != 0) {
            StrValue name = StatusName(repaired);
            std::printf("%s (table %u): not repaired (status %u %.*s)\n", TableName(t).c_str(), t,
                        repaired, static_cast<int>(name.length), name.text);
            ++unsound;
        } else {
            std::printf("%s (table %u): repaired\n", TableName(t).c_str(), t);
        }
    }
    // Tables are closed while the core is still running, so this has to stay ahead of
    // CoreShutdown.
    DatCloseAll();
    CoreShutdown();
    return unsound == 0 ? 0 : 1;
}
