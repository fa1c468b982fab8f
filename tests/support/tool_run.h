// tool_run.h - running a built program through the shell from a test: words quoted for the
// shell, and the output lines and exit code of one command.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

// A shell word in single quotes.
inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct RunResult {
    std::vector<std::string> lines;  // standard output, split at LF
    int exitCode = -1;               // -1 when it could not start or did not exit
};

// Runs `command` with /bin/sh and collects what it prints on standard output.
inline RunResult RunCommand(const std::string& command) {
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    std::string line;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        result.lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) result.lines.push_back(line);
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
