// dictionary.cpp - the in-memory data dictionary: file, field and key records kept in value
// registers 0..3, names and texts in string area groups 1..4; adding and reading them.
#include "data/dictionary.h"

#include <cstring>

#include "core/registers.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "expr/variables.h"

namespace {

// The dictionary and every table's state go with the runtime's reset.
const bool kDictionaryReset = ResetEnrol("dictionary", ResetLayer::Data, &DictReset);

// Stored element of register 3: the five segment slots of one key.
struct KeySlots {
    // The segment count is not kept here: it sits in REG_DICT_KEYS at the same index, so both
    // registers must be written and shifted together.
    KeySegment segments[DICT_MAX_SEGMENTS];
};

// The last file that has keys; reset whenever the dictionary is empty.
u16 gLastKeyed = 0;

// Largest record a table may have: both record copies must fit one text value.
constexpr u32 kMaxRecordLength = 32767;

// Turns the 1-based file number into a 0-based register index and gives null for 0 or a number
// past the end. The result points into the register's own storage, so callers that store records
// in between fetch it again before writing through it.
FileDef* FileDefPtr(u16 f) {
    if (f == 0 || f > DictFileCount()) return nullptr;
    return static_cast<FileDef*>(RegisterGet(REG_DICT_FILES, f - 1));
}

// Global index of the first field (or key) of file f: counts of the files before it.
u16 FirstFieldIndex(u16 f) {
    // Fields of all files lie in one global list, in file order. With 3 fields in file 1 and 2 in
    // file 2, file 3 starts at index 5; file 1 starts at 0.
    u32 sum = 0;
    for (u16 i = 1; i < f; ++i) sum += DictFile(i).fieldCount;
    return static_cast<u16>(sum);
}
u16 FirstKeyIndex(u16 f) {
    // Same sum over key counts; it holds only while StoreKey keeps the keys of each file together
    // and in file order.
    u32 sum = 0;
    for (u16 i = 1; i < f; ++i) sum += DictFile(i).keyCount;
    return static_cast<u16>(sum);
}

// Stores a key record at global index `at`, moving the later keys up by one.
bool InsertKeyRecord(u16 at, u16 count, const KeySlots& slots) {
    u16 total = RegisterInfo(REG_DICT_KEYS, 0);
    // Runs from the end down so that each record is copied before its slot is overwritten. With 3
    // keys and `at` 1, key 2 goes to 3, key 1 goes to 2, and slot 1 is then free. When `at` equals
    // the total nothing moves and the key is appended.
    for (u16 i = total; i > at; --i) {
        const void* c = RegisterGet(REG_DICT_KEYS, i - 1);
        const void* s = RegisterGet(REG_DICT_KEYS2, i - 1);
        u16 cv = 0;
        KeySlots sv{};
        // Works through local copies, so the source is not read from register storage while that
        // register is being written; an absent record moves on as zeros.
        if (c != nullptr) std::memcpy(&cv, c, sizeof cv);
        if (s != nullptr) std::memcpy(&sv, s, sizeof sv);
        if (RegisterSet(REG_DICT_KEYS, i, &cv, sizeof cv) == nullptr) return false;
        if (RegisterSet(REG_DICT_KEYS2, i, &sv, sizeof sv) == nullptr) return false;
    }
    return RegisterSet(REG_DICT_KEYS, at, &count, sizeof count) != nullptr &&
           RegisterSet(REG_DICT_KEYS2, at, &slots, sizeof slots) != nullptr;
}

// Stores a key: it goes at its file's place in the global key order, so that
// keys added out of file order still belong to their file.
StatusCode StoreKey(u16 file, u16 count, const KeySegment* segments) {
    FileDef* def = FileDefPtr(file);
    if (def == nullptr) return BADINPUTDATA;
    KeySlots slots{};
    // Only the number of segments copied is capped; the count itself is stored as given.
    // CheckKeySegments refuses a key whose count is above the maximum at the end of a load.
    u16 used = count > DICT_MAX_SEGMENTS ? static_cast<u16>(DICT_MAX_SEGMENTS) : count;
    if (segments != nullptr) std::memcpy(slots.segments, segments, used * sizeof(KeySegment));
    // The slot just after the file's own last key. With 2, 1 and 1 keys in files 1 to 3, a new key
    // of file 2 goes to index 2 + 1 = 3, and file 3's key moves from 3 to 4.
    u16 at = static_cast<u16>(FirstKeyIndex(file) + def->keyCount);
    if (!InsertKeyRecord(at, count, slots)) return STRUCTMEMERROR;
    def = FileDefPtr(file);
    ++def->keyCount;
    // The mark only rises here: a further key for an earlier file must not make DictDefaultKeys
    // visit later files again.
    if (file > gLastKeyed) gLastKeyed = file;
    return STATUS_OK;
}

// Builds one segment that runs from the start of the record through the end of the N_LINE field,
// or of field 1 when there is none. With widths 4 and 6 before an N_LINE of 3, the offset is 10
// and the key covers 13 bytes.
StatusCode AddDefaultKey(u16 f) {
    u16 field = DictLineField(f);
    if (field == kNotFound) field = 1;
    FieldDef def = DictField(f, field);
    KeySegment segment{0, static_cast<u16>(def.offset + def.width)};
    return StoreKey(f, 1, &segment);
}

}  // namespace

