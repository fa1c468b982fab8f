// paths.h - the application folders (APPPATH_ names), relative folder resolution and the
// expansion of %NAME% references to folders, Windows variables and environment slots.
#pragma once
#include <string>

#include "core/types.h"

// Application folders, numbered in the order of their APPPATH_ names.
enum : u16 {
    APPPATH_RUNPATH = 1,  // folder of the program file
    APPPATH_DEFAULT = 2,  // environment slot 5 (application folder)
    APPPATH_DATA = 3,     // "..\data" against slot 5 or APPPATH_DOCS
    APPPATH_DOCS = 4,     // slot 6, else the current folder
    APPPATH_HELP = 5,     // slot 7, else "Help" against slot 5
    APPPATH_BACKUP = 6,   // "Backups" against slot 6
    APPPATH_BACKREL = 7,  // current folder \Backups\host\database
    APPPATH_COUNT = 7,
};

StrValue AppPathName(u16 n);                            // V; "APPPATH_RUNPATH" ..., empty if none
StrValue AppPath(u16 n);                                // T; empty for an unknown number
StrValue AppPathFile(StrValue name, u16 n);             // T; PathJoin(AppPath(n), name)
StrValue ProgramPath();                                 // T; first word of the command line
StrValue ResolveRelative(StrValue base, StrValue rel);  // T
StrValue ExpandReferences(StrValue text);               // T
// The two-letter application prefix: environment slot 2 up to its first ":", at most two
// letters (the %APNAME% of references, the prefix of the log and help file names).
std::string AppPrefix();
// Creates path and its missing parents: 0, STATUS_NONE when a folder cannot be made, 163 (path
// as detail) when the path has no folder part.
StatusCode MakeFolders(StrValue path);
