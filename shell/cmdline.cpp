// cmdline.cpp - normalization of the command line and reading of its options by name or
// number.
#include "shell/cmdline.h"

#include <string>
#include <vector>

#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "shell/shelltext.h"

namespace {

constexpr const char* kOptionNames[OPT_COUNT] = {
    "?;HELP", "APNAME", "APSTART",  "DPATH",  "SCRWID", "SCRHIG", "INPUT",
    "OUTPUT", "FILE",   "INDEX",    "DEVICE", "RUN",    "MODE",   "TRACE",
    "CONFIG", "HOST",   "DATABASE", "USER",   "PASSW",
};

bool IsQuote(char ch) {
    return ch == '\'' || ch == '"';
}

// Which bytes lie inside a quoted stretch (quote characters included); an unclosed quote
// covers the rest of the text.
std::vector<bool> QuotedBytes(const std::string& s) {
    std::vector<bool> quoted(s.size(), false);
    size_t i = 0;
    while (i < s.size()) {
        if (!IsQuote(s[i])) {
            ++i;
            continue;
        }
        size_t close = s.find(s[i], i + 1);
        size_t end = close == std::string::npos ? s.size() : close + 1;
        for (size_t j = i; j < end; ++j) quoted[j] = true;
        i = end;
    }
    return quoted;
}

// Runs of blanks outside quotes become one blank.
std::string SqueezeBlanks(const std::string& s) {
    std::vector<bool> quoted = QuotedBytes(s);
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        bool blank = s[i] == ' ' && !quoted[i];
        if (blank && i > 0 && s[i - 1] == ' ' && !quoted[i - 1]) continue;
        out += s[i];
    }
    return out;
}

// Every `dashes` (" --" or " -") outside quotes becomes " /".
std::string SlashForDashes(const std::string& s, const std::string& dashes) {
    std::vector<bool> quoted = QuotedBytes(s);
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        if (!quoted[i] && s.compare(i, dashes.size(), dashes) == 0) {
            out += " /";
            i += dashes.size();
        } else {
            out += s[i++];
        }
    }
    return out;
}

StrValue Empty() {
    return StrLit("");
}

}  // namespace

StatusCode NormalizeCommandLine(StrValue text) {
    TempScope scope;
    std::string s = ShellString(StrTrim(text, TrimBoth));
    s = SlashForDashes(SlashForDashes(SqueezeBlanks(s), " --"), " -");
    if (s.size() > kMaxTextLength) return BADCOMMANDLINE;
    return AreaSet(AREA_ENV, ENV_COMMANDLINE, ShellView(s));
}

StrValue CommandLine() {
    return AreaGet(AREA_ENV, ENV_COMMANDLINE);
}

StrValue OptionName(u16 n) {
    if (n < 1 || n > OPT_COUNT) return Empty();
    return StrFromC(kOptionNames[n - 1]);
}

// A name that found nothing is tried once more in the other case: upper case when its
// first character is a lower-case letter (codes 97 to 127), lower case otherwise.
StrValue OptionByName(StrValue name) {
    TempScope scope;
    if (!name.defined() || name.length == 0) return scope.Return(Empty());
    StrValue value = ParamValue(CommandLine(), name);
    if (value.defined() && value.length) return scope.Return(value);
    u8 first = name.at(0);
    value = ParamValue(CommandLine(), StrCase(name, first >= 97 && first <= 127));
    return scope.Return(value.defined() ? value : Empty());
}

StrValue OptionValue(u16 n) {
    if (n < 1 || n > OPT_COUNT) {
        TempScope scope;
        return scope.Return(Empty());
    }
    return OptionByName(OptionName(n));
}

u16 OptionChoice(u16 n, StrValue list) {
    TempScope scope;
    StrValue value = OptionValue(n);
    if (!value.defined() || value.length == 0) return 0;
    return ListFindWord(list, value, ',');
}

StrValue OptionRawByName(StrValue name) {
    TempScope scope;
    if (!name.defined() || name.length == 0) return StrUndefined(STATUS_NONE);
    StrValue value = ParamRaw(CommandLine(), name);
    if (value.defined()) return scope.Return(value);
    u8 first = name.at(0);
    return scope.Return(ParamRaw(CommandLine(), StrCase(name, first >= 97 && first <= 127)));
}

StrValue OptionRaw(u16 n) {
    if (n < 1 || n > OPT_COUNT) return StrUndefined(STATUS_NONE);
    return OptionRawByName(OptionName(n));
}
