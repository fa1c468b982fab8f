// os_process.cpp - the process's command line, the folder of its executable, the environment
// with Windows names mapped to host equivalents, and the terminal check.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/os.h"

namespace {

std::vector<std::string>& Args() {
    static std::vector<std::string> args;
    return args;
}

// An argument holding blanks is quoted. For an option (a slash or dash, a name, then ':' or
// '=') only the value is quoted, as a Windows user types it (/RUN:"Report X,DOC"), and it is
// quoted also when it holds a character that would end an option's value (':', '&', '/'), so
// that host paths such as /SCRIPT:/tmp/a.script arrive whole.
bool IsOption(const std::string& arg, size_t* sep) {
    if (arg.empty() || (arg[0] != '/' && arg[0] != '-')) return false;
    *sep = arg.find_first_of(":=");
    return *sep != std::string::npos && *sep < arg.find_first_of(" \t");
}

std::string Quoted(const std::string& arg, bool first) {
    size_t sep = 0;
    if (!first && IsOption(arg, &sep)) {
        std::string value = arg.substr(sep + 1);
        bool plain = value.find_first_of(" \t:&/") == std::string::npos;
        if (plain || value.find_first_of("\"'") != std::string::npos) return arg;
        return arg.substr(0, sep + 1) + "\"" + value + "\"";
    }
    bool blank = arg.empty() || arg.find_first_of(" \t") != std::string::npos;
    return blank ? "\"" + arg + "\"" : arg;
}

std::string HostEnv(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string Home() {
    std::string home = HostEnv("HOME");
    return home.empty() ? std::string("/") : home;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (OsUpperAnsi(static_cast<unsigned char>(a[i])) !=
            OsUpperAnsi(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The host stand-in for a Windows variable that the host does not set; empty if none.
std::string WindowsDefault(std::string_view name) {
    if (SameName(name, "TEMP") || SameName(name, "TMP")) {
        std::string tmp = HostEnv("TMPDIR");
        return tmp.empty() ? std::string("/tmp") : tmp;
    }
    if (SameName(name, "USERPROFILE") || SameName(name, "HOMEPATH")) return Home();
    if (SameName(name, "HOMEDRIVE") || SameName(name, "SYSTEMDRIVE")) return "C:";
    if (SameName(name, "APPDATA") || SameName(name, "LOCALAPPDATA")) {
        std::string config = HostEnv("XDG_CONFIG_HOME");
        return config.empty() ? Home() + "/.config" : config;
    }
    if (SameName(name, "ALLUSERSPROFILE") || SameName(name, "PROGRAMDATA")) return "/var/lib";
    if (SameName(name, "ProgramFiles")) return "/opt";
    if (SameName(name, "CommonProgramFiles")) return "/usr/local/lib";
    if (SameName(name, "SystemRoot") || SameName(name, "windir")) return "/etc";
    if (SameName(name, "USERNAME")) {
        std::string user = HostEnv("USER");
        return user.empty() ? HostEnv("LOGNAME") : user;
    }
    return std::string();
}

}  // namespace

void OsSetArgs(int argc, char** argv) {
    Args().clear();
    for (int i = 0; i < argc && argv != nullptr; ++i) {
        if (argv[i] != nullptr) Args().push_back(OsAnsiFromUtf8(argv[i]));
    }
}

std::string OsCommandLine() {
    std::string line;
    for (const std::string& arg : Args()) {
        bool first = line.empty();
        if (!first) line += ' ';
        line += Quoted(arg, first);
    }
    return line;
}

std::string OsExecutableFolder() {
    std::vector<char> buffer(4096);
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return std::string();
    std::string path(buffer.data(), static_cast<size_t>(n));
    size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) return std::string(".");
    return cut == 0 ? std::string("/") : path.substr(0, cut);
}

std::string OsEnv(std::string_view name) {
    if (name.empty()) return std::string();
    std::string key(name);
    const char* value = std::getenv(key.c_str());
    if (value != nullptr) return OsAnsiFromUtf8(value);
    return OsAnsiFromUtf8(WindowsDefault(name));
}

bool OsIsTerminal(int fd) {
    return isatty(fd) == 1;
}
