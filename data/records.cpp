// records.cpp - the record copies of each table (area group 6), reading and writing records
// of the data file, key texts, and field values with their compatibility forms.
#include <cstring>
#include <vector>

#include "core/files.h"
#include "core/registers.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dattable.h"
#include "expr/variables.h"
#include "formats/types.h"

namespace {

// Moves records between the data file and a buffer per table that holds two images end to end: the
// working copy, then the copy as read. Field access uses the working copy unless the read copy is
// asked for. Writing a field formats and pads the value; reading turns compact dates and disguised
// numbers back into plain text. Lengths and offsets come from the dictionary, and the table number
// is resolved before the buffer is looked up.
constexpr u16 kDisguiseMask = 0x55;  // disguised numbers: "D" + (value xor mask)

u16 RecordLength(u16 table) {
    return DictFile(table).recordLength;
}

// Raises the same BADFILENUMBER for each cause; the precise status reaches the caller only as the
// return value.
StatusCode BadField(StatusCode status) {
    RaiseStatus(1, EC_BUFFERFLD, BADFILENUMBER);
    return status;
}

// Compact six-character dates: "A51231" reads as "20051231", "991231" as "19991231".
StrValue CompactDateRead(StrValue stored) {
    TempScope scope;
    char out[8];
    const char* prefix = stored.length > 0 && stored.at(0) > '@'     ? "20"
                         : stored.length == 0 || stored.at(0) <= ' ' ? "  "
                                                                     : "19";
    std::memcpy(out, prefix, 2);
    u16 n = stored.length > 6 ? 6 : stored.length;
    std::memcpy(out + 2, stored.text, n);
    // Letters stand for decades from 2000 on: 'A' (65) less 17 is '0' (48), 'B' is '1'.
    if (n > 0 && stored.at(0) > '@') out[2] = static_cast<char>(out[2] - 17);
    // Blanks inside a date are zeros that the writing side removed; a date that starts blank is
    // left blank.
    if (out[0] != ' ') {
        for (u16 i = 0; i < n + 2; ++i)
            if (out[i] == ' ') out[i] = '0';
    }
    return scope.Return(StrCopy(StrMake(out, n + 2u)));
}

// The writing side: the decade digit raised to a letter, zero month and day tens blanked.
void CompactDateWrite(char* text, u16 length) {
    if (length < 1 || text[0] < '0' || text[0] > '9') return;  // an empty date stays blank
    // "050109" is stored as "A5 1 9", which CompactDateRead turns back into "20050109".
    text[0] = static_cast<char>(text[0] + 17);
    if (length > 2 && text[2] == '0') text[2] = ' ';
    if (length > 4 && text[4] == '0') text[4] = ' ';
}

// Reading and writing both ask this, so the two conversions apply to the same fields under the
// same setting.
bool IsCompactDate(const FieldDef& def) {
    return def.type == 'F' && def.width == 6 && WordTest(SV_COMPAT, 4);
}

StrValue DisguisedNumber(StrValue stored) {
    TempScope scope;
    i32 n = 0;
    bool negative = false;
    u16 i = 1;
    if (i < stored.length && stored.at(i) == '-') {
        negative = true;
        ++i;
    }
    for (; i < stored.length && stored.at(i) >= '0' && stored.at(i) <= '9'; ++i)
        n = (n * 10 + (stored.at(i) - '0')) & 0xffff;
    i16 value = static_cast<i16>(static_cast<u16>(negative ? -n : n) ^ kDisguiseMask);
    return scope.Return(StrFormat(8, "%d", static_cast<int>(value)));
}

}  // namespace

StrValue RecordCopy(u16 table, u16 copy) {
    u16 t = ResolveTable(table);
    char* buffer = CopyBuffer(t);
    if (buffer == nullptr) return StrUndefined(FILENOTINIT);
    u16 length = RecordLength(t);
    // The read copy lies one record length into the buffer. A value other than COPY_READ and
    // COPY_BOTH selects the working copy.
    if (copy == COPY_READ) return StrMake(buffer + length, length);
    if (copy == COPY_BOTH) return StrMake(buffer, 2u * length);
    return StrMake(buffer, length);
}

StrValue RecordClear(u16 table, u16 mode) {
    u16 t = ResolveTable(table);
    char* buffer = CopyBuffer(t);
    if (buffer == nullptr) return StrUndefined(FILENOTINIT);
    u16 length = RecordLength(t);
    std::memset(buffer, ' ', 2u * length);
    // Marks the working copy only; the read copy stays blank.
    if (mode == 2) buffer[0] = kDeletedMark;
    return StrMake(buffer, 2u * length);
}

