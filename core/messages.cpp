// messages.cpp - message lookup: the lazily loaded language file "QX_LANG_xx.MSJ", the
// built-in English tables, language codes and language variants of file names.
#include "core/messages.h"

#include <string>
#include <vector>

#include "core/files.h"
#include "core/messages_builtin.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/strhost.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "platform/os/os.h"

namespace {

constexpr const char* kLanguageCodes[] = {"EN", "ES", "FR", "DE", "IT"};
constexpr const char* kLanguageSuffixes[] = {"_en", "_es", "_fr", "_de", "_it"};
constexpr u16 kLanguageCount = 5;
constexpr u16 kMaxPositions = 256;
constexpr size_t kMaxTextBytes = kMaxTextLength;  // offsets are 16-bit

// The loaded language file: one block of consecutive codes. The texts live in a buffer of
// the catalogue's own, so the views handed out stay valid for the whole run.
struct Catalogue {
    u8 loadState = 0;
    u16 firstCode = 0;
    u16 lastCode = 0;
    std::string text;
    std::vector<u16> offsets;  // end offset of each position, code - firstCode
    std::string file;          // the language file the texts came from (its host path)
};

Catalogue& State() {
    static Catalogue catalogue;
    return catalogue;
}

StrValue View(const char* p, size_t length) {
    return StrValue{p, static_cast<u16>(length)};
}

// The leading decimal digits of the first `width` characters; 0 when there are none.
u16 ReadCode(const char* p, size_t length, size_t width) {
    u32 code = 0;
    for (size_t i = 0; i < length && i < width; ++i) {
        if (p[i] < '0' || p[i] > '9') break;
        code = code * 10 + static_cast<u32>(p[i] - '0');
    }
    return static_cast<u16>(code);
}

// --- language file loading ---

// One line of a language file: "\n" pairs to CR LF, then the code and the text after column 5.
// Lines whose code does not ascend, or lies beyond the 256 positions, are ignored.
void TakeLine(Catalogue& st, StrValue line) {
    std::string s;
    s.reserve(line.length);
    for (u16 i = 0; i < line.length; ++i) {
        if (line.text[i] == '\\' && i + 1 < line.length && line.text[i + 1] == 'n') {
            s += "\r\n";
            ++i;
        } else {
            s += line.text[i];
        }
    }
    u16 code = ReadCode(s.data(), s.size(), 4);
    if (code == 0) return;  // comment or blank line
    if (st.loadState == 2 && code <= st.lastCode) return;
    if (st.loadState != 2) st.firstCode = code;
    u16 position = static_cast<u16>(code - st.firstCode);
    if (code < st.firstCode || position >= kMaxPositions) return;
    size_t textLength = s.size() > 5 ? s.size() - 5 : 0;
    if (st.text.size() + textLength > kMaxTextBytes) return;
    while (st.offsets.size() < position) st.offsets.push_back(static_cast<u16>(st.text.size()));
    if (textLength) st.text.append(s, 5, textLength);
    st.offsets.push_back(static_cast<u16>(st.text.size()));
    st.lastCode = code;
    st.loadState = 2;
}

// The first directory entry that is a regular file, joined to the pattern's folder: a folder,
// a FIFO or a device named like a language file is passed over.
std::string FirstMatch(StrValue pattern) {
    TempScope scope;
    StrValue names = DirList(pattern);
    if (!names.defined()) return {};
    u16 start = 0;
    while (start < names.length) {
        u16 end = start;
        while (end < names.length && names.text[end] != '\0') ++end;
        StrValue name = View(names.text + start, end - start);
        if (name.length) {
            StrValue full = PathJoin(PathPart(pattern, PATH_DRIVE | PATH_FOLDER), name);
            std::string path = HostString(full);
            if (OsStat(path).regular) return path;
        }
        start = static_cast<u16>(end + 1);
    }
    return {};
}

// The language file: the current folder first, then each application folder (slot 5).
std::string FindLanguageFile(const std::string& pattern) {
    StrValue bare = View(pattern.data(), pattern.size());
    std::string found = FirstMatch(bare);
    if (!found.empty()) return found;
    StrValue slot = AreaGet(AREA_ENV, ENV_APPFOLDER);
    std::string folders = HostString(slot);
    StrValue list = View(folders.data(), folders.size());
    u16 count = ListFieldCount(list, ',');
    for (u16 n = 1; n <= count && found.empty(); ++n) {
        TempScope scope;
        StrValue folder = ListField(list, ',', n);
        if (!folder.defined() || folder.length == 0) continue;
        found = FirstMatch(PathJoin(folder, bare));
    }
    return found;
}

void ReadLanguageFile(Catalogue& st, const std::string& name) {
    u16 slot = FileOpen(View(name.data(), name.size()), FILE_READONLY | FILE_QUIET);
    if (slot >= FILE_SLOTS) return;
    for (;;) {
        TempScope scope;
        StrValue line = FileReadLine(slot, kFileCurrent);
        if (!line.defined()) break;
        TakeLine(st, line);
    }
    FileClose(slot);
}

// The file name from the language code ("*" when there is none); a code longer
// than 3 characters makes the name exceed 15 characters, so no file is looked for.
void LoadCatalogue() {
    Catalogue& st = State();
    st.loadState = 1;
    StrValue language = AreaGet(AREA_ENV, ENV_LANGUAGE);
    if (!language.defined() || language.length > 3) return;
    std::string pattern = "QX_LANG_";
    pattern.append(language.length ? std::string(language.text, language.length) : "*");
    pattern += ".MSJ";
    if (pattern.find('\0') != std::string::npos) return;
    std::string file = FindLanguageFile(pattern);
    if (!file.empty()) ReadLanguageFile(st, file);
    if (st.loadState == 2) st.file = file;
}

StrValue LoadedText(const Catalogue& st, u16 code) {
    if (code < st.firstCode || code > st.lastCode) return StrLit("");
    u16 index = static_cast<u16>(code - st.firstCode);
    if (index >= st.offsets.size()) return StrLit("");
    u16 start = index ? st.offsets[index - 1] : 0;
    return View(st.text.data() + start, st.offsets[index] - start);
}

// --- built-in tables ---

// Position just past the quoted stretch opening at `i`, or the end when it is not closed.
u16 SkipQuoted(StrValue table, u16 i) {
    char quote = table.text[i];
    for (u16 j = static_cast<u16>(i + 1); j < table.length; ++j)
        if (table.text[j] == quote) return static_cast<u16>(j + 1);
    return table.length;
}

bool IsQuote(char ch) {
    return ch == '\'' || ch == '"';
}

// Quote-aware search of the entry "code text" at an entry start; kNotFound when absent.
u16 FindEntry(StrValue table, const char code[4]) {
    u16 i = 0;
    while (i + 4 <= table.length) {
        if (IsQuote(table.text[i])) {
            i = SkipQuoted(table, i);
            continue;
        }
        bool atStart = i == 0 || table.text[i - 1] == '\t';
        if (atStart && table.text[i] == code[0] && table.text[i + 1] == code[1] &&
            table.text[i + 2] == code[2] && table.text[i + 3] == code[3])
            return i;
        ++i;
    }
    return kNotFound;
}

// End of the entry that starts at `from`: the next TAB outside quotes.
u16 EntryEnd(StrValue table, u16 from) {
    u16 i = from;
    while (i < table.length && table.text[i] != '\t')
        i = IsQuote(table.text[i]) ? SkipQuoted(table, i) : i + 1;
    return i < table.length ? i : table.length;
}

bool SameCode(StrValue v, const char* code) {
    return v.defined() && v.length == 2 && v.text[0] == code[0] && v.text[1] == code[1];
}

}  // namespace

