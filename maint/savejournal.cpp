// savejournal.cpp - the save journal: tables and records journalled before a save writes
// them, the commit, the roll back of a failed save and the recovery after a killed run.
//
// Why a save can always be undone:
// - When the outermost save begins, the index of every open table is written to its file,
//   so that for each table the data file and the index file on disk describe it completely.
// - Before the first write to a table, the journal keeps the data file's length and the whole
//   index file; before every record write, the record's old bytes (when it lay inside the
//   old length) and a check sum of its new bytes. An entry reaches the file before the write
//   it describes, so every change on disk is covered by an entry that is already there.
// - A save commits by writing the indexes of its tables and then a commit entry; only then is
//   the journal removed. A journal without a commit entry is rolled back: old record bytes
//   put back, data files cut to their old length, index files restored byte for byte.
// - Rolling back only rewrites bytes it has, and a file is replaced by writing a complete copy
//   beside it first, so a roll back that is itself interrupted is simply done again.
// Journal layout: "VMJ1", then entries of [kind u8][length u32][payload][check sum u32].
#include "maint/savejournal.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/files.h"
#include "core/registers.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "expr/variables.h"
#include "maint/maint_internal.h"

namespace {

constexpr char kMagic[] = "VMJ1";
constexpr u16 kMagicLength = 4;
constexpr char kBadJournalName[] = "MANTSAVE.BAD";
constexpr u16 kTemporaryTables = 2;  // _UPSTAT bit: tables live under temporary names
enum : u8 { ENTRY_TABLE = 'T', ENTRY_RECORD = 'R', ENTRY_COMMIT = 'C' };

// --- the journal's contents ---

struct JournalTable {
    u16 table = 0;  // the table in this run; 0 for a journal read back
    std::string dataName, indexName;
    u32 dataSize = 0;
    bool indexed = false;
    bool indexExisted = false;
    std::string indexBytes;
    TableEngineState state;  // for a roll back in this run
};

struct JournalRecord {
    u16 tableIndex = 0;
    u32 record = 0;
    u16 length = 0;
    bool hasBefore = false;
    std::string before;
    u32 afterSum = 0;
};

struct Journal {
    std::vector<JournalTable> tables;
    std::vector<JournalRecord> records;
    bool committed = false;
};

u32 CheckSum(const char* bytes, size_t length, u32 sum = 2166136261u) {
    for (size_t i = 0; i < length; ++i) {
        sum ^= static_cast<u8>(bytes[i]);
        sum *= 16777619u;
    }
    return sum;
}

void PutU8(std::string& out, u8 v) {
    out.push_back(static_cast<char>(v));
}
void PutU16(std::string& out, u16 v) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutU32(std::string& out, u32 v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutBytes(std::string& out, const std::string& bytes) {
    PutU32(out, static_cast<u32>(bytes.size()));
    out.append(bytes);
}

// Reads the encoded fields back; every read fails once the entry is used up.
struct Reader {
    const std::string& bytes;
    size_t at;
    size_t end;
    bool ok = true;

    bool Need(size_t n) {
        ok = ok && at + n <= end;
        return ok;
    }
    u32 Uint(int width) {
        if (!Need(static_cast<size_t>(width))) return 0;
        u32 v = 0;
        for (int i = 0; i < width; ++i)
            v |= static_cast<u32>(static_cast<u8>(bytes[at + i])) << (8 * i);
        at += static_cast<size_t>(width);
        return v;
    }
    std::string Bytes() {
        u32 n = Uint(4);
        if (!Need(n)) return {};
        std::string s = bytes.substr(at, n);
        at += n;
        return s;
    }
};

std::string EncodeTable(const JournalTable& t) {
    std::string p;
    PutBytes(p, t.dataName);
    PutBytes(p, t.indexName);
    PutU32(p, t.dataSize);
    PutU8(p, t.indexed ? 1 : 0);
    PutU8(p, t.indexExisted ? 1 : 0);
    PutBytes(p, t.indexBytes);
    return p;
}

std::string EncodeRecord(const JournalRecord& r) {
    std::string p;
    PutU16(p, r.tableIndex);
    PutU32(p, r.record);
    PutU16(p, r.length);
    PutU8(p, r.hasBefore ? 1 : 0);
    PutBytes(p, r.before);
    PutU32(p, r.afterSum);
    return p;
}

std::string Entry(u8 kind, const std::string& payload) {
    std::string e;
    PutU8(e, kind);
    PutU32(e, static_cast<u32>(payload.size()));
    e.append(payload);
    PutU32(e, CheckSum(e.data(), e.size()));
    return e;
}

// Decodes a journal file; entries after the first incomplete or damaged one are ignored
// (they describe writes that never happened).
bool Decode(const std::string& bytes, Journal* out) {
    if (bytes.compare(0, kMagicLength, kMagic, kMagicLength) != 0) return false;
    size_t at = kMagicLength;
    while (at + 9 <= bytes.size()) {
        Reader head{bytes, at + 1, bytes.size()};
        u32 length = head.Uint(4);
        size_t end = at + 5 + length;
        if (end + 4 > bytes.size()) break;
        Reader sum{bytes, end, bytes.size()};
        if (sum.Uint(4) != CheckSum(bytes.data() + at, end - at)) break;
        Reader r{bytes, at + 5, end};
        u8 kind = static_cast<u8>(bytes[at]);
        if (kind == ENTRY_TABLE) {
            JournalTable t;
            t.dataName = r.Bytes();
            t.indexName = r.Bytes();
            t.dataSize = r.Uint(4);
            t.indexed = r.Uint(1) != 0;
            t.indexExisted = r.Uint(1) != 0;
            t.indexBytes = r.Bytes();
            if (!r.ok) break;
            out->tables.push_back(std::move(t));
        } else if (kind == ENTRY_RECORD) {
            JournalRecord rec;
            rec.tableIndex = static_cast<u16>(r.Uint(2));
            rec.record = r.Uint(4);
            rec.length = static_cast<u16>(r.Uint(2));
            rec.hasBefore = r.Uint(1) != 0;
            rec.before = r.Bytes();
            rec.afterSum = r.Uint(4);
            if (!r.ok || rec.tableIndex >= out->tables.size()) break;
            out->records.push_back(std::move(rec));
        } else if (kind == ENTRY_COMMIT) {
            out->committed = true;
        } else {
            break;
        }
        at = end + 4;
    }
    return true;
}

StrValue View(const std::string& s) {
    return StrMake(s.data(), static_cast<u32>(s.size()));
}

// --- putting the files back ---

// True when every journalled record on disk holds either its old bytes or bytes that the
// save wrote: otherwise something else changed the files since (a reorganisation, another
// program) and putting old bytes back would damage them. The record of the last entry may
// hold anything: its write was the one under way when the save stopped (a disk that filled
// up may have taken part of it).
bool FilesMatch(const Journal& j) {
    std::set<std::pair<u16, u32>> seen;
    if (!j.records.empty()) seen.insert({j.records.back().tableIndex, j.records.back().record});
    for (const JournalRecord& r : j.records) {
        const JournalTable& t = j.tables[r.tableIndex];
        if (!seen.insert({r.tableIndex, r.record}).second) continue;
        TempScope scope;
        u32 pos = r.record * static_cast<u32>(r.length);
        if (pos + r.length > FileSizeOf(View(t.dataName))) continue;
        StrValue now = FileLoad(View(t.dataName), pos, r.length);
        if (!now.defined()) return false;
        if (r.hasBefore && now.length == r.before.size() &&
            r.before.compare(0, r.before.size(), now.text, now.length) == 0)
            continue;
        u32 sum = CheckSum(now.text, now.length);
        bool written = false;
        for (const JournalRecord& w : j.records)
            written = written ||
                      (w.tableIndex == r.tableIndex && w.record == r.record && w.afterSum == sum);
        if (!written) return false;
    }
    return true;
}

StatusCode RestoreFiles(const Journal& j) {
    for (const JournalTable& t : j.tables) FileReplaceFinish(View(t.dataName));
    if (!FilesMatch(j)) return INTERNALERROR;
    StatusCode status = 0;
    for (size_t i = j.records.size(); i-- > 0 && status == 0;) {
        const JournalRecord& r = j.records[i];
        if (!r.hasBefore) continue;
        status = FilePatch(View(j.tables[r.tableIndex].dataName), r.record * r.length, r.before);
    }
    for (const JournalTable& t : j.tables) {
        if (status != 0) break;
        status = FileCut(View(t.dataName), t.dataSize);
        if (status != 0 || !t.indexed) continue;
        if (t.indexExisted) {
            status = FileReplace(View(t.indexName), t.indexBytes);
        } else if (FileExists(View(t.indexName)) && FileDelete(View(t.indexName)) != 0) {
            status = DISKWRITERROR;
        }
    }
    return status;
}

// --- the save in progress ---

struct Save {
    u16 depth = 0;
    bool journalled = false;  // false for temporary tables
    bool rollingBack = false;
    StatusCode failure = 0;  // the first journal write that failed
    FileSlot slot = kNotFound;
    u32 size = 0;  // bytes in the journal file
    Journal journal;
    std::set<std::pair<u16, u32>> recordsSeen;
};
Save gSave;

void SaveForget() {
    if (gSave.slot != kNotFound && FileSlotOpen(gSave.slot)) FileClose(gSave.slot);
    gSave = Save{};
}
const bool kSaveReset = ResetEnrol("save journal", ResetLayer::Maint, &SaveForget);

StrValue JournalName() {
    return StrLit(kSaveJournalName);
}

StatusCode Append(u8 kind, const std::string& payload) {
    if (gSave.failure != 0) return gSave.failure;
    std::string e = Entry(kind, payload);
    for (size_t done = 0; done < e.size();) {
        u16 piece = static_cast<u16>(std::min<size_t>(0x8000, e.size() - done));
        if (FileWriteAt(gSave.slot, gSave.size, e.data() + done, piece) != piece) {
            gSave.failure = DISKWRITERROR;
            return gSave.failure;
        }
        done += piece;
        gSave.size += piece;
    }
    return 0;
}

// The journal index of a table, enrolling it on first use.
StatusCode Enrol(u16 table, u16* index) {
    for (u16 i = 0; i < gSave.journal.tables.size(); ++i) {
        if (gSave.journal.tables[i].table == table) {
            *index = i;
            return 0;
        }
    }
    TempScope scope;
    JournalTable t;
    t.table = table;
    t.dataName = std::string(DictFileName(table, DICT_NAME_DATA).text,
                             DictFileName(table, DICT_NAME_DATA).length);
    StrValue indexName = DictFileName(table, DICT_NAME_INDEX);
    t.indexName.assign(indexName.text, indexName.length);
    t.dataSize = FileSizeOf(View(t.dataName));
    t.indexed = !(DatOpenFlags(table) & DAT_NOINDEX);
    if (t.indexed) t.indexExisted = FileBytes(View(t.indexName), &t.indexBytes);
    t.state = TableStateCapture(table);
    StatusCode status = Append(ENTRY_TABLE, EncodeTable(t));
    if (status != 0) return status;
    *index = static_cast<u16>(gSave.journal.tables.size());
    gSave.journal.tables.push_back(std::move(t));
    return 0;
}

// The data engine asks before every record write.
StatusCode OnRecordWrite(u16 table, u32 record, StrValue image) {
    if (gSave.depth == 0 || !gSave.journalled || gSave.rollingBack) return 0;
    u16 index = 0;
    StatusCode status = Enrol(table, &index);
    if (status != 0) return status;
    JournalRecord r;
    r.tableIndex = index;
    r.record = record;
    r.length = image.length;
    r.afterSum = CheckSum(image.text, image.length);
    const JournalTable& t = gSave.journal.tables[index];
    u32 pos = record * static_cast<u32>(image.length);
    if (gSave.recordsSeen.insert({index, record}).second && pos + image.length <= t.dataSize) {
        TempScope scope;
        StrValue old = FileLoad(View(t.dataName), pos, image.length);
        if (!old.defined() || old.length != image.length) return DISKREADERROR;
        r.hasBefore = true;
        r.before.assign(old.text, old.length);
    }
    status = Append(ENTRY_RECORD, EncodeRecord(r));
    if (status != 0) return status;
    gSave.journal.records.push_back(std::move(r));
    return 0;
}

void CloseJournal() {
    if (gSave.slot != kNotFound) FileClose(gSave.slot);
    gSave.slot = kNotFound;
}

// Puts the files of a journal back, closing the tables of this run that use them first and
// reopening them afterwards in the state given (or the state they had).
StatusCode RollBack(Journal& j) {
    gSave.rollingBack = true;
    std::vector<std::pair<u16, TableEngineState>> reopen;
    for (JournalTable& t : j.tables) {
        u16 table = t.table != 0 ? t.table : TableOfDataFile(View(t.dataName));
        if (table == 0 || !DatIsOpen(table)) continue;
        reopen.emplace_back(table, t.table != 0 ? t.state : TableStateCapture(table));
        DatClose(table);  // its index in memory no longer matters
    }
    StatusCode status = RestoreFiles(j);
    for (auto& [table, state] : reopen) TableStateRestore(table, state);
    gSave.rollingBack = false;
    return status;
}

StatusCode FlushOpenTables() {
    for (u16 t = 1; t <= DictFileCount(); ++t) {  // beyond it a number means the current table
        if (!DatIsOpen(t) || (DatOpenFlags(t) & DAT_READONLY)) continue;
        StatusCode status = DatRefresh(t, 0);
        if (status != 0) return status;
    }
    return 0;
}

StatusCode OpenJournal() {
    u16 slot = FileOpen(JournalName(), FILE_WRITE | FILE_QUIET);
    if (slot >= FILE_SLOTS) return DISKWRITERROR;
    gSave.slot = slot;
    if (FileWriteAt(slot, 0, kMagic, kMagicLength) != kMagicLength) return DISKWRITERROR;
    gSave.size = kMagicLength;
    return 0;
}

StatusCode Commit() {
    for (const JournalTable& t : gSave.journal.tables) {
        if (!DatIsOpen(t.table)) continue;
        StatusCode status = DatRefresh(t.table, 0);
        if (status != 0) return status;
    }
    StatusCode status = Append(ENTRY_COMMIT, std::string());
    if (status != 0) return status;
    CloseJournal();
    FileDelete(JournalName());  // once committed, a journal left behind is only removed
    return 0;
}

}  // namespace

StatusCode SaveBegin(u16 table) {
    u16 t = table == 0 ? DatCurrent() : table;
    if (gSave.depth > 0) {
        ++gSave.depth;
        u16 index = 0;
        if (!gSave.journalled || t == 0) return 0;
        StatusCode status = Enrol(t, &index);
        if (status != 0) --gSave.depth;
        return status;
    }
    StatusCode status = SaveRecover();
    if (status != 0) return status;
    gSave = Save{};
    gSave.journalled = !WordTest(SV_UPSTAT, kTemporaryTables);
    if (gSave.journalled) {
        status = FlushOpenTables();
        if (status == 0) status = OpenJournal();
    }
    gSave.depth = 1;
    u16 index = 0;
    if (status == 0 && gSave.journalled && t != 0) status = Enrol(t, &index);
    if (status != 0) {
        CloseJournal();
        FileDelete(JournalName());
        gSave = Save{};
    }
    return status;
}

StatusCode SaveEnd(StatusCode status) {
    if (gSave.depth == 0) return status;
    if (--gSave.depth > 0) return status;
    if (!gSave.journalled) {
        gSave = Save{};
        return status;
    }
    StatusCode result = status;
    if (status == 0) result = Commit();
    if (result != 0) {
        CloseJournal();
        if (gSave.journal.records.empty()) {
            // Nothing was written: the tables only go back to where they were.
            for (const JournalTable& t : gSave.journal.tables)
                if (DatIsOpen(t.table)) TableStateReturn(t.table, t.state);
            FileDelete(JournalName());
        } else if (RollBack(gSave.journal) == 0) {
            FileDelete(JournalName());
        }  // a roll back that cannot finish keeps the journal: the next save or start ends it
    }
    CloseJournal();
    gSave = Save{};
    return result;
}

bool SaveActive() {
    return gSave.depth > 0;
}

StatusCode SaveRecover() {
    TempScope scope;
    if (gSave.depth > 0 || !FileExists(JournalName())) return 0;
    std::string bytes;
    Journal j;
    if (!FileBytes(JournalName(), &bytes) || !Decode(bytes, &j)) {
        // Too short to hold its own header: nothing was written under it.
        if (bytes.size() < kMagicLength) FileDelete(JournalName());
        return bytes.size() < kMagicLength ? StatusCode{0} : StatusCode{DISKREADERROR};
    }
    if (j.committed) {
        FileDelete(JournalName());
        return 0;
    }
    StatusCode status = RollBack(j);
    if (status == INTERNALERROR) {
        FileDelete(StrLit(kBadJournalName));
        FileRename(JournalName(), StrLit(kBadJournalName));
        StatusMessage(INTERNALERROR,
                      StrLit("The files changed since the interrupted save; the journal is kept "
                             "as MANTSAVE.BAD and nothing was rolled back"),
                      false);
        return status;
    }
    if (status == 0) FileDelete(JournalName());
    return status;
}

void SaveJournalRegister() {
    RecordWriteHook.set(&OnRecordWrite);
}
