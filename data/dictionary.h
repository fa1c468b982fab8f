// dictionary.h - the data dictionary: tables 1..30 with their fields, keys and relation texts,
// the operations that fill it, the ones that read it, and its loader from DICC.DAT / REL.DAT.
#pragma once
#include "core/types.h"

enum : u16 {
    DICT_MAX_FILES = 30,
    DICT_MAX_SEGMENTS = 5,
    DICT_WHOLE_FILE = 0xffff,  // field number meaning "the file as a whole"
};

// Kinds of DictFileName.
enum : u16 {
    DICT_NAME_STORED = 1,  // the stored (bare) name
    DICT_NAME_DATA = 2,    // folder + name + ".FD"
    DICT_NAME_INDEX = 3,   // ".DIR" (".NDX" with _COMPAT bit 2)
    DICT_NAME_NDX = 4,
    DICT_NAME_REORG = 5,  // ".TMP", the reorganisation copy
    DICT_NAME_TEXT = 6,   // ".TXT"
    DICT_NAME_TEMP = 7,   // a temporary file in the TEMP folder (also pushed on group 31)
};

// Entries of DictFolderFile.
enum : u16 {
    DICT_FILE_DICC = 1,
    DICT_FILE_REL = 2,
    DICT_FILE_RELUP = 3,
    DICT_FILE_RELUPSQL = 4,
    DICT_FILE_MENU = 5
};

struct FileDef {
    u8 number = 0;    // position in the dictionary (1-based)
    u8 declared = 0;  // number written on the definition line
    u16 fieldCount = 0;
    u16 recordLength = 0;
    u16 keyCount = 0;
};

struct FieldDef {
    u8 file = 0;
    u16 field = 0;   // 1-based within the file; 0 = the file itself (ParseFieldRef)
    u16 offset = 0;  // byte offset in the record
    u16 width = 0;
    char type = 0;          // type letter
    StatusCode status = 0;  // 0 in the dictionary; the reference's status from ParseFieldRef
};

struct KeySegment {
    u16 position = 0;  // 0-based byte offset in the record
    u16 length = 0;
};
struct KeyDef {
    u16 count = 0;  // 0 when the key is invalid
    KeySegment segments[DICT_MAX_SEGMENTS];
};

// Field numbers covered by a key's segments, in segment order.
struct KeyFieldList {
    u16 count = 0;
    u16 fields[DICT_MAX_SEGMENTS] = {0, 0, 0, 0, 0};
    StatusCode status = 0;  // 141 when a segment lies outside every field
};

// --- adding (used by the loader) ---
StatusCode DictAddFile(u8 declared, StrValue name, StrValue folder);     // 0 or 161
StatusCode DictAddField(StrValue name, u16 width, char type);            // 0 or 161
StatusCode DictAddKey(u16 file, u16 count, const KeySegment* segments);  // 0 or 163
StatusCode DictAddRelation(u16 file, StrValue text);                     // 0 or 151
StatusCode DictDefaultKeys(u16 n);

// --- reading ---
u16 DictFileCount();
u16 DictLastKeyedFile();
FileDef DictFile(u16 f);           // all zero when f is not a file
FieldDef DictField(u16 f, u16 k);  // all zero when invalid
u16 DictFieldOffset(u16 f, u16 k);
u16 DictFieldWidth(u16 f, u16 k);
char DictFieldType(u16 f, u16 k);
StrValue DictFieldName(u16 f, u16 k);       // V (string area), empty when invalid
u16 DictFieldByName(u16 f, StrValue name);  // 1-based, 0xffff when none
u16 DictLineField(u16 f);                   // the "N_LINE" field, 0xffff when none
StatusCode DictCheckField(u16 f, u16 k);    // 0 or 168 with "(File:%s, Field:%s)"
StatusCode DictCheckKey(u16 f, u16 key);    // 0 or 168
KeyDef DictKey(u16 f, u16 key);
KeyFieldList DictKeyFields(u16 f, u16 key);
u16 DictKeyLength(u16 f, u16 key, i16 n);         // first n segments; n 0 or -1: all
u16 DictKeyCount(i16 f);                          // f -1: the file in _CURFIL
u16 DictFileByName(StrValue text);                // 0 when unknown
StrValue DictFileName(u16 f, u16 kind);           // T
StrValue DictFileNames(u16 kind);                 // T, comma list over all files
StrValue DictFileFolder(u16 f);                   // V
StrValue DictRelations(u16 f);                    // V, the file's relation text
StrValue DictFolderFile(StrValue prefix, u16 n);  // T

// --- field references and relations ---
FieldDef ParseFieldRef(StrValue text);  // status 0, 147 or 161 (168 for a field beyond the file)
StrValue FieldRefText(u16 f, u16 k);    // T: name{f}
StrValue FileRefText(u16 f);            // T: {f}, or {} for 0
StrValue FileFieldPair(u16 f, u16 k);   // T: "f;k"
u16 RelationNumber(u16 f, u16 g, u16 key);
StrValue RelationText(u16 f, u16 g, u16 key);  // T, empty when absent

// --- loading ---
// Reads prefix + "DICC.DAT" (required: 164 with the name as detail, class 18) and
// prefix + "REL.DAT" (optional), found with FindInFolders over `folders`. Tables without a
// folder of their own take `defaultFolder`.
StatusCode DictLoad(StrValue folders, StrValue prefix, StrValue defaultFolder);
// The start-up form: folders of string slot (0,5), prefix = first two characters of field 1
// of slot (0,2), empty default folder.
StatusCode DictLoadApplication();

// Empties the dictionary (registers 0..3 and string groups 1..4); for start-up and tests.
void DictReset();
