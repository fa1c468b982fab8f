// record_commands.h - record commands (NEW, TOP, NXT, SVE, DEL, ...) and the action codes they
// stand for: a save part in the high byte and a move of the data engine in the low byte. Used
// by FILELOCATE and by the maintenance screens.
#pragma once
#include "core/types.h"

// Positions in the command list "NEW,TOP,PRV,RLD,NXT,BOT,FND,SVE,INS,DEL,LST,NLS,BLS,IMP,MDE,
// DDE,PRN,TSL".
enum : u16 {
    CMD_NEW = 1,
    CMD_TOP = 2,
    CMD_PRV = 3,
    CMD_RLD = 4,
    CMD_NXT = 5,
    CMD_BOT = 6,
    CMD_FND = 7,
    CMD_SVE = 8,
    CMD_INS = 9,
    CMD_DEL = 10,
    CMD_LST = 11,
    CMD_BLS = 13,
    CMD_COUNT = 18,
};

// Save bits of an action code.
enum : u16 {
    SAVE_ADD = 0x100,       // after writing: related updates on the new record, _SGN = 1
    SAVE_SUBTRACT = 0x200,  // before writing or deleting: on the record as read, _SGN = -1
    SAVE_WRITE = 0x400,     // with 0x100 insert, with 0x300 rewrite, with 0x200 delete
    SAVE_CHECK = 0x800,     // an empty record is not written; an existing key is refused
    SAVE_NO_RELATED = 0x1000,
    SAVE_KIND = 0x700,
    SAVE_INSERT = 0x500,
    SAVE_REWRITE = 0x700,
    SAVE_DELETE = 0x600,
    SAVE_PART = 0x1f00,
    MOVE_PART = 0xff,
};

inline constexpr u16 kNoActionCode = 255;  // commands without an action (NLS, IMP, ...)

// The action code of a command text (case-insensitive; NEXT, PREVIOUS and BOTTOM stand for
// NXT, PRV and BOT); 0xffff when the text is no record command.
u16 CommandCode(StrValue command);
// The position (1..18) of a command text in the list, 0 when it is none.
u16 CommandPosition(StrValue command);
// The action code of a command position; 0xffff outside 1..18.
u16 ActionCodeOf(u16 position);

inline bool SavesOnlyWhenChanged(u16 code) {
    return (code & (SAVE_ADD | SAVE_SUBTRACT)) == (SAVE_ADD | SAVE_SUBTRACT);
}
inline bool IsInsertion(u16 code) {
    return (code & SAVE_KIND) == SAVE_INSERT;
}
inline bool IsRewrite(u16 code) {
    return (code & SAVE_KIND) == SAVE_REWRITE;
}
inline bool IsDeletion(u16 code) {
    return (code & SAVE_KIND) == SAVE_DELETE;
}
