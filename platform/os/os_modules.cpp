// os_modules.cpp - the program's optional back-ends, each a shared module of its own that is
// loaded only when a run uses it, so that a start does not map the libraries of back-ends it
// never uses.
#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "platform/os/os.h"

namespace {

std::string gFolder;  // set by tests: the one folder modules are looked for in

bool Readable(const std::string& path) {
    return !path.empty() && access(path.c_str(), R_OK) == 0;
}

// Where a module is looked for: the executable's folder, then the folder the build wrote the
// modules to (the test programs and benchmarks live in folders below it).
std::string ModulePath(std::string_view fileName) {
    std::string name(fileName);
    if (!gFolder.empty()) return Readable(gFolder + "/" + name) ? gFolder + "/" + name : "";
    std::string beside = OsExecutableFolder() + "/" + name;
    if (Readable(beside)) return beside;
#ifdef VELMORA_MODULE_DIR
    std::string built = std::string(VELMORA_MODULE_DIR) + "/" + name;
    if (Readable(built)) return built;
#endif
    return std::string();
}

}  // namespace

void* OsModuleEntry(std::string_view fileName, const char* entry, std::string* error) {
    std::string path = ModulePath(fileName);
    if (path.empty()) {
        *error = std::string(fileName) + " is not installed next to the program";
        return nullptr;
    }
    // Every symbol is bound now, so that a module whose libraries are missing or do not fit
    // fails here with the loader's reason rather than later in the middle of a run.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        *error = why ? why : path + ": cannot be loaded";
        return nullptr;
    }
    void* address = dlsym(module, entry);
    if (!address) {
        *error = path + " has no entry point " + entry;
        dlclose(module);
        return nullptr;
    }
    return address;
}

void OsSetModuleFolder(const std::string& folder) {
    gFolder = folder;
}
