// os.h - the operating-system services the runtime takes from Windows, on POSIX hosts.
// Uses only the C++ standard library and POSIX; knows nothing of the runtime's values.
// Names given to these functions are Windows path texts (backslashes, optional drive).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Process: argv joined back into one command line (arguments holding blanks are quoted),
// converted from UTF-8 to Windows-1252.
void OsSetArgs(int argc, char** argv);
std::string OsCommandLine();
std::string OsExecutableFolder();  // host path of the folder holding the executable

// Optional back-ends are shared modules loaded when a run first uses them: `fileName` is looked
// for in the executable's folder, then in the folder the build put the modules in. Returns the
// address of the module's `entry` (the module stays loaded), or null with the reason in *error
// (not installed, a library of its own missing, no such entry).
void* OsModuleEntry(std::string_view fileName, const char* entry, std::string* error);
// Tests: modules are looked for in `folder` alone (empty: in the usual places again).
void OsSetModuleFolder(const std::string& folder);

// Environment: Windows names mapped to POSIX equivalents when unset (TEMP -> TMPDIR or /tmp,
// USERPROFILE and HOMEPATH -> HOME, ...). Empty when absent.
std::string OsEnv(std::string_view name);

// Paths: a Windows path text to a host path. Backslashes become slashes; a drive prefix is
// handled by the rule documented in os_paths.cpp; a name that does not exist exactly is
// matched case-insensitively, component by component, inside its folder.
std::string OsHostPath(std::string_view windowsPath);
std::string OsWindowsPath(std::string_view hostPath);  // slashes back to backslashes

enum class OsCopyResult { Ok, SourceMissing, AccessDenied, Failed };
OsCopyResult OsCopyFile(std::string_view from, std::string_view to);

// Directory listing with * and ? in the last component; includes "." and "..".
// found = false when the folder cannot be read.
std::vector<std::string> OsDirList(std::string_view pattern, bool* found = nullptr);

struct OsFileStat {
    bool exists = false;
    bool folder = false;
    bool regular = false;  // a plain file: not a folder, FIFO, socket or device
    bool readOnly = false;
    uint64_t size = 0;
    int64_t created = 0, accessed = 0, written = 0;  // seconds since the epoch
};
OsFileStat OsStat(std::string_view name);

bool OsMakeFolder(std::string_view name);
std::string OsTempName();       // a unique file-name part (no folder, no dots)
std::string OsCurrentFolder();  // Windows text of the current folder
bool OsIsTerminal(int fd);

// Text encoding at the host boundary: the runtime's Windows-1252 bytes to UTF-8 and back.
// This is the program's one converter (file names, the terminal and SDL displays, scripts).
// Every byte has a UTF-8 form, so the first direction is lossless; a character without a
// Windows-1252 form becomes '?' (or is dropped, for typed text), and a byte sequence that is
// not UTF-8 is kept unchanged.
enum class OsUnmapped { Question, Drop };
std::string OsUtf8FromAnsi(std::string_view ansi);
std::string OsAnsiFromUtf8(std::string_view utf8, OsUnmapped unmapped = OsUnmapped::Question);
// One character: the code point of a Windows-1252 byte (the five bytes Windows-1252 leaves
// undefined keep their C1 control code point), and the byte of a code point (-1: none).
uint32_t OsCodePointOfAnsi(unsigned char ch);
int OsAnsiOfCodePoint(uint32_t cp);
// Windows-1252 upper case of one byte (ASCII and accented letters).
unsigned char OsUpperAnsi(unsigned char ch);
// Case-insensitive wildcard match of a Windows-1252 name: * any run, ? one character;
// "*.*" matches every name, as on Windows.
bool OsWildcardMatch(std::string_view pattern, std::string_view name);
