// start_to_menu.cpp - benchmark: from process start until velmora shows its main menu and
// its script runs the first command, on the headless display, against the start and end of
// a trivial C++ program in the same run. Prints
//     start-to-menu: ours X s, trivial Y s, ratio R
// The script's first command checks the menu is on the screen and its second ends the process
// at once (as a kill -9 would), so the shutdown is not counted. The runs alternate and the
// fastest of each is compared.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 60;

// The script: the main menu is shown (its first entry, the caption of the menu file's first
// line, is on the screen), then the process ends at once.
std::string Script(const fs::path& app) {
    std::ifstream menu(app / "VLMENU.PMT", std::ios::binary);
    std::string first;
    std::getline(menu, first);
    first = first.substr(0, first.find(','));
    if (first.empty()) return std::string();
    return "expect " + first + "\ncrash\n";
}

// Starts a program in `folder` with its output discarded and waits for it; false when it
// could not be started, or (for velmora) did not end as the script ends it.
bool RunOnce(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& folder, bool expectKill) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    fs::path previous = fs::current_path();
    fs::current_path(folder);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    fs::current_path(previous);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    if (expectKill) return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The fastest run: on a shared machine every slower one carries other processes' time.
double Fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

}  // namespace

int main() {
    // A copy of the bundled application, so that the runs leave the installed one alone.
    fs::path folder = fs::temp_directory_path() / ("velmora-bench-" + std::to_string(getpid()));
    std::error_code error;
    fs::remove_all(folder, error);
    fs::copy(VELMORA_APP, folder, fs::copy_options::recursive, error);
    if (error) {
        std::fprintf(stderr, "start-to-menu: cannot copy %s: %s\n", VELMORA_APP,
                     error.message().c_str());
        return 1;
    }
    std::string script = Script(folder);
    if (script.empty()) {
        std::fprintf(stderr, "start-to-menu: no menu entry in %s/VLMENU.PMT\n", VELMORA_APP);
        fs::remove_all(folder, error);
        return 1;
    }
    std::ofstream(folder / "bench.script") << script;
    std::vector<std::string> velmoraArgs = {"/UI:HEADLESS", "/SCRIPT:bench.script"};
    std::vector<double> ours, peer;
    for (int i = 0; i < kRuns; ++i) {
        auto start = std::chrono::steady_clock::now();
        bool ok = RunOnce(VELMORA_PROGRAM, velmoraArgs, folder.string(), true);
        ours.push_back(Seconds(std::chrono::steady_clock::now() - start));
        if (!ok) {
            std::fprintf(stderr, "start-to-menu: velmora did not show its menu\n");
            fs::remove_all(folder, error);
            return 1;
        }
        start = std::chrono::steady_clock::now();
        if (!RunOnce(TRIVIAL_PROGRAM, {}, folder.string(), false)) {
            std::fprintf(stderr, "start-to-menu: the trivial program did not run\n");
            fs::remove_all(folder, error);
            return 1;
        }
        peer.push_back(Seconds(std::chrono::steady_clock::now() - start));
    }
    fs::remove_all(folder, error);
    double a = Fastest(ours), b = Fastest(peer);
    std::printf("start-to-menu: ours %.6f s, trivial %.6f s, ratio %.2f\n", a, b, a / b);
    return 0;
}
