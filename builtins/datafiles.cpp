// datafiles.cpp - the functions over the data files and plain files: FN#FLEN, FILEFIND,
// FILEREL, FILELOCATE, FILESEL, KEY$ and IER.
#include "builtins/builtins.h"
#include "builtins/library.h"
#include "core/files.h"
#include "core/hooks.h"
#include "core/registers.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "data/record_commands.h"
#include "expr/variables.h"

namespace {

// FILEREL flags: 1 is always passed on; 2 is kept only after Page Up or Page Down unless 16
// is set too; 4 prefers the application's provider while _UPSTAT allows it.
constexpr i32 kRelAlways = 1;
constexpr i32 kRelPaging = 2;
constexpr i32 kRelAppProvider = 4;
constexpr i32 kRelAnyKey = 16;

constexpr u16 kFindTopNext = 8, kFindStoreKey = 4;
constexpr u16 kFindPassed = FIND_NEW | FIND_NEAR | FIND_NOREAD;

// The table meant by a file argument: 0 (or one out of range) means the current table.
u16 TableOf(i32 file) {
    if (file <= 0 || file > DAT_MAX_TABLES) return DatCurrent();
    return static_cast<u16>(file);
}

// Records of a table that is not open: its data file's size over the record length.
u32 RecordsOnDisk(u16 table) {
    TempScope scope;
    u16 length = DictFile(table).recordLength;
    if (length == 0) return 0;
    u32 size = FileSizeOf(DictFileName(table, DICT_NAME_DATA));
    return (size + length / 2u) / length;
}

// Records of a table that is not open: the entry count its index file keeps (written at
// the last close), so that deleted records still in the data file are not counted; the
// size rule when there is no usable index.
u32 RecordsIndexed(u16 table) {
    TempScope scope;
    u32 onDisk = RecordsOnDisk(table);
    StrValue header = FileLoad(DictFileName(table, DICT_NAME_INDEX), 0, 8);
    if (!header.defined() || header.length != 8) return onDisk;
    const auto* b = reinterpret_cast<const unsigned char*>(header.text);
    u32 count = b[4] | b[5] << 8 | b[6] << 16 | static_cast<u32>(b[7]) << 24;
    return count <= onDisk ? count : onDisk;
}

}  // namespace

StatusCode FnFileLength(BuiltinCall& c) {
    FETCH(ArgumentCount(c, 1, 1));
    StrValue name;
    FETCH(StringArgument(c, 1, {"", 0}, &name));
    u16 table = DictFileByName(name);
    if (table == 0) return PushInteger(FileSizeOf(name));
    if (!DatIsOpen(table)) return PushInteger(RecordsIndexed(table));
    if (DatOpenFlags(table) & DAT_NOINDEX) return PushInteger(RecordsOnDisk(table));
    return PushInteger(DatRecordCount(table));
}

StatusCode FnFileFind(BuiltinCall& c) {
    FETCH(ArgumentCount(c, 1, 4));
    i32 flags = 0, key = 0, file = 0;
    StrValue text;
    FETCH(IntegerArgument(c, 4, 0, &flags));
    FETCH(IntegerArgument(c, 3, 0, &key));
    FETCH(IntegerArgument(c, 2, 0, &file));
    FETCH(StringArgument(c, 1, {"", 0}, &text));
    u16 table = TableOf(file);
    if (flags & kFindTopNext) {
        StatusCode r = DatMove(table, MOVE_TOP);
        if (r == RESULT_FOUND) r = DatMove(table, MOVE_NEXT);
        return PushResultOrStatus(r);
    }
    i16 keyNumber = key <= 0 ? -1 : static_cast<i16>(key);
    StatusCode r = DatFind(table, keyNumber, text, static_cast<u16>(flags) & kFindPassed);
    if (r == RESULT_END && (flags & kFindStoreKey) && text.length != 0)
        r = KeyFill(table, DatCurrentKey(table, -1), text);
    return PushResultOrStatus(r);
}

