// os_folders.cpp - the names in a folder, for the case-insensitive lookup of names that do
// not exist exactly and for listings. A folder is read once and its names kept up to date
// from the kernel's reports of the names that come and go (inotify), so that looking for
// several missing names in one folder reads it once. Names are kept only on local file
// systems, where every change passes through this kernel and is reported; a folder elsewhere
// is read at every call.
#include <dirent.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "platform/os/os.h"
#include "platform/os/os_internal.h"

namespace {

// The changes of a folder's names, and of the folder itself.
constexpr uint32_t kNameChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                  IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// Folders watched at once; past it every watch is dropped and watching starts again.
constexpr size_t kMostWatches = 64;

struct Watch {
    bool local = false;  // names are kept only on a local file system
    OsNames names;       // null: not read since the last change
};

struct Watcher {
    std::mutex lock;
    int fd = -1;  // the inotify instance; -1 before the first use
    bool unavailable = false;
    std::unordered_map<int, Watch> watches;  // by watch descriptor
};

// Made on first use and never destroyed: names may be looked up while the process ends. A
// forked child starts a watcher of its own, since parent and child would otherwise read (and
// take away) each other's change reports.
Watcher* gWatcher = nullptr;

void ForgetInChild() {
    if (gWatcher->fd >= 0) close(gWatcher->fd);
    gWatcher = new Watcher;  // the parent's, and its lock, are left as they are
}

bool LocalFileSystem(const char* folder) {
    struct statfs fs;
    if (statfs(folder, &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case EXT4_SUPER_MAGIC:  // also ext2 and ext3
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case F2FS_SUPER_MAGIC:
            return true;
        default:
            return false;
    }
}

OsFolderName Named(const char* host) {
    return OsFolderName{host, OsAnsiFromUtf8(host)};
}

// A name that came or went is put in or taken out of the kept names. A name that comes
// beside another differing only by case, or a name that goes without having been kept,
// makes the folder be read again, so that a lookup always finds what reading it would find
// first.
void Apply(Watch& watch, const inotify_event& event) {
    if (!watch.names) return;
    bool comes = event.mask & (IN_CREATE | IN_MOVED_TO);
    bool goes = event.mask & (IN_DELETE | IN_MOVED_FROM);
    if (event.len == 0 || (!comes && !goes)) {  // the folder itself moved or went
        watch.names.reset();
        return;
    }
    OsFolderName name = Named(event.name);
    auto names = std::make_shared<std::vector<OsFolderName>>(*watch.names);
    auto at = std::find_if(names->begin(), names->end(),
                           [&](const OsFolderName& kept) { return kept.host == name.host; });
    if (comes) {
        if (at != names->end()) return;
        for (const OsFolderName& kept : *names) {
            if (OsSameButCase(kept.ansi, name.ansi)) {
                watch.names.reset();
                return;
            }
        }
        names->push_back(std::move(name));
    } else {
        if (at == names->end()) {
            watch.names.reset();
            return;
        }
        names->erase(at);
    }
    watch.names = std::move(names);
}

// Takes the reports of changes that arrived since the last call into the kept names; a full
// report queue forgets every folder's names.
void TakeReports(Watcher& w) {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        ssize_t got = read(w.fd, buffer, sizeof buffer);
        if (got <= 0) return;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                for (auto& [wd, watch] : w.watches) watch.names.reset();
                continue;
            }
            auto it = w.watches.find(event->wd);
            if (it == w.watches.end()) continue;
            if (event->mask & IN_IGNORED)
                w.watches.erase(it);  // the folder is gone: its watch ended
            else
                Apply(it->second, *event);
        }
    }
}

// The watch of the folder now at `path`, -1 when it cannot be watched.
int WatchOf(Watcher& w, const char* path) {
    if (w.unavailable) return -1;
    if (w.fd < 0) {
        w.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (w.fd < 0) {
            w.unavailable = true;  // no inotify instance left for this user: read every time
            return -1;
        }
        static const bool kForkHandled = pthread_atfork(nullptr, nullptr, &ForgetInChild) == 0;
        (void)kForkHandled;
    }
    if (w.watches.size() >= kMostWatches) {
        close(w.fd);  // drops every watch
        w.watches.clear();
        w.fd = -1;
        return WatchOf(w, path);
    }
    int wd = inotify_add_watch(w.fd, path, kNameChanges);
    if (wd < 0) return -1;
    auto [it, added] = w.watches.try_emplace(wd);
    if (added) it->second.local = LocalFileSystem(path);
    return wd;
}

OsNames ReadNames(const char* path) {
    DIR* dir = opendir(path);
    if (dir == nullptr) return nullptr;
    auto names = std::make_shared<std::vector<OsFolderName>>();
    while (dirent* entry = readdir(dir)) names->push_back(Named(entry->d_name));
    closedir(dir);
    return names;
}

}  // namespace

OsNames OsFolderNames(const std::string& folder) {
    const char* path = folder.empty() ? "." : folder.c_str();
    static std::once_flag made;
    std::call_once(made, [] { gWatcher = new Watcher; });
    Watcher& w = *gWatcher;
    std::lock_guard<std::mutex> hold(w.lock);
    // The watch comes first and the reports are taken before the names are used, so a change
    // made while the folder is read is reported and makes the next call read it again.
    int wd = WatchOf(w, path);
    if (wd >= 0) TakeReports(w);
    auto it = wd >= 0 ? w.watches.find(wd) : w.watches.end();
    if (it != w.watches.end() && it->second.names) return it->second.names;
    OsNames names = ReadNames(path);
    if (it != w.watches.end() && it->second.local) it->second.names = names;
    return names;
}
