// reorg.h - the reorganisation options of the Reorg module: unlocking and reorganising every
// data file, backing the data folder up into the backup folder and restoring it, and the
// recovery after a run that ended without closing its data files.
#pragma once
#include "core/types.h"

// Option bits, in the order of the dialog's check boxes "UnLock,Reorg.,Backup,Restore".
enum : u16 {
    REORG_UNLOCK = 1,      // delete lock files that no running process holds
    REORG_REORGANIZE = 2,  // rebuild each data file and its index
    REORG_BACKUP = 4,      // data folder -> backup folder
    REORG_RESTORE = 8,     // backup folder -> data folder
};

// The Reorg module: the option dialog, proposing Backup when one is due; the chosen options
// are run and success is reported. A cancelled dialog is no failure (0).
StatusCode ReorgModule();
// Runs the options over every data file of the dictionary, then the copy; the first failure
// stops and is the result (its file name as the status detail).
StatusCode RunReorgOptions(u16 options);
// True when the backup folder did not exist (it is made), holds no "FD" file written today,
// or holds an unfinished copy.
bool BackupDue();

// Copies every file of the data folder (the current folder) into the backup folder, or the
// reverse with `restore`, overwriting files of the same name.
//
// A copy never leaves a target that looks complete but is not: it first writes the marker
// file kCopyMarker into the target folder and removes it only when every file has been
// copied; each file is copied under a staging name and then renamed over its target, so a
// failed copy leaves the old file whole. A failed copy returns its status with the file's
// name as detail and leaves the marker; the next copy in the same direction clears stale
// staging files and copies everything again. A source folder holding the marker is refused
// (131 with the marker's name): a half-made backup is never restored and a half-restored
// data folder never backed up. A target file that is a data or index file of a table open
// in this process is never overwritten: 175 with its name, before anything is copied. A
// restore from a backup folder that is missing or holds no file is 164 with its name.
StatusCode CopyFolderFiles(bool restore);
inline constexpr const char* kCopyMarker = "INCOMPLETE.COPY";
inline constexpr const char* kCopyStaging = ".PARTIAL";  // suffix of a file being copied

// The longest wait for a table that another run has open (default 30 seconds); the table
// is then refused with 175 and its lock file's name.
void SetTableWaitLimit(u32 milliseconds);

// When any data file has a lock file left by a run that no longer runs, or the copy of an
// interrupted reorganisation: unlocks and reorganises every data file (RunReorgOptions(3))
// and answers 1, or the failure. 0 when no such trace is left; a lock that a running process
// holds is no trace.
StatusCode RecoverLocks();