u16 DictFileCount() {
    return RegisterInfo(REG_DICT_FILES, 0);
}

u16 DictLastKeyedFile() {
    return DictFileCount() == 0 ? 0 : gLastKeyed;
}

// The new file's texts are stored before its record, because the record in REG_DICT_FILES is what
// DictFileCount counts: a file whose texts fail to store never becomes visible. `n` is the 0-based
// slot, and the file number is n + 1.
StatusCode DictAddFile(u8 declared, StrValue name, StrValue folder) {
    u16 n = DictFileCount();
    if (n >= DICT_MAX_FILES) return FILEOUTBOUND;
    if (n == 0) gLastKeyed = 0;
    bool keepCase = WordTest(SV_AUXSTAT, 8);
    TempScope scope;
    // DictFileByName converts the name it looks for under the same setting; the two must stay
    // alike or stored names would not be found.
    StrValue stored = keepCase ? name : StrCase(name, false);
    StatusCode status = AreaSet(1, n, stored);
    if (status == STATUS_OK) status = AreaSet(2, n, folder);
    // Starts the relation text empty, which DictAddRelation takes as the sign to store its first
    // text without a separator.
    if (status == STATUS_OK) status = AreaSet(4, n, StrLit(""));
    if (status != STATUS_OK) return status;
    FileDef def{static_cast<u8>(n + 1), declared, 0, 0, 0};
    if (RegisterSet(REG_DICT_FILES, n, &def, sizeof def) == nullptr) return STRUCTMEMERROR;
    DatPrepareTable(static_cast<u16>(n + 1));
    return STATUS_OK;
}

// Fields always go to the last file added, which keeps each file's fields contiguous as
// FirstFieldIndex needs. The offset is the record length so far: widths 4 and 6 give offsets 0 and
// 4 and a record of 10 bytes.
StatusCode DictAddField(StrValue name, u16 width, char type) {
    u16 f = DictFileCount();
    FileDef* def = FileDefPtr(f);
    if (def == nullptr) return FILEOUTBOUND;
    // Added in 32 bits so that the sum cannot wrap: a record of 32760 accepts a width of 7 and
    // refuses 8.
    if (def->recordLength + static_cast<u32>(width) > kMaxRecordLength) return STRINGTOOLONG;
    u16 index = RegisterInfo(REG_DICT_FIELDS, 0);
    FieldDef field{static_cast<u8>(f),
                   static_cast<u16>(def->fieldCount + 1),
                   def->recordLength,
                   width,
                   type,
                   0};
    // The name takes the same index in group 3 as the record in the field register; DictFieldName
    // and DictFieldByName depend on that.
    StatusCode status = AreaSet(3, index, name);
    if (status != STATUS_OK) return status;
    if (RegisterSet(REG_DICT_FIELDS, index, &field, sizeof field) == nullptr) return STRUCTMEMERROR;
    def = FileDefPtr(f);
    ++def->fieldCount;
    def->recordLength = static_cast<u16>(def->recordLength + width);
    return STATUS_OK;
}