StrValue BuiltinMessage(u16 code) {
    if (code > 9999) return StrLit("");
    char digits[5];
    for (int i = 3, c = code; i >= 0; --i, c /= 10) digits[i] = static_cast<char>('0' + c % 10);
    StrValue table = BuiltinTable(code);
    u16 at = FindEntry(table, digits);
    if (at == kNotFound) return StrLit("");
    u16 start = static_cast<u16>(at + 5 < table.length ? at + 5 : table.length);
    return View(table.text + start, EntryEnd(table, start) - start);
}

StrValue MessageText(StrValue ref) {
    Catalogue& st = State();
    if (st.loadState == 0) LoadCatalogue();
    if (!ref.defined()) return ref;
    u16 code = ReadCode(ref.text, ref.length, 4);
    if (st.loadState == 2 && code != 0) return LoadedText(st, code);
    if (ref.length > 4 && code != 0) {
        u16 start = ref.length > 5 ? 5 : ref.length;
        return View(ref.text + start, ref.length - start);
    }
    return BuiltinMessage(code);
}

StrValue MessageCode(u16 code) {
    if (code > 9999) return StrLit("");
    char digits[4];
    for (int i = 3, c = code; i >= 0; --i, c /= 10) digits[i] = static_cast<char>('0' + c % 10);
    return MessageText(View(digits, 4));  // the result never points into `digits`
}

u16 LanguageIndex() {
    StrValue language = AreaGet(AREA_ENV, ENV_LANGUAGE);
    for (u16 i = 0; i < kLanguageCount; ++i)
        if (SameCode(language, kLanguageCodes[i])) return static_cast<u16>(i + 1);
    return 0;
}

// The suffix goes before the first dot of the file name (not of its folders).
StrValue LanguageFileName(StrValue name, u16 index) {
    if (!name.defined()) return name;
    TempScope scope;
    if (index == kCurrentLanguage) index = LanguageIndex();
    if (index == 0 || index > kLanguageCount) return scope.Return(StrCopy(name));
    u16 nameStart = 0;
    for (u16 i = 0; i < name.length; ++i)
        if (name.text[i] == '\\' || name.text[i] == '/' || name.text[i] == ':')
            nameStart = static_cast<u16>(i + 1);
    u16 dot = nameStart;
    while (dot < name.length && name.text[dot] != '.') ++dot;
    std::string result(name.text, dot);
    result += kLanguageSuffixes[index - 1];
    result.append(name.text + dot, name.length - dot);
    if (result.size() > kMaxTextLength) return StrUndefined(STRINGTOOLONG);
    return scope.Return(StrCopy(View(result.data(), result.size())));
}

void SetDefaultLanguage() {
    AreaSet(AREA_ENV, ENV_LANGUAGE, StrLit("EN"));
}

u8 CatalogueLoadState() {
    return State().loadState;
}

StrValue CatalogueFile() {
    const std::string& file = State().file;
    return View(file.data(), file.size());
}

void CatalogueReset() {
    State() = Catalogue{};
}
