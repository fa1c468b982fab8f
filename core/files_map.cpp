// files_map.cpp - appends by the kernel's atomic append, and read-only shared mappings of
// open files. A mapped page whose file was cut under it raises SIGBUS; the copies from a view
// run under a guard that turns that into a failed read.
#include <fcntl.h>
#include <setjmp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/files.h"
#include "core/files_internal.h"
#include "core/status_codes.h"

namespace {

// Appends to slots through a second descriptor, and maps files for reading under a SIGBUS guard.
// An append flushes the slot's stream, writes through the cached descriptor and works out where
// the data landed. FileMap installs the signal handler; FileMapCopy and FileMapRun then set
// gGuard, the jump target the handler uses while they read a view. A cached descriptor lasts until
// FileAppendRelease, which must run before its slot is reused.
int gAppendFds[FILE_SLOTS] = {};  // descriptor + 1 of each slot's appending descriptor

int SlotDescriptor(FileSlot slot) {
    FILE* f = slot >= 3 ? FileStream(slot) : nullptr;
    return f == nullptr ? -1 : fileno(f);
}

int AppendDescriptor(FileSlot slot) {
    if (slot >= FILE_SLOTS) return -1;
    // The stored value is one higher than the descriptor, so a zeroed entry means none: descriptor
    // 7 is kept as 8.
    if (gAppendFds[slot] != 0) return gAppendFds[slot] - 1;
    int fd = SlotDescriptor(slot);
    if (fd < 0) return -1;
    int mode = fcntl(fd, F_GETFL);
    if (mode < 0 || (mode & O_ACCMODE) == O_RDONLY) return -1;  // opened read only: no writes
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    // Reopening through /proc gives a separate open file description, so O_APPEND does not affect
    // the stream's own descriptor.
    int appending = open(self.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (appending < 0) return -1;
    gAppendFds[slot] = appending + 1;
    return appending;
}

sigjmp_buf* gGuard = nullptr;
struct sigaction gPrevious;

void OnBusError(int signal, siginfo_t* info, void* context) {
    if (gGuard != nullptr) siglongjmp(*gGuard, 1);
    // Not ours: as the handler before us would have done.
    if (gPrevious.sa_flags & SA_SIGINFO) {
        if (gPrevious.sa_sigaction != nullptr) return gPrevious.sa_sigaction(signal, info, context);
    } else if (gPrevious.sa_handler != SIG_IGN && gPrevious.sa_handler != SIG_DFL) {
        return gPrevious.sa_handler(signal);
    }
    // With no earlier handler to call, the default action is restored and the signal raised again,
    // which ends the process.
    std::signal(SIGBUS, SIG_DFL);
    std::raise(SIGBUS);
}

void InstallGuard() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;  // jumped out of: no mask to restore
        sigemptyset(&action.sa_mask);
        return sigaction(SIGBUS, &action, &gPrevious) == 0;
    }();
    (void)installed;
}

}  // namespace

void FileAppendRelease(u16 slot) {
    if (slot >= FILE_SLOTS || gAppendFds[slot] == 0) return;
    close(gAppendFds[slot] - 1);
    gAppendFds[slot] = 0;
}

bool FileAppendReady(FileSlot slot) {
    return AppendDescriptor(slot) >= 0;
}

u16 FileAppend(FileSlot slot, const char* data, u16 length, u32* offset) {
    int fd = AppendDescriptor(slot);
    if (fd < 0 || data == nullptr || std::fflush(FileStream(slot)) != 0) return kNotFound;
    if (FileWriteFaults()) return kNotFound;
    ssize_t n = 0;
    do {
        n = write(fd, data, length);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return kNotFound;
    // After an O_APPEND write the descriptor's position is the end of that write, even if others
    // append too. Adding 24 bytes to a 1000-byte file gives end 1024, so the offset is 1000.
    off_t end = lseek(fd, 0, SEEK_CUR);
    if (end < n || end > 0xffffffffll) return kNotFound;
    *offset = static_cast<u32>(end - n);
    return static_cast<u16>(n);
}

const char* FileMap(FileSlot slot, u64 length) {
    int fd = SlotDescriptor(slot);
    if (fd < 0 || length == 0) return nullptr;
    InstallGuard();
    void* view = mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_SHARED, fd, 0);
    return view == MAP_FAILED ? nullptr : static_cast<const char*>(view);
}

void FileUnmap(const char* view, u64 length) {
    if (view != nullptr) munmap(const_cast<char*>(view), static_cast<size_t>(length));
}

bool FileMapCopy(char* out, const char* from, u32 length) {
    sigjmp_buf guard;
    // Guards nest: a copy inside a FileMapRun body puts the outer guard back on success and on
    // failure.
    sigjmp_buf* outer = gGuard;
    if (sigsetjmp(guard, 0) != 0) {
        gGuard = outer;
        // The output may already be partly filled when false is returned.
        return false;
    }
    gGuard = &guard;
    std::memcpy(out, from, length);
    gGuard = outer;
    return true;
}

// A fault jumps straight out of the body, skipping its remaining statements and destructors, so
// the body must not own anything that needs releasing.
bool FileMapRun(void (*body)(void*), void* argument) {
    sigjmp_buf guard;
    sigjmp_buf* outer = gGuard;
    if (sigsetjmp(guard, 0) != 0) {
        gGuard = outer;
        return false;
    }
    gGuard = &guard;
    body(argument);
    gGuard = outer;
    return true;
}
