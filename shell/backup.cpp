// backup.cpp - the Backup and Restore options: BackupDue and CopyFolderFiles, which copies a
// folder's files behind a marker file and staging names so that a failed copy never leaves a
// target that looks complete.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/files.h"
#include "core/status.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "platform/os/os.h"
#include "shell/paths.h"
#include "shell/reorg.h"
#include "shell/shelltext.h"

namespace {

// Windows path texts joined the runtime's way.
std::string Join(const std::string& folder, const std::string& name) {
    TempScope scope;
    return ShellString(PathJoin(ShellView(folder), ShellView(name)));
}

bool Exists(const std::string& name) {
    TempScope scope;
    return FileExists(ShellView(name));
}

bool IsFolder(const std::string& name) {
    OsFileStat st = OsStat(name);
    return st.exists && st.folder;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (OsUpperAnsi(static_cast<unsigned char>(s[s.size() - tail.size() + i])) !=
            OsUpperAnsi(static_cast<unsigned char>(tail[i])))
            return false;
    return true;
}

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && EndsWith(a, b);
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(OsHostPath(a), OsHostPath(b), error) && !error;
}

StatusCode Fail(StatusCode status, const std::string& name) {
    TempScope scope;
    StatusMessage(status, ShellView(name), false);
    RaiseStatus(1, EC_STREAMS, status);
    return status;
}

// The files to copy: every entry of the folder that is not a folder, a system file, the
// marker or a staging file of an earlier copy.
std::vector<std::string> FilesOf(const std::string& folder) {
    std::vector<std::string> files;
    for (const std::string& name : OsDirList(Join(folder, "*.*"))) {
        if (name == "." || name == ".." || SameName(name, kCopyMarker)) continue;
        if (EndsWith(name, kCopyStaging)) continue;
        std::string path = Join(folder, name);
        TempScope scope;
        u32 attributes = FileAttributes(ShellView(path));
        if (attributes == kNoAttributes || (attributes & (ATTR_FOLDER | ATTR_SYSTEM))) continue;
        files.push_back(name);
    }
    return files;
}

// A data or index file of a table open in this process: its index may be in memory only, so
// it is neither backed up nor overwritten by a restore.
bool OpenInThisRun(const std::string& path) {
    for (u16 t = 1; t <= DictFileCount(); ++t) {
        if (!DatIsOpen(t)) continue;
        TempScope scope;
        if (SameFile(path, ShellString(DictFileName(t, DICT_NAME_DATA))) ||
            SameFile(path, ShellString(DictFileName(t, DICT_NAME_INDEX))))
            return true;
    }
    return false;
}

StatusCode CheckNoneOpen(const std::string& dataFolder, const std::vector<std::string>& files) {
    for (const std::string& name : files)
        if (OpenInThisRun(Join(dataFolder, name))) return Fail(PERMISSIONDENIED, name);
    return 0;
}

StatusCode MakeTarget(const std::string& folder) {
    if (IsFolder(folder)) return 0;
    TempScope scope;
    StatusCode status = MakeFolders(ShellView(folder));
    return status != 0 ? Fail(status, folder) : 0;
}

// Staging files of a copy that did not finish.
void ClearStaging(const std::string& folder) {
    for (const std::string& name : OsDirList(Join(folder, std::string("*") + kCopyStaging))) {
        TempScope scope;
        FileDelete(ShellView(Join(folder, name)));
    }
}

StatusCode WriteMarker(const std::string& target, const std::string& source) {
    std::string text = "Copy of " + source + " not finished: copy it again.\r\n";
    std::string marker = Join(target, kCopyMarker);
    TempScope scope;
    StatusCode status = FileStoreStrict(ShellView(marker), kStoreReplace, text.data(),
                                        static_cast<u16>(text.size()));
    return status != 0 ? Fail(status, marker) : 0;
}

// One file: copied under its staging name, then put in place of the old one.
StatusCode CopyOne(const std::string& source, const std::string& target, const std::string& name) {
    TempScope scope;
    std::string to = Join(target, name);
    std::string staging = to + kCopyStaging;
    StatusCode status = FileCopy(ShellView(Join(source, name)), ShellView(staging));
    if (status != 0) {
        FileDelete(ShellView(staging));
        return Fail(status, name);
    }
    if (Exists(to) && FileDelete(ShellView(to)) != 0) {
        FileDelete(ShellView(staging));
        return Fail(PERMISSIONDENIED, name);
    }
    if (FileRename(ShellView(staging), ShellView(to)) != 0) return Fail(STATUS_NONE, name);
    return 0;
}

StatusCode CopyAll(const std::string& source, const std::string& target,
                   const std::vector<std::string>& files) {
    ClearStaging(target);
    StatusCode status = WriteMarker(target, source);
    for (size_t i = 0; i < files.size() && status == 0; ++i)
        status = CopyOne(source, target, files[i]);
    if (status == 0) {
        TempScope scope;
        FileDelete(ShellView(Join(target, kCopyMarker)));
    }
    return status;
}

// The backup folder as a whole path: a relative one lies in the data folder.
std::string BackupFolder() {
    TempScope scope;
    std::string folder = ShellString(AppPath(APPPATH_BACKUP));
    bool rooted = !folder.empty() && (folder[0] == '\\' || folder[0] == '/');
    if (rooted || (folder.size() > 1 && folder[1] == ':')) return folder;
    return ShellString(ResolveRelative(CurrentFolder(), ShellView(folder)));
}

}  // namespace

bool BackupDue() {
    TempScope scope;
    std::string folder = BackupFolder();
    if (!IsFolder(folder)) {
        MakeFolders(ShellView(folder));
        return true;
    }
    if (Exists(Join(folder, kCopyMarker))) return true;
    i32 today = Today();
    for (const std::string& name : OsDirList(Join(folder, "*.FD"))) {
        TempScope each;
        if (FileDate(ShellView(Join(folder, name)), 2, 1) == today) return false;
    }
    return true;
}

StatusCode CopyFolderFiles(bool restore) {
    TempScope scope;
    std::string data = ShellString(CurrentFolder());
    std::string backup = BackupFolder();
    const std::string& source = restore ? backup : data;
    const std::string& target = restore ? data : backup;
    if (data.empty() || backup.empty() || SameFile(data, backup)) return Fail(BADINPUTDATA, backup);
    if (restore && !IsFolder(backup)) return Fail(FILENOTFOUND, backup);
    std::string sourceMarker = Join(source, kCopyMarker);
    if (Exists(sourceMarker)) return Fail(FILEIO, sourceMarker);
    std::vector<std::string> files = FilesOf(source);
    // A backup folder that holds nothing (no backup was ever made) has nothing to restore:
    // told as the missing backup, not reported as a restore that succeeded.
    if (restore && files.empty()) return Fail(FILENOTFOUND, backup);
    StatusCode status = MakeTarget(target);
    if (status != 0) return status;
    status = CheckNoneOpen(data, files);
    return status != 0 ? status : CopyAll(source, target, files);
}
