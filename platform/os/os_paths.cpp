// os_paths.cpp - Windows path texts to host paths and back, with the case-insensitive lookup
// of names that do not exist exactly on the host.
//
// The rule for a path text:
//   - backslashes and slashes both separate components; repeated separators count as one;
//   - "X:\rest" (a drive letter, a colon and a separator) is rooted at the folder named by the
//     environment variable VELMORA_DRIVE_X (X upper case) when it is set and non-empty, and at
//     the host root "/" otherwise; so "C:\APP\X.DAT" is "/APP/X.DAT" on a plain host;
//   - "X:rest" (no separator after the colon) is relative to the current folder, as is any
//     text without a drive and without a leading separator;
//   - "\rest" is rooted at "/";
//   - each component is converted from Windows-1252 to UTF-8; when a component does not
//     exist exactly, the first entry of its folder that matches it case-insensitively is
//     used instead, so "DATA\PRODUCTS.DAT" finds "data/products.dat". A component with no
//     match is kept as written (a file about to be created keeps its name, inside the
//     folder that was found under another case).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/os.h"
#include "platform/os/os_internal.h"

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The host folder a rooted drive path starts from ("/" or $VELMORA_DRIVE_X).
std::string DriveRoot(char letter) {
    char upper = static_cast<char>(letter >= 'a' ? letter - 32 : letter);
    std::string var = std::string("VELMORA_DRIVE_") + upper;
    const char* value = std::getenv(var.c_str());
    if (value == nullptr || *value == 0) return "/";
    std::string root = value;
    if (root.back() != '/') root += '/';
    return root;
}

std::vector<std::string_view> SplitComponents(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSeparator(text[i])) ++i;
        size_t start = i;
        while (i < text.size() && !IsSeparator(text[i])) ++i;
        if (i > start) parts.push_back(text.substr(start, i - start));
    }
    return parts;
}

// The host name of `component` inside `folder`: the exact name when it exists, else the
// first case-insensitive match, else the name as written. `missing`: the exact name is
// already known not to exist. *absent: the folder was read and holds no match.
std::string ResolveComponent(const std::string& folder, std::string_view component,
                             bool missing = false, bool* absent = nullptr) {
    std::string exact = OsUtf8FromAnsi(component);
    if (component == "." || component == "..") return exact;
    std::string probe = folder.empty() ? exact : folder + exact;
    if (!missing && Exists(probe)) return exact;
    OsNames names = OsFolderNames(folder);
    if (!names) return exact;
    for (const OsFolderName& name : *names)
        if (OsSameButCase(name.ansi, component)) return name.host;
    if (absent) *absent = true;
    return exact;
}

// A path text split up: the host prefix its drive or leading separator gives, its components,
// and the host path of the components as written.
struct PathParts {
    std::string root;  // "", "/" or a drive's folder, ending in '/' unless empty
    std::vector<std::string_view> parts;
    bool trailing = false;  // the text ends in a separator
    std::string exact;      // root + the components as written, without the trailing '/'
    std::string folder;     // the part of `exact` before the last component
};

PathParts Split(std::string_view windowsPath) {
    PathParts p;
    std::string_view rest = windowsPath;
    if (rest.size() >= 2 && IsDriveLetter(rest[0]) && rest[1] == ':') {
        bool rooted = rest.size() > 2 && IsSeparator(rest[2]);
        if (rooted) p.root = DriveRoot(rest[0]);
        rest.remove_prefix(2);
    } else if (!rest.empty() && IsSeparator(rest[0])) {
        p.root.push_back('/');
    }
    p.trailing = !rest.empty() && IsSeparator(rest.back());
    p.parts = SplitComponents(rest);
    p.exact = p.root;
    for (size_t i = 0; i < p.parts.size(); ++i) {
        if (i + 1 == p.parts.size()) p.folder = p.exact;
        p.exact += OsUtf8FromAnsi(p.parts[i]);
        if (i + 1 < p.parts.size()) p.exact += '/';
    }
    return p;
}

// The host path of components that all exist as written.
std::string AsWritten(const PathParts& p) {
    if (p.parts.empty()) return p.root.empty() ? std::string(".") : p.root;
    std::string path = p.exact;
    if (p.trailing) path.push_back('/');
    return path;
}

}  // namespace

bool OsSameButCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (OsUpperAnsi(static_cast<unsigned char>(a[i])) !=
            OsUpperAnsi(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string OsHostPath(std::string_view windowsPath) {
    return OsHostPathOf(windowsPath, nullptr);
}

std::string OsExactHostPath(std::string_view windowsPath) {
    return AsWritten(Split(windowsPath));
}

std::string OsHostPathOf(std::string_view windowsPath, bool* absent) {
    bool ignored = false;
    if (!absent) absent = &ignored;
    *absent = false;
    PathParts p = Split(windowsPath);
    const std::vector<std::string_view>& parts = p.parts;
    bool trailing = p.trailing;
    if (parts.empty()) return AsWritten(p);
    // Most names exist as written: one look at the whole path then settles every component.
    // A name missing in a folder that exists as written needs only its own last component
    // looked for.
    if (Exists(p.exact)) return AsWritten(p);
    std::string host = p.root, folder = p.folder;  // host: the prefix already resolved
    size_t first = 0;
    bool lastMissing = false;
    if (parts.size() == 1 || Exists(folder)) {
        host = folder;
        first = parts.size() - 1;
        lastMissing = true;
    }
    for (size_t i = first; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        host += ResolveComponent(host, parts[i], lastMissing && last, last ? absent : nullptr);
        if (!last || trailing) host += '/';
    }
    return host;
}

std::string OsWindowsPath(std::string_view hostPath) {
    std::string text = OsAnsiFromUtf8(hostPath);
    for (char& c : text) {
        if (c == '/') c = '\\';
    }
    return text;
}

std::string OsCurrentFolder() {
    std::vector<char> buffer(4096);
    if (getcwd(buffer.data(), buffer.size()) == nullptr) return std::string();
    return OsWindowsPath(buffer.data());
}