StatusCode FnFileRelated(BuiltinCall& c) {
    FETCH(ArgumentCount(c, 3, 4));
    i32 flags = 0, p2 = 0, p1 = 0, file = 0;
    FETCH(IntegerArgument(c, 4, 0, &flags));
    FETCH(IntegerArgument(c, 3, 0, &p2));
    FETCH(IntegerArgument(c, 2, 0, &p1));
    FETCH(IntegerArgument(c, 1, 0, &file));
    i16 lastKey = WordGet(SV_LASTKEY);
    bool pageKey = lastKey == KEYCLASS_PGDN || lastKey == KEYCLASS_PGUP;
    if ((flags & (kRelPaging | kRelAnyKey)) == kRelPaging && !pageKey) flags &= ~kRelPaging;
    flags |= kRelAlways;
    u32 restStart = c.after.next < c.list.length ? c.after.next : c.list.length;
    StrValue rest{c.list.text + restStart, static_cast<u16>(c.list.length - restStart)};
    const RelatedRecordsHookType* op = &RelatedRecordsOperationHook;
    if ((flags & kRelAppProvider) && WordTest(SV_UPSTAT, kUpstatAppRelated) && RelatedRecordsHook)
        op = &RelatedRecordsHook;
    if (!*op) return BuiltinFailure(FEATUREREMOVED, StrLit("FILEREL"));
    i32 result = 0;
    StatusCode s = (*op)(TableOf(file), p1, p2, static_cast<u16>(flags), rest, &result);
    if (s >= USERCANCELED) return s;
    return PushInteger(result);
}

StatusCode FnFileLocate(BuiltinCall& c) {
    FETCH(ArgumentCount(c, 1, 2));
    i32 file = 0;
    StrValue command;
    FETCH(IntegerArgument(c, 2, 0, &file));
    FETCH(StringArgument(c, 1, {"", 0}, &command));
    u16 position = CommandPosition(command);
    if (position == 0) return BuiltinFailure(SINTAXERROR, command);
    u16 table = TableOf(file);
    u16 code = ActionCodeOf(position);
    if (position == CMD_DEL) return PushResultOrStatus(DatDelete(table, 0));
    // RLD, the commands without an action, and SVE and INS (a save part only) do not move.
    if (position == CMD_RLD || code == kNoActionCode || (code & MOVE_PART) == 0)
        return PushResultOrStatus(DatLastResult(table));
    return PushResultOrStatus(DatMove(table, code & MOVE_PART));
}

StatusCode FnFileSelect(BuiltinCall& c) {
    FETCH(ArgumentCount(c, 1, 2));
    i32 mode = FILE_READWRITE;
    AnyValue target;
    FETCH(IntegerArgument(c, 2, FILE_READWRITE, &mode));
    FETCH(AnyArgument(c, 1, {"", 0}, &target));
    if (c.count == 1 && target.kind == KIND_STRING)
        return PushResultOrStatus(DatOpenSet(target.text));
    if (c.count == 1) {
        FileClose(static_cast<FileSlot>(NumToInt32(target.number)));
        return PushInteger(0);
    }
    if (target.kind != KIND_STRING) return TYPEMISMATCH;
    // Opened quietly so that the failure's own status can be returned; it is reported as
    // the open itself would report it unless the caller asked for a quiet open.
    u16 slot = FileOpen(target.text, static_cast<u16>(mode) | FILE_QUIET);
    if (slot < FILE_SLOTS) return PushInteger(slot);
    StatusCode status = slot == kNotFound || slot < USERCANCELED ? FILEOPENING : slot;
    if (!(mode & FILE_QUIET)) {
        StatusMessage(status, target.text, true);
        RaiseStatus(1, EC_STREAMS, status);
    }
    return status;
}

StatusCode FnKey(BuiltinCall& c) {
    FETCH(ArgumentCount(c, 0, 4));
    i32 segments = 0, copy = COPY_WORK, key = 0, file = -1;
    FETCH(IntegerArgument(c, 4, 0, &segments));
    FETCH(IntegerArgument(c, 3, COPY_WORK, &copy));
    FETCH(IntegerArgument(c, 2, 0, &key));
    FETCH(IntegerArgument(c, 1, -1, &file));
    if (file == 0) return TempPush(StrValue{"", 0});
    u16 table = TableOf(file);
    if (table == 0) return TempPush(StrValue{"", 0});
    u16 keyNumber = key <= 0 ? DatCurrentKey(table, -1) : static_cast<u16>(key);
    StrValue record = RecordCopy(table, static_cast<u16>(copy == 2 ? COPY_READ : COPY_WORK));
    if (!record.defined()) return TempPush(StrValue{"", 0});
    StrValue text = KeyText(table, keyNumber, record);
    if (!text.defined()) return TempPush(StrValue{"", 0});
    u16 length = DictKeyLength(table, keyNumber, static_cast<i16>(segments));
    return TempPush(StrMid(text, 0, length));
}

StatusCode FnLastResult(BuiltinCall& c) {
    FETCH(ArgumentCount(c, 0, 1));
    i32 file = 0;
    FETCH(IntegerArgument(c, 1, 0, &file));
    u16 table = TableOf(file);
    return PushInteger(table == 0 ? u16{RESULT_END} : DatLastResult(table));
}
