// main.cpp - velmora-e2e-scanner: runs velmora (built next to it) with a pseudo-terminal as
// the barcode scanner on COM1, for the scripts of the maintenance dialog's scanner.
//
// The codes to scan are the lines of "scans.txt" in the current folder; each is sent with a
// carriage return, as scanners end a code. A script says when the next code is scanned with
// two dumps to the pipes this program makes in the current folder:
//
//     dump scan.go      the scanner sends its next code...
//     dump scan.done    ...and the code is on the line before the script goes on
//     sleep 350         the port's next poll finds it
//
// The arguments are passed to velmora unchanged; the exit code is velmora's (128 + the
// signal when a signal ended it, as a shell reports it).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char kScans[] = "scans.txt";
constexpr const char kGo[] = "scan.go";
constexpr const char kDone[] = "scan.done";
constexpr useconds_t kLineSettles = 50000;  // the bytes reach the port's input queue

// Opens a pipe for reading (waiting for the program to open it for its dump) and reads the
// dump to its end.
void AwaitDump(const char* pipe) {
    int fd;
    do fd = open(pipe, O_RDONLY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return;
    char buffer[4096];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
    close(fd);
}

void Scanner(int line, std::vector<std::string> codes) {
    for (std::string& code : codes) {
        AwaitDump(kGo);
        code += '\r';
        if (write(line, code.data(), code.size()) != static_cast<ssize_t>(code.size()))
            std::perror("velmora-e2e-scanner: write");
        usleep(kLineSettles);
        AwaitDump(kDone);
    }
}

std::vector<std::string> ReadScans() {
    std::vector<std::string> codes;
    std::ifstream in(kScans, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        codes.push_back(line);
    }
    return codes;
}

}  // namespace

int main(int, char** argv) {
    std::string velmora =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "velmora").string();
    int line = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (line < 0 || grantpt(line) != 0 || unlockpt(line) != 0) {
        std::perror("velmora-e2e-scanner: pseudo-terminal");
        return 1;
    }
    setenv("VELMORA_COM1", ptsname(line), 1);
    for (const char* pipe : {kGo, kDone}) {
        unlink(pipe);
        if (mkfifo(pipe, 0600) != 0) {
            std::perror("velmora-e2e-scanner: mkfifo");
            return 1;
        }
    }
    pid_t child = fork();
    if (child < 0) {
        std::perror("velmora-e2e-scanner: fork");
        return 1;
    }
    if (child == 0) {
        argv[0] = velmora.data();
        execv(velmora.c_str(), argv);
        std::perror("velmora-e2e-scanner: exec");
        _exit(127);
    }
    std::thread(Scanner, line, ReadScans()).detach();
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    unlink(kGo);
    unlink(kDone);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::fflush(nullptr);
    _exit(code);  // the scanner may still wait for a dump that never comes
}
