// main.cpp - velmora-eval: evaluates expressions and expression files in a runtime started
// as the program starts it, without any window, and prints one line per result.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "builtins/builtins.h"
#include "core/core.h"
#include "core/messages.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "data/exprlink.h"
#include "expr/evaluate.h"
#include "expr/numbers.h"
#include "expr/tokenizer.h"
#include "expr/variables.h"
#include "formats/settings.h"
#include "platform/os/os.h"
#include "proc/procedure.h"

namespace {

constexpr const char kUsage[] =
    "usage: velmora-eval [--lang XX] [--app DIR [--apname CODE] [--reorganize]]\n"
    "                    (-e EXPR | --file FILE | --proc FILE [--entry NAME])...\n"
    "  -e EXPR       evaluate an expression (variables persist between them)\n"
    "  --file FILE   evaluate an expression file\n"
    "  --proc FILE   run a procedure file (from the entry NAME of --entry) and print its result\n"
    "  --lang XX     number and date conventions of language XX (EN, ES, FR, DE, IT)\n"
    "  --app DIR     application folder: its data dictionary is loaded, its data files used\n"
    "  --apname CODE application code whose dictionary is loaded (default VL0001)\n"
    "  --reorganize  reorganise every table of the dictionary (rebuilds the indexes) first\n"
    "Each result is printed on its own line: the value, or \"status N NAME\" (for a procedure\n"
    "followed on stderr by its detail). The exit code is 1 when the start fails or a table\n"
    "cannot be closed at the end (its index changes would be lost), 2 for a bad command line.\n";

constexpr const char kApplicationCode[] = "VL0001";
constexpr const char kApplicationTitle[] = "Velmora";

// One thing to evaluate, in command-line order.
struct Action {
    enum Kind { Expression, File, Procedure } kind;
    std::string text;
    std::string entry;  // --entry of a procedure
};

// Everything the command line chose. Options still to come have their place here and in
// ParseOption (parsing), StartRuntime (what they change at start-up) and RunAction.
struct Options {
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

StrValue View(const std::string& s) {
    return StrMake(s.data(), static_cast<u32>(s.size()));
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

// The folder holding the shipped language files: next to the program (where the build
// copies the bundled application), else in the source tree this program was built from.
std::string LanguageFolder() {
    std::string exe = OsExecutableFolder();
    std::string source = __FILE__;
    size_t cut = source.rfind("/tools/velmora-eval/");
    std::vector<std::string> candidates = {exe + "/apps/velmora/languages",
                                           exe + "/../apps/velmora/languages"};
    if (cut != std::string::npos)
        candidates.push_back(source.substr(0, cut) + "/apps/velmora/languages");
    for (const std::string& folder : candidates)
        if (FolderExists(folder)) return folder;
    return std::string();
}

// The catalogue and the number and date conventions. Without --lang the first language
// file in the current folder decides, as at the program's start-up. With --lang the
// language code is set first, so the catalogue loads that language's file (looked for in the
// current folder, then in the shipped languages folder) and the date order follows it.
bool LoadLanguage(const Options& options) {
    CatalogueReset();
    if (!options.language.empty()) {
        AreaSet(AREA_ENV, ENV_LANGUAGE, View(options.language));
        AreaSet(AREA_ENV, ENV_APPFOLDER, View(OsWindowsPath(LanguageFolder())));
    }
    if (SettingsLoad() != 0) return false;
    bool wanted = !options.language.empty() && options.language != "EN";
    if (wanted && CatalogueLoadState() != 2) {
        std::fprintf(stderr, "velmora-eval: no language file QX_LANG_%s.MSJ found\n",
                     options.language.c_str());
        return false;
    }
    return true;
}

// Identity and folders as the framework settles them: the built-in application code and
// title, the program's folder as the application folder.
void SettleIdentity() {
    if (AreaGet(AREA_ENV, ENV_LANGUAGE).length == 0) SetDefaultLanguage();
    AreaSet(AREA_ENV, ENV_APNAME, StrLit(kApplicationCode));
    AreaSet(AREA_ENV, ENV_APDESCRIP, StrLit(kApplicationTitle));
    AreaSet(AREA_ENV, ENV_APPFOLDER, View(OsWindowsPath(OsExecutableFolder())));
}

// With --app: the application code and folder, the dictionary loaded as at start-up (tables
// without a folder of their own are found in the application folder), each table made known
// to the expression language, and with --reorganize every table rebuilt.
bool LoadApplication(const Options& options) {
    if (options.appFolder.empty()) return true;
    std::string folder = OsWindowsPath(options.appFolder);
    AreaSet(AREA_ENV, ENV_APNAME, View(options.apname));
    AreaSet(AREA_ENV, ENV_APPFOLDER, View(folder));
    StatusCode status = options.apname.size() < 2 ? StatusCode{LOADSTRERROR} : StatusCode{0};
    std::string prefix = options.apname.substr(0, 2);
    if (status == 0) status = DictLoad(View(folder), View(prefix), View(folder));
    for (u16 t = 1; status == 0 && options.reorganize && t <= DictFileCount(); ++t) {
        status = DatReorganize(t, nullptr);
        if (status <= 2) status = 0;  // results of the table's first move
    }
    if (status != 0) {
        StrValue name = StatusName(status);
        std::fprintf(stderr, "velmora-eval: the application in %s did not load: status %u %.*s\n",
                     options.appFolder.c_str(), status, static_cast<int>(name.length), name.text);
        return false;
    }
    DataAnnounceFiles();
    return true;
}

// Memory, registers, system variables, the built-in function library, the procedure runner
// and the field references, catalogue and conventions, identity, the application (--app).
bool StartRuntime(const Options& options) {
    StatusCode status = RuntimeReset(512);
    if (status == 0) status = VariablesInit();
    if (status != 0) {
        std::fprintf(stderr, "velmora-eval: the runtime did not start (status %u)\n", status);
        return false;
    }
    BuiltinsRegister();
    ProcRegister();
    DataRegisterWithExpr();
    if (!LoadLanguage(options)) return false;
    SettleIdentity();
    return LoadApplication(options);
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

// The detail of the last status (a load-time message, the failing line) on one line of
// stderr, after the status line it explains.
void PrintDetail() {
    StrValue detail = StatusDetail();
    std::string line;
    for (u16 i = 0; detail.defined() && i < detail.length; ++i) {
        char c = detail.text[i];
        bool breaks = c == '\r' || c == '\n';
        if (breaks && (line.empty() || line.back() == ' ')) continue;
        line += breaks ? ' ' : c;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.empty()) return;
    std::fflush(stdout);
    std::fprintf(stderr, "velmora-eval: %s\n", OsUtf8FromAnsi(line).c_str());
}

// A procedure run as EXEC$ runs it: its result is what its END leaves on area group 30.
void RunProcedureAction(const Action& action) {
    u16 results = AreaCount(AREA_RESULTS);
    StatusDetailClear();
    StatusCode status = RunProcedure(View(action.entry), View(action.text), PROC_FROM_EXEC);
    StrValue value = AreaCount(AREA_RESULTS) > results ? AreaTake(AREA_RESULTS) : StrLit("");
    AreaTruncate(AREA_RESULTS, results);
    if (status >= USERCANCELED) {
        PrintStatus(status);
        return PrintDetail();
    }
    PrintLine(value);
}

void RunAction(const Action& action) {
    TempMarkT mark = TempMark();
    if (action.kind == Action::Procedure) {
        RunProcedureAction(action);
    } else if (action.kind == Action::Expression) {
        u16 result = Evaluate(View(action.text));
        if (result >= USERCANCELED)
            PrintStatus(result);
        else
            PrintValue(result);
    } else {
        StatusCode status = EvaluateFile(View(action.text), true);
        if (status >= USERCANCELED)
            PrintStatus(status);
        else
            std::printf("%u\n", status);
    }
    TempRelease(mark);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    OsSetArgs(argc, argv);
    Options options;
    if (!ParseCommandLine(argc, argv, &options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    bool started = StartRuntime(options);
    if (started) {
        for (const Action& action : options.actions) RunAction(action);
    }
    // Every table still open is closed, so that its index changes reach the index file; a
    // close that fails has lost them, and the run is then no success.
    StatusCode closed = DatCloseAll();
    if (closed != 0) PrintStatusTo(stderr, closed);
    if (!started) return 1;
    CoreShutdown();
    return closed != 0 ? 1 : 0;
}
