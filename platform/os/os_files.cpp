// os_files.cpp - file copy, directory listing, file status, folders and temporary names on
// the host, all taking Windows path texts.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "platform/os/os.h"
#include "platform/os/os_internal.h"

namespace {

// Errors that mean "access refused": as on Windows, a folder given where a file is expected
// is refused rather than missing.
bool IsRefusal(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == EISDIR ||
           error == ETXTBSY;
}

OsCopyResult CopyStreams(int in, int out) {
    std::vector<char> buffer(65536);
    for (;;) {
        ssize_t got = read(in, buffer.data(), buffer.size());
        if (got == 0) return OsCopyResult::Ok;
        if (got < 0) {
            if (errno == EINTR) continue;
            return OsCopyResult::Failed;
        }
        for (ssize_t done = 0; done < got;) {
            ssize_t put = write(out, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return OsCopyResult::Failed;
            done += put;
        }
    }
}

// Splits a pattern into its folder text and its last component.
void SplitPattern(std::string_view pattern, std::string_view* folder, std::string_view* last) {
    size_t cut = pattern.find_last_of("\\/");
    if (cut == std::string_view::npos && pattern.size() >= 2 && pattern[1] == ':') cut = 1;
    if (cut == std::string_view::npos) {
        *folder = std::string_view();
        *last = pattern;
    } else {
        *folder = pattern.substr(0, cut + 1);
        *last = pattern.substr(cut + 1);
    }
}

// Listing order: "." and ".." first, then by name without regard to case, so that listings
// are the same on every host file system.
bool ListOrder(const std::string& a, const std::string& b) {
    auto rank = [](const std::string& s) { return s == "." ? 0 : s == ".." ? 1 : 2; };
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = OsUpperAnsi(static_cast<unsigned char>(a[i]));
        unsigned char y = OsUpperAnsi(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

int64_t BirthTime(const std::string& host, const struct stat& st) {
#ifdef STATX_BTIME
    struct statx sx;
    if (statx(AT_FDCWD, host.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
        return sx.stx_btime.tv_sec;
    }
#else
    (void)host;
#endif
    return st.st_mtime;  // hosts that keep no creation time: the last write
}

// The status of a host path (following links); false when it does not exist or cannot be
// asked.
bool StatHost(const std::string& host, OsFileStat* result) {
#ifdef STATX_BTIME
    // One call gives the status and the creation time together.
    struct statx sx;
    if (statx(AT_FDCWD, host.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) == 0) {
        result->exists = true;
        result->folder = S_ISDIR(sx.stx_mode);
        result->regular = S_ISREG(sx.stx_mode);
        result->readOnly = (sx.stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
        result->size = result->folder ? 0 : sx.stx_size;
        result->accessed = sx.stx_atime.tv_sec;
        result->written = sx.stx_mtime.tv_sec;
        result->created = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : result->written;
        return true;
    }
    if (errno == ENOENT || errno == ENOTDIR) return false;
        // Any other refusal (a host without statx among them) asks stat.
#endif
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return false;
    result->exists = true;
    result->folder = S_ISDIR(st.st_mode);
    result->regular = S_ISREG(st.st_mode);
    result->readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    result->size = result->folder ? 0 : static_cast<uint64_t>(st.st_size);
    result->accessed = st.st_atime;
    result->written = st.st_mtime;
    result->created = BirthTime(host, st);
    return true;
}

}  // namespace

OsCopyResult OsCopyFile(std::string_view from, std::string_view to) {
    std::string source = OsHostPath(from);
    struct stat st;
    if (stat(source.c_str(), &st) != 0) {
        return errno == ENOENT    ? OsCopyResult::SourceMissing
               : IsRefusal(errno) ? OsCopyResult::AccessDenied
                                  : OsCopyResult::Failed;
    }
    if (S_ISDIR(st.st_mode)) return OsCopyResult::AccessDenied;
    int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return IsRefusal(errno) ? OsCopyResult::AccessDenied : OsCopyResult::Failed;
    std::string target = OsHostPath(to);
    // A copy onto the source itself (the same name, another case of it, or a link) would
    // truncate the source before reading it: it fails and leaves the file alone.
    struct stat targetStat;
    if (stat(target.c_str(), &targetStat) == 0 && targetStat.st_dev == st.st_dev &&
        targetStat.st_ino == st.st_ino) {
        close(in);
        return OsCopyResult::Failed;
    }
    int out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        int error = errno;
        close(in);
        return IsRefusal(error) ? OsCopyResult::AccessDenied : OsCopyResult::Failed;
    }
    OsCopyResult result = CopyStreams(in, out);
    close(in);
    if (close(out) != 0 && result == OsCopyResult::Ok) result = OsCopyResult::Failed;
    return result;
}

std::vector<std::string> OsDirList(std::string_view pattern, bool* found) {
    std::string_view folder, last;
    SplitPattern(pattern, &folder, &last);
    std::vector<std::string> names;
    std::string host = folder.empty() ? std::string(".") : OsHostPath(folder);
    OsNames hostNames = OsFolderNames(host);
    if (found != nullptr) *found = hostNames != nullptr;
    if (!hostNames) return names;
    for (const OsFolderName& name : *hostNames)
        if (last.empty() || OsWildcardMatch(last, name.ansi)) names.push_back(name.ansi);
    std::sort(names.begin(), names.end(), ListOrder);
    return names;
}

OsFileStat OsStat(std::string_view name) {
    // Most names exist as written: their status settles them with no look at their folders.
    OsFileStat result;
    std::string exact = OsExactHostPath(name);
    if (StatHost(exact, &result)) return result;
    bool absent = false;
    std::string host = OsHostPathOf(name, &absent);
    // Not there under any case, or found as written (and already asked): it does not exist.
    if (absent || host == exact) return result;
    StatHost(host, &result);
    return result;
}

bool OsMakeFolder(std::string_view name) {
    std::string host = OsHostPath(name);
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    return mkdir(host.c_str(), 0777) == 0;
}

std::string OsTempName() {
    static unsigned counter = 0;
    ++counter;
    char text[64];
    std::snprintf(text, sizeof text, "vt%x%x%x", static_cast<unsigned>(getpid()),
                  static_cast<unsigned>(time(nullptr)) & 0xfffff, counter);
    return text;
}
