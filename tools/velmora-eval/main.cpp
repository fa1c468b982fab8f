// main.cpp - velmora-eval: evaluates expressions, expression files and procedures in a runtime
// started by the framework's own start-up, without any window, and prints one line per result.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/messages.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strhost.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "expr/evaluate.h"
#include "expr/numbers.h"
#include "expr/tokenizer.h"
#include "platform/os/os.h"
#include "proc/procedure.h"
#include "shell/framework.h"
#include "shell/layers.h"

namespace {

constexpr const char kUsage[] =
    "usage: velmora-eval [--help] [--lang XX] [--app DIR [--apname CODE] [--reorganize]]\n"
    "                    (-e EXPR | --file FILE | --proc FILE [--entry NAME])...\n"
    "  -e EXPR       evaluate an expression (variables persist between them)\n"
    "  --file FILE   evaluate an expression file\n"
    "  --proc FILE   run a procedure file (from the entry NAME of --entry) and print its result\n"
    "  --lang XX     number and date conventions of language XX (EN, ES, FR, DE, IT)\n"
    "  --app DIR     application folder: its data dictionary is loaded, its data files used\n"
    "  --apname CODE application code whose dictionary is loaded (default VL0001)\n"
    "  --reorganize  reorganise every table of the dictionary (rebuilds the indexes) first\n"
    "  --help        print this text\n"
    "Each result is printed on its own line: the value, or \"status N NAME\" (followed on\n"
    "stderr by its detail). Texts, files and procedures are Windows-1252; results are shown\n"
    "as UTF-8 in a terminal. The exit code is 0 when everything ran; 1 when the start fails,\n"
    "a file cannot be read, a text is longer than 65535 bytes (status 146) or a table cannot\n"
    "be closed at the end (its index changes would be lost); 2 for a bad command line.\n";

constexpr const char kApplicationCode[] = "VL0001";
constexpr const char kApplicationTitle[] = "Velmora";
constexpr u16 kTempStackSize = 512;  // KiB of text and number of marks, as in the program

// One thing to evaluate, in command-line order.
struct Action {
    enum Kind { Expression, File, Procedure } kind;
    std::string text;
    std::string entry;  // --entry of a procedure
};

// Everything the command line chose. Options still to come have their place here and in
// ParseOption (parsing), StartRuntime (what they change at start-up) and RunAction.
struct Options {
    bool help = false;  // --help
    std::vector<Action> actions;
    std::string language;                   // --lang: empty for the start-up's own choice
    std::string appFolder;                  // --app: empty for no application (no dictionary)
    std::string apname = kApplicationCode;  // --apname
    bool reorganize = false;                // --reorganize
};

std::string ToUpper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// --- command line ---

// --entry names the entry of the --proc just before it.
bool SetEntry(const std::string& entry, Options* options) {
    if (options->actions.empty() || options->actions.back().kind != Action::Procedure) {
        std::fprintf(stderr, "velmora-eval: --entry must follow --proc\n");
        return false;
    }
    options->actions.back().entry = entry;
    return true;
}

// Reads the option at argv[*i] (and its value); false with a message for a bad one.
bool ParseOption(int argc, char** argv, int* i, Options* options) {
    std::string name = argv[*i];
    if (name == "--help" || name == "-h") {
        options->help = true;
        return true;
    }
    if (name == "--reorganize") {
        options->reorganize = true;
        return true;
    }
    bool takesValue = name == "-e" || name == "--file" || name == "--lang" || name == "--app" ||
                      name == "--apname" || name == "--proc" || name == "--entry";
    if (!takesValue) {
        std::fprintf(stderr, "velmora-eval: unknown option %s\n", name.c_str());
        return false;
    }
    if (*i + 1 >= argc) {
        std::fprintf(stderr, "velmora-eval: %s needs a value\n", name.c_str());
        return false;
    }
    // The runtime's texts are Windows-1252; a UTF-8 terminal types "÷" as two bytes.
    std::string value = OsAnsiFromUtf8(argv[++*i]);
    if (name == "-e")
        options->actions.push_back({Action::Expression, value, {}});
    else if (name == "--file")
        options->actions.push_back({Action::File, value, {}});
    else if (name == "--proc")
        options->actions.push_back({Action::Procedure, value, {}});
    else if (name == "--entry")
        return SetEntry(value, options);
    else if (name == "--app")
        options->appFolder = value;
    else if (name == "--apname")
        options->apname = ToUpper(value);
    else
        options->language = ToUpper(value);
    return true;
}

bool ParseCommandLine(int argc, char** argv, Options* options) {
    bool apname = false;
    for (int i = 1; i < argc; ++i) {
        apname = apname || std::strcmp(argv[i], "--apname") == 0;
        if (!ParseOption(argc, argv, &i, options)) return false;
    }
    if (options->help) return true;
    // Without an application folder these would silently do nothing.
    if (options->appFolder.empty() && (apname || options->reorganize)) {
        std::fprintf(stderr, "velmora-eval: --apname and --reorganize need --app\n");
        return false;
    }
    return !options->actions.empty();
}

// --- start-up ---

bool FolderExists(const std::string& folder) {
    OsFileStat st = OsStat(folder);
    return st.exists && st.folder;
}

// The folder holding the shipped language files: the bundled application installed next to
// the program (the build installs it there for both programs), or one level up.
std::string LanguageFolder() {
    std::string exe = OsExecutableFolder();
    for (const std::string& folder :
         {exe + "/apps/velmora/languages", exe + "/../apps/velmora/languages"})
        if (FolderExists(folder)) return folder;
    return std::string();
}

void PrintStartFailure(const Options& options, StatusCode status) {
    StrValue name = StatusName(status);
    if (options.appFolder.empty())
        std::fprintf(stderr, "velmora-eval: the runtime did not start: status %u %.*s\n", status,
                     static_cast<int>(name.length), name.text);
    else
        std::fprintf(stderr, "velmora-eval: the application in %s did not load: status %u %.*s",
                     options.appFolder.c_str(), status, static_cast<int>(name.length), name.text);
    if (!options.appFolder.empty()) {
        // What failed: the missing dictionary file, the line that did not load.
        StrValue detail = StatusDetail();
        if (detail.defined() && detail.length > 0)
            std::fprintf(stderr, ": %.*s", static_cast<int>(detail.length), detail.text);
        std::fprintf(stderr, "\n");
    }
}

// With --reorganize every table of the dictionary is rebuilt; the results of a table's first
// move (0 to 2) are no failure.
StatusCode ReorganizeTables() {
    for (u16 t = 1; t <= DictFileCount(); ++t) {
        StatusCode status = DatReorganize(t, nullptr);
        if (status > 2) return status;
    }
    return 0;
}

// The framework's start-up for a run without windows: the language layers wired as in the
// program, the catalogue in the language of --lang (without it the first language file in the
// current folder decides, as at the program's start-up), the built-in identity, and with --app
// the application's dictionary.
bool StartRuntime(const Options& options) {
    StatusCode status = RuntimeReset(kTempStackSize);
    ShellWireLanguageLayers();
    std::string languageFolder = options.language.empty() ? "" : OsWindowsPath(LanguageFolder());
    std::string appFolder = options.appFolder.empty() ? "" : OsWindowsPath(options.appFolder);
    BatchStart start{HostView(options.apname), StrLit(kApplicationTitle),
                     HostView(options.language), HostView(languageFolder), HostView(appFolder)};
    if (status == 0) status = FrameworkStartBatch(start);
    if (status == 0 && options.reorganize) status = ReorganizeTables();
    if (status != 0) {
        PrintStartFailure(options, status);
        return false;
    }
    bool wanted = !options.language.empty() && options.language != "EN";
    if (wanted && CatalogueLoadState() != 2) {
        std::fprintf(stderr, "velmora-eval: no language file QX_LANG_%s.MSJ found\n",
                     options.language.c_str());
        return false;
    }
    return true;
}

// --- evaluation ---

void PrintStatusTo(FILE* out, StatusCode status) {
    StrValue name = StatusName(status);
    std::fprintf(out, "status %u %.*s\n", status, static_cast<int>(name.length), name.text);
}

void PrintStatus(StatusCode status) {
    PrintStatusTo(stdout, status);
}

// A result line: the value's Windows-1252 bytes as they are when the output goes to a file or
// a pipe (scripts compare bytes), converted to UTF-8 when a person reads it in a terminal.
void PrintLine(StrValue value) {
    static const bool terminal = OsIsTerminal(1);
    if (terminal) {
        std::string text = OsUtf8FromAnsi(std::string_view(value.text, value.length));
        std::fwrite(text.data(), 1, text.size(), stdout);
    } else {
        std::fwrite(value.text, 1, value.length, stdout);
    }
    std::fputc('\n', stdout);
}

void PrintValue(u16 kind) {
    TempScope scope;
    StrValue value = kind == KIND_STRING ? TempTop() : NumToText(NumTop());
    if (!value.defined()) return PrintStatus(StrStatus(value));
    PrintLine(value);
}

// A message on stderr after the status line it explains.
void PrintReason(const std::string& text) {
    std::fflush(stdout);
    std::fprintf(stderr, "velmora-eval: %s\n", OsUtf8FromAnsi(text).c_str());
}

// The detail of the last status (a load-time message, the failing line) as one line.
std::string DetailLine() {
    StrValue detail = StatusDetail();
    std::string line;
    for (u16 i = 0; detail.defined() && i < detail.length; ++i) {
        char c = detail.text[i];
        bool breaks = c == '\r' || c == '\n';
        if (breaks && (line.empty() || line.back() == ' ')) continue;
        line += breaks ? ' ' : c;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// Statuses that say the file of a --file or --proc could not be read (missing, refused, not
// a regular file, too long for a text).
bool IsReadFailure(StatusCode status) {
    return status == FILENOTFOUND || status == DISKREADERROR || status == FILEOPENING ||
           status == PERMISSIONDENIED || status == STRINGTOOLONG;
}

// A procedure run as EXEC$ runs it: its result is what its END leaves on area group 30.
StatusCode RunProcedureAction(const Action& action) {
    u16 results = AreaCount(AREA_RESULTS);
    StatusCode status = RunProcedure(HostView(action.entry), HostView(action.text), PROC_FROM_EXEC);
    StrValue value = AreaCount(AREA_RESULTS) > results ? AreaTake(AREA_RESULTS) : StrLit("");
    AreaTruncate(AREA_RESULTS, results);
    if (status < USERCANCELED) PrintLine(value);
    return status;
}

// An expression file: the status of its last line, or the status that stopped it.
StatusCode RunFileAction(const Action& action) {
    StatusCode status = EvaluateFile(HostView(action.text), true);
    if (status < USERCANCELED) std::printf("%u\n", status);
    return status;
}

StatusCode RunExpressionAction(const Action& action) {
    u16 result = Evaluate(HostView(action.text));
    if (result < USERCANCELED) PrintValue(result);
    return result < USERCANCELED ? StatusCode{0} : result;
}

// Runs one action and prints its result; false when its text or file could not be taken.
bool RunAction(const Action& action) {
    TempMarkT mark = TempMark();
    StatusDetailClear();
    bool taken = true;
    StatusCode status;
    if (action.text.size() > kMaxTextLength) {
        status = STRINGTOOLONG;  // a longer text would be cut: it is refused whole
    } else if (action.kind == Action::Procedure) {
        status = RunProcedureAction(action);
    } else if (action.kind == Action::File) {
        status = RunFileAction(action);
    } else {
        status = RunExpressionAction(action);
    }
    if (status >= USERCANCELED) {
        PrintStatus(status);
        if (action.text.size() > kMaxTextLength) {
            PrintReason(std::to_string(action.text.size()) +
                        " bytes are more than the 65535 a text holds");
            taken = false;
        } else if (action.kind != Action::Expression && IsReadFailure(status)) {
            std::string detail = DetailLine();
            bool more = !detail.empty() && detail != action.text;
            PrintReason(action.text + " could not be read" + (more ? ": " + detail : ""));
            taken = false;
        } else if (std::string detail = DetailLine(); !detail.empty()) {
            // An entry that is not there is told by its bare name: say what was looked for.
            bool noEntry = action.kind == Action::Procedure && status == SINTAXERROR &&
                           !action.entry.empty() && detail == action.entry;
            PrintReason(noEntry ? detail + ": " + action.text + " has no entry DEF_FN " + detail
                                : detail);
        }
    }
    TempRelease(mark);
    std::fflush(stdout);
    return taken;
}

}  // namespace

int main(int argc, char** argv) {
    OsSetArgs(argc, argv);
    Options options;
    if (!ParseCommandLine(argc, argv, &options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    bool started = StartRuntime(options);
    bool allTaken = true;
    if (started) {
        for (const Action& action : options.actions) allTaken = RunAction(action) && allTaken;
    }
    // Every table still open is closed, so that its index changes reach the index file; a
    // close that fails has lost them, and the run is then no success.
    StatusCode closed = FrameworkEndBatch();
    if (closed != 0) PrintStatusTo(stderr, closed);
    if (!started) return 1;
    CoreShutdown();
    return closed != 0 || !allTaken ? 1 : 0;
}