StatusCode DictAddKey(u16 file, u16 count, const KeySegment* segments) {
    if (file == 0 || file > DictFileCount()) return BADINPUTDATA;
    // Earlier files still without a key get their default first. If file 1 was the last keyed and
    // a key for file 4 arrives, files 2 and 3 receive default keys, and a key read later for file
    // 2 comes after its default one.
    StatusCode status = DictDefaultKeys(static_cast<u16>(file - 1));
    if (status != STATUS_OK) return status;
    return StoreKey(file, count, segments);
}

// Continues from gLastKeyed, so repeated calls add nothing twice, and after a failure the next
// call resumes at the file that failed. A number past the last file is cut to the file count.
StatusCode DictDefaultKeys(u16 n) {
    if (n > DictFileCount()) n = DictFileCount();
    while (gLastKeyed < n) {
        u16 next = static_cast<u16>(gLastKeyed + 1);
        StatusCode status = AddDefaultKey(next);
        if (status != STATUS_OK) return status;
        gLastKeyed = next;
    }
    return STATUS_OK;
}

StatusCode DictAddRelation(u16 file, StrValue text) {
    if (file == 0 || file > DictFileCount()) return BADFILENUMBER;
    TempScope scope;
    // Copied because the AreaSet below replaces the very slot this text comes from. Texts "a" and
    // then "b" end up as "a:b".
    StrValue old = StrCopy(AreaGet(4, file - 1));
    StrValue joined = old.length == 0 ? text : StrJoin(old, StrLit(":"), text);
    return AreaSet(4, file - 1, joined);
}

// Returns a copy, so changing it does not alter the dictionary. Real files have a number of at
// least 1, so callers test for number 0 to detect an invalid file.
FileDef DictFile(u16 f) {
    const FileDef* def = FileDefPtr(f);
    return def == nullptr ? FileDef{} : *def;
}

FieldDef DictField(u16 f, u16 k) {
    FileDef file = DictFile(f);
    if (file.number == 0 || k == 0 || k > file.fieldCount) return FieldDef{};
    const void* p = RegisterGet(REG_DICT_FIELDS, static_cast<u16>(FirstFieldIndex(f) + k - 1));
    FieldDef def{};
    if (p != nullptr) std::memcpy(&def, p, sizeof def);
    return def;
}

u16 DictFieldOffset(u16 f, u16 k) {
    return DictField(f, k).offset;
}
u16 DictFieldWidth(u16 f, u16 k) {
    return DictField(f, k).width;
}
char DictFieldType(u16 f, u16 k) {
    return DictField(f, k).type;
}

StrValue DictFieldName(u16 f, u16 k) {
    FileDef file = DictFile(f);
    if (file.number == 0 || k == 0 || k > file.fieldCount) return StrLit("");
    return AreaGet(3, static_cast<u16>(FirstFieldIndex(f) + k - 1));
}

// Names are compared byte for byte, with case significant, and the first of several equal names
// wins.
u16 DictFieldByName(u16 f, StrValue name) {
    FileDef file = DictFile(f);
    if (file.number == 0 || !name.defined()) return kNotFound;
    u16 first = FirstFieldIndex(f);
    for (u16 k = 0; k < file.fieldCount; ++k) {
        StrValue candidate = AreaGet(3, static_cast<u16>(first + k));
        if (candidate.length == name.length &&
            std::memcmp(candidate.text, name.text, name.length) == 0)
            return static_cast<u16>(k + 1);
    }
    return kNotFound;
}

u16 DictLineField(u16 f) {
    return DictFieldByName(f, StrLit("N_LINE"));
}

StatusCode DictCheckField(u16 f, u16 k) {
    u16 count = DictFile(f).fieldCount;
    // Field 0 is refused here although FieldDef uses it for the file itself; the whole file must
    // be given as DICT_WHOLE_FILE.
    bool valid = f >= 1 && f <= DictFileCount() && ((k >= 1 && k <= count) || k == DICT_WHOLE_FILE);
    if (valid) return STATUS_OK;
    TempScope scope;
    StatusMessage(DATAOUTBOUND, StrFormat(64, "(File:%u, Field:%u)", f, k), false);
    return DATAOUTBOUND;
}

