// files_locks.cpp - advisory byte locks on open slots and truncation. The locks are
// open-file-description locks where the host has them, so that closing another slot of the
// same file does not drop them.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/files.h"
#include "core/files_internal.h"
#include "core/status_codes.h"

namespace {

#ifdef F_OFD_SETLK
// Locks, tests and unlocks single bytes of an open file, and cuts files to a size. The four calls
// first turn a slot into its stream's descriptor, then hand the work to fcntl or ftruncate. Slots
// 0 to 2 and closed slots give no descriptor, so requests on them fail, do nothing or answer
// false. No lock is recorded here; the kernel holds that state.
constexpr int kSetLock = F_OFD_SETLK;
constexpr int kSetLockWait = F_OFD_SETLKW;
constexpr int kGetLock = F_OFD_GETLK;
#else
constexpr int kSetLock = F_SETLK;
constexpr int kSetLockWait = F_SETLKW;
constexpr int kGetLock = F_GETLK;
#endif

int SlotDescriptor(FileSlot slot) {
    FILE* f = slot >= 3 ? FileStream(slot) : nullptr;
    return f == nullptr ? -1 : fileno(f);
}

struct flock ByteLock(short type, u64 pos) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(pos);
    lock.l_len = 1;
    lock.l_pid = 0;  // must be 0 for open-file-description locks
    return lock;
}

}  // namespace

StatusCode FileTruncate(FileSlot slot, u32 size) {
    int fd = SlotDescriptor(slot);
    // Buffered writes must reach the file before the cut; flushed afterwards, they could land past
    // the new end and lengthen it again.
    if (fd < 0 || std::fflush(FileStream(slot)) != 0) return DISKIO;
    while (ftruncate(fd, static_cast<off_t>(size)) != 0) {
        if (errno != EINTR) return DISKIO;
    }
    return STATUS_OK;
}

StatusCode FileLockByte(FileSlot slot, u64 pos, u16 mode) {
    int fd = SlotDescriptor(slot);
    if (fd < 0) return DISKIO;
    struct flock lock = ByteLock((mode & FILE_LOCK_EXCLUSIVE) ? F_WRLCK : F_RDLCK, pos);
    int command = (mode & FILE_LOCK_WAIT) ? kSetLockWait : kSetLock;
    while (fcntl(fd, command, &lock) != 0) {
        if (errno == EINTR) continue;
        // Hosts report another holder's conflicting lock as either EAGAIN or EACCES, so both mean
        // denied.
        return errno == EAGAIN || errno == EACCES ? PERMISSIONDENIED : DISKIO;
    }
    return STATUS_OK;
}

void FileUnlockByte(FileSlot slot, u64 pos) {
    int fd = SlotDescriptor(slot);
    if (fd < 0) return;
    struct flock lock = ByteLock(F_UNLCK, pos);
    fcntl(fd, kSetLock, &lock);
}

bool FileByteLocked(FileSlot slot, u64 pos, u16 mode) {
    int fd = SlotDescriptor(slot);
    if (fd < 0) return false;
    struct flock lock = ByteLock((mode & FILE_LOCK_EXCLUSIVE) ? F_WRLCK : F_RDLCK, pos);
    if (fcntl(fd, kGetLock, &lock) != 0) return false;
    // The query takes no lock: it sets l_type to F_UNLCK when the lock could be placed, so the
    // answer may be stale at once.
    return lock.l_type != F_UNLCK;
}
