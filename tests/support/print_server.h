// print_server.h - the private CUPS server of scripts/start-cups for tests that print, and the
// poppler tools that read printed pages back. A test that needs one that is missing skips with
// the reason; with VELMORA_CUPS_REQUIRED=1 (CI) it fails instead, so CI never skips them.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/print/print.h"
#include "support/temp_folder.h"

inline bool PrintToolsRequired() {
    const char* v = std::getenv("VELMORA_CUPS_REQUIRED");
    return v != nullptr && std::strcmp(v, "1") == 0;
}

// Skips the test (fails it under CI) with a reason; use as `NEED_PRINTING(reasonOrEmpty)`.
#define NEED_PRINTING(missing)                                                           \
    do {                                                                                 \
        std::string why_ = (missing);                                                    \
        if (!why_.empty()) {                                                             \
            if (PrintToolsRequired()) FAIL() << why_ << " (VELMORA_CUPS_REQUIRED is 1)"; \
            GTEST_SKIP() << why_;                                                        \
        }                                                                                \
    } while (0)

// The server's folder and its files.
class PrintServer {
  public:
    static constexpr const char* kQueue = "velmora-test";
    static constexpr const char* kRejecting = "velmora-rejecting";

    PrintServer() {
        const char* dir = std::getenv("VELMORA_CUPS_DIR");
        dir_ = dir && *dir ? dir : "/tmp/velmora-cups";
    }
    ~PrintServer() {
        if (lock_ >= 0) close(lock_);
    }
    std::string Socket() const { return dir_ + "/cups.sock"; }
    std::string Output() const { return dir_ + "/out/" + kQueue + ".prn"; }

    // Empty when the server can be used: then it is the print server of this process, and
    // this test has the queue to itself (tests run in parallel processes) until the end.
    std::string Use() {
        if (!PrintQueuesBuilt()) return "built without CUPS (libcups2-dev): no printer queues";
        if (!Answers())
            return "cupsd is not running on " + Socket() + ": start it with scripts/start-cups";
        PrintSetServer(Socket());
        lock_ = open((dir_ + "/tests.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (lock_ >= 0) flock(lock_, LOCK_EX);
        std::error_code ignored;
        std::filesystem::remove(Output(), ignored);
        return "";
    }

    // The bytes the queue's device received for the last job, once it has arrived (the
    // back-end renames the complete file into place); empty after 20 seconds without it.
    std::string Received() const {
        for (int i = 0; i < 400; ++i) {
            if (std::filesystem::exists(Output())) return ReadFile(Output());
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return "";
    }

    // The page log's line for the last job (it holds the job's title), waited for as above.
    std::string LastLogLine(const std::string& mustHold) const {
        for (int i = 0; i < 400; ++i) {
            std::string log = ReadFile(dir_ + "/log/page_log");
            size_t end = log.find_last_not_of('\n');
            if (end != std::string::npos) {
                size_t start = log.rfind('\n', end);
                std::string line =
                    log.substr(start == std::string::npos ? 0 : start + 1,
                               end + 1 - (start == std::string::npos ? 0 : start + 1));
                if (line.find(mustHold) != std::string::npos) return line;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return "";
    }

  private:
    bool Answers() const {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string path = Socket();
        if (path.size() >= sizeof address.sun_path) return false;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        return ok;
    }

    std::string dir_;
    int lock_ = -1;
};

// The output of a command (standard output only); empty when it cannot be run.
inline std::string CommandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// Empty when the poppler tools that read PDF pages back are installed.
inline std::string PopplerMissing() {
    if (std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdfinfo >/dev/null 2>&1 "
                    "&& command -v pdffonts >/dev/null 2>&1") != 0)
        return "pdftotext, pdfinfo or pdffonts is missing (install poppler-utils)";
    return "";
}