bool RecordChanged(u16 table) {
    u16 t = ResolveTable(table);
    char* buffer = CopyBuffer(t);
    if (buffer == nullptr) return false;
    u16 length = RecordLength(t);
    return std::memcmp(buffer, buffer + length, length) != 0;
}

// Direction 1 makes the working copy the new reference for RecordChanged; direction 2 discards the
// changes made to it. Other values copy nothing and still answer STATUS_OK.
StatusCode RecordSync(u16 table, u16 direction) {
    u16 t = ResolveTable(table);
    char* buffer = CopyBuffer(t);
    if (buffer == nullptr) return FILENOTINIT;
    u16 length = RecordLength(t);
    if (direction == 1) std::memcpy(buffer + length, buffer, length);
    if (direction == 2) std::memcpy(buffer, buffer + length, length);
    return STATUS_OK;
}

StatusCode RecordPut(u16 table, u16 copy, StrValue text) {
    u16 t = ResolveTable(table);
    if (!text.defined()) return StrStatus(text);
    char* buffer = CopyBuffer(t);
    if (buffer == nullptr) return FILENOTINIT;
    u16 length = RecordLength(t);
    u32 room = copy == COPY_BOTH ? 2u * length : length;
    char* target = copy == COPY_READ ? buffer + length : buffer;
    // Longer text is cut to the room; after shorter text the remaining bytes keep what they held.
    size_t n = text.length < room ? text.length : room;
    // The text may be a copy itself (memmove); an empty one has no bytes to copy.
    if (n > 0) std::memmove(target, text.text, n);
    return STATUS_OK;
}

StatusCode RecordRead(u16 table, u32 record, u16 copy) {
    u16 t = ResolveTable(table);
    if (t == 0) return TableNumberFailure(table);
    TableState& state = TableAt(t);
    // Read aside first: a failed read leaves the copies as they were.
    static std::vector<char> image;
    // The buffer is kept between calls, so it is fitted to this table's record length each time.
    image.resize(state.recordLength);
    StatusCode status =
        TableOpen(state) ? ReadRecordBytes(state, record, image.data()) : FILENOTINIT;
    if (status == DISKREADERROR) RaiseStatus(1, EC_DATAFILE, DISKREADERROR);
    if (status != STATUS_OK) return status;
    char* buffer = CopyBuffer(t);
    // The copies are laid out by the dictionary's length while the image has the open file's
    // length; if they differed, the copying below would hit the wrong bytes.
    if (buffer == nullptr || state.recordLength != RecordLength(t)) return FILENOTINIT;
    u16 length = state.recordLength;
    std::memcpy(copy == COPY_READ ? buffer + length : buffer, image.data(), length);
    if (copy == COPY_BOTH) std::memcpy(buffer + length, buffer, length);
    RememberRecord(state, record, image.data());
    return STATUS_OK;
}

StatusCode RecordWrite(u16 table, u32 record) {
    u16 t = ResolveTable(table);
    if (t == 0) return TableNumberFailure(table);
    TableState& state = TableAt(t);
    const char* buffer = CopyBuffer(t);
    if (!TableOpen(state) || buffer == nullptr) return FILENOTINIT;
    std::vector<char> image(buffer, buffer + state.recordLength);
    if (RecordWriteHook) {
        // The hook sees the same bytes that would be written, and any status other than STATUS_OK
        // stops the write and is returned as it is.
        StatusCode refused = RecordWriteHook(t, record, StrValue{image.data(), state.recordLength});
        if (refused != STATUS_OK) return refused;
    }
    // Neither copy is changed by the write, so RecordChanged answers as before until the copies
    // are brought together.
    StatusCode status = WriteRecordBytes(state, record, image.data());
    if (status != STATUS_OK) RaiseStatus(1, EC_DATAFILE, DISKWRITERROR);
    return status;
}

StrValue KeyText(u16 table, u16 key, StrValue record) {
    u16 t = ResolveTable(table);
    KeyDef def = DictKey(t, key);
    if (def.count == 0 || !record.defined()) return StrLit("");
    TempScope scope;
    std::vector<char> out;
    u16 count = def.count > DICT_MAX_SEGMENTS ? static_cast<u16>(DICT_MAX_SEGMENTS) : def.count;
    for (u16 s = 0; s < count; ++s) {
        for (u16 i = 0; i < def.segments[s].length; ++i) {
            u32 at = static_cast<u32>(def.segments[s].position) + i;
            // Bytes past the end of a short record count as blanks, so the key text has its full
            // length whatever the record's. A segment at 10 of length 2 on an 11-byte record takes
            // one byte and one blank.
            out.push_back(at < record.length ? record.text[at] : ' ');
        }
    }
    return scope.Return(StrCopy(StrMake(out.data(), static_cast<u32>(out.size()))));
}