// Unlike DictCheckField this sets no status message, so it can serve as a plain test, as in
// DictKeyFields.
StatusCode DictCheckKey(u16 f, u16 key) {
    if (f < 1 || f > DictFileCount() || key < 1 || key > DictFile(f).keyCount) return DATAOUTBOUND;
    return STATUS_OK;
}

// A count of 0 also comes back for a key stored without segments, so callers that must tell the
// two apart use DictCheckKey first.
KeyDef DictKey(u16 f, u16 key) {
    KeyDef result{};
    if (f < 1 || f > DictFileCount() || key < 1 || key > DictFile(f).keyCount) return result;
    u16 index = static_cast<u16>(FirstKeyIndex(f) + key - 1);
    const void* c = RegisterGet(REG_DICT_KEYS, index);
    const void* s = RegisterGet(REG_DICT_KEYS2, index);
    if (c == nullptr || s == nullptr) return result;
    std::memcpy(&result.count, c, sizeof result.count);
    std::memcpy(result.segments, s, sizeof result.segments);
    return result;
}

KeyFieldList DictKeyFields(u16 f, u16 key) {
    KeyFieldList list{};
    if (DictCheckKey(f, key) != STATUS_OK) return list;
    KeyDef def = DictKey(f, key);
    if (def.count > DICT_MAX_SEGMENTS) return list;
    // A valid key without segments is taken as covering field 1.
    if (def.count == 0) {
        list.count = 1;
        list.fields[0] = 1;
        return list;
    }
    u16 fieldCount = DictFile(f).fieldCount;
    for (u16 s = 0; s < def.count; ++s) {
        u16 found = 0;
        for (u16 k = 1; k <= fieldCount && found == 0; ++k) {
            FieldDef field = DictField(f, k);
            // Offsets rise with the field number, so the first field that ends beyond the
            // segment's start is the one holding it. With widths 4 and 6, position 4 skips field
            // 1, which ends at 4, and finds field 2. Only the start counts: a segment spanning
            // several fields lists just the first.
            if (static_cast<u32>(field.offset) + field.width > def.segments[s].position) found = k;
        }
        if (found == 0) return KeyFieldList{0, {0, 0, 0, 0, 0}, INTERNALERROR};
        list.fields[list.count++] = found;
    }
    return list;
}

u16 DictKeyLength(u16 f, u16 key, i16 n) {
    KeyDef def = DictKey(f, key);
    u16 count = def.count > DICT_MAX_SEGMENTS ? static_cast<u16>(DICT_MAX_SEGMENTS) : def.count;
    // Zero, negative or too large values of `n` leave all segments in the sum.
    if (n > 0 && n < count) count = static_cast<u16>(n);
    u32 sum = 0;
    for (u16 s = 0; s < count; ++s) sum += def.segments[s].length;
    return static_cast<u16>(sum > 0xffff ? 0xffff : sum);
}

u16 DictKeyCount(i16 f) {
    // Any other negative number becomes a large unsigned one, which is no file, and gives a count
    // of 0.
    u16 file = f == -1 ? static_cast<u16>(WordGet(SV_CURFIL)) : static_cast<u16>(f);
    return DictFile(file).keyCount;
}

StrValue DictFileFolder(u16 f) {
    if (f < 1 || f > DictFileCount()) return StrLit("");
    return AreaGet(2, f - 1);
}

StrValue DictRelations(u16 f) {
    if (f < 1 || f > DictFileCount()) return StrLit("");
    return AreaGet(4, f - 1);
}

void DictReset() {
    // Relies on the four register numbers being consecutive from REG_DICT_FILES to REG_DICT_KEYS2.
    for (u16 r = REG_DICT_FILES; r <= REG_DICT_KEYS2; ++r) RegisterFree(r);
    if (AreaReady()) {
        for (u16 g = 1; g <= 4; ++g) AreaTruncate(g, 0);
    }
    gLastKeyed = 0;
    DatReset();
}