StatusCode KeyFill(u16 table, u16 key, StrValue text) {
    u16 t = ResolveTable(table);
    KeyFieldList fields = DictKeyFields(t, key);
    if (fields.status != STATUS_OK) return fields.status;
    if (!text.defined()) return StrStatus(text);
    // Copied first, because FieldPut changes the working copy and the text may lie in it.
    std::vector<char> bytes(text.text, text.text + text.length);
    u32 used = 0;
    for (u16 i = 0; i < fields.count && used < bytes.size(); ++i) {
        u16 width = DictFieldWidth(t, fields.fields[i]);
        // Each field takes its width and the last one what is left: 7 bytes over widths 4 and 6 go
        // as 4 and 3. Fields not reached keep their values, and a failure leaves the earlier ones
        // filled.
        u32 n = bytes.size() - used < width ? static_cast<u32>(bytes.size()) - used : width;
        StatusCode status = FieldPut(t, fields.fields[i], StrMake(bytes.data() + used, n));
        if (status != STATUS_OK) return status;
        used += n;
    }
    return STATUS_OK;
}

StrValue FieldGet(u16 table, u16 field, u16 copy) {
    u16 t = ResolveTable(table);
    // When the number does not resolve, the check is given the caller's own number instead of 0.
    if (DictCheckField(t == 0 ? table : t, field) != STATUS_OK) {
        BadField(DATAOUTBOUND);
        return StrUndefined(DATAOUTBOUND);
    }
    StrValue record = RecordCopy(t, copy == COPY_READ ? COPY_READ : COPY_WORK);
    if (!record.defined() || field == DICT_WHOLE_FILE) return record;
    FieldDef def = DictField(t, field);
    // The bytes as stored; FieldReadFrom is the one that converts dates and disguised numbers.
    return StrMake(record.text + def.offset, def.width);
}

StrValue FieldRead(u16 table, u16 field) {
    return FieldReadFrom(table, field, COPY_WORK);
}

StrValue FieldReadFrom(u16 table, u16 field, u16 copy) {
    StrValue stored = FieldGet(table, field, copy);
    if (!stored.defined() || field == DICT_WHOLE_FILE) return stored;
    FieldDef def = DictField(ResolveTable(table), field);
    TempScope scope;
    if (IsCompactDate(def)) return scope.Return(CompactDateRead(stored));
    // Only a number field is tested for the leading 'D'; in other types it is ordinary text.
    if (def.type == 'N' && stored.length > 0 && stored.at(0) == 'D')
        return scope.Return(DisguisedNumber(stored));
    return scope.Return(StrCopy(stored));
}

StatusCode FieldPut(u16 table, u16 field, StrValue value) {
    u16 t = ResolveTable(table);
    if (DictCheckField(t == 0 ? table : t, field) != STATUS_OK) return BadField(DATAOUTBOUND);
    if (field == DICT_WHOLE_FILE) return RecordPut(t, COPY_WORK, value);
    FieldDef def = DictField(t, field);
    TempScope scope;
    // Formatted before the buffer is touched, so a value that does not suit the type leaves the
    // record unchanged.
    StrValue stored = FormatForType(def.type, value, def.width);
    if (!stored.defined()) return BadField(BADFILENUMBER);
    char* buffer = CopyBuffer(t);
    if (buffer == nullptr) return BadField(FILENOTINIT);
    if (def.width == 0) return STATUS_OK;  // a field without bytes takes nothing
    // Starts as blanks so that a short value also clears the old tail: "AB" put over "WXYZ" leaves
    // "AB" and two blanks. A longer value is cut to the width.
    std::vector<char> bytes(def.width, ' ');
    u16 n = stored.length < def.width ? stored.length : def.width;
    if (n > 0) std::memcpy(bytes.data(), stored.text, n);
    if (IsCompactDate(def)) CompactDateWrite(bytes.data(), def.width);
    // Only the working copy changes, which is how RecordChanged comes to notice the edit.
    std::memcpy(buffer + def.offset, bytes.data(), def.width);
    return STATUS_OK;
}
