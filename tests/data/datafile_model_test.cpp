// datafile_model_test.cpp - random operation sequences run both on the engine and on a plain
// model of the data-file algorithms (flat arrays, one record read per comparison); results,
// positions, record copies, the data file and the index file after closes must agree.
#include <algorithm>
#include <random>

#include "data_fixture.h"

namespace {

// Checks the engine's table calls against a small in-memory imitation, step by step. RunSequence
// draws an operation, gives it to the engine and to Model with the same arguments, and then
// compares their state; a difference stops the sequence at the step that caused it. Model keeps
// whole records in one array and, for each key, a sorted list of record numbers, so a key is read
// through the list into the data. Searches, moves and changes share the current key, the position
// in that key's list and the two record copies, which makes the result of one step depend on the
// steps before it.
constexpr size_t kLength = 10;  // ID (2), CITY (3), NAME (5)
const std::string kBlank(kLength, ' ');

// The table as the algorithms describe it: key 1 = ID, key 2 = CITY + ID.
struct Model {
    std::vector<std::string> data;  // the data file, record by record
    // Numbers of deleted records, reused last in, first out. Deleted records stay in data, so
    // data.size() equals Count() plus the size of this list.
    std::vector<int32_t> freeList;
    // Record numbers in key order, lists[0] for key 1 and lists[1] for key 2. A live record is in
    // both lists exactly once.
    std::vector<int32_t> lists[2];
    std::string indexFile;  // bytes on disk: rewritten from 0, never truncated
    bool changed = false;
    int key = 1;
    // Index into the current key's list, not a record number. It equals Count() after a search
    // that ran past the last entry.
    size_t pos = 0;
    int last = 2;
    std::string work = kBlank, read = kBlank;

    // For "AAOSLabcde" key 1 is "AA" and key 2 is "OSLAA".
    static std::string KeyOf(const std::string& r, int k) {
        return k == 1 ? r.substr(0, 2) : r.substr(2, 3) + r.substr(0, 2);
    }
    size_t Count() const { return lists[0].size(); }
    std::string Prefix(int k, size_t at, size_t n) const {
        return KeyOf(data[lists[k - 1][at]], k).substr(0, n);
    }

    // Binary search stopping at the first equal comparison; the position and the last
    // comparison (-1 smaller, 0 equal, 1 greater; 1 when nothing was compared).
    std::pair<size_t, int> Search(int k, const std::string& text) const {
        size_t low = 0, high = lists[k - 1].size(), mid = 0;
        int cmp = 1;
        bool compared = false;
        while ((!compared || cmp != 0) && low < high) {
            mid = low + (high - low) / 2;
            // Only as many bytes as the text has are compared, so a short text equals any key that
            // starts with it.
            int c = text.compare(Prefix(k, mid, text.size()));
            cmp = c < 0 ? -1 : c > 0 ? 1 : 0;
            compared = true;
            if (cmp > 0)
                low = mid + 1;
            else
                high = mid;
        }
        if (!compared) return {low, 1};
        // After a last comparison of "smaller", mid equals low, so both unequal cases give the
        // place where the text belongs. With AA, BA, CA and the text BB, mid 1 moves low to 2, mid
        // 2 moves high to 2, and the answer is 2.
        return {cmp > 0 ? low : mid, cmp};
    }
    // Both copies become equal here, which is how Rewrite later recognises a record nobody edited.
    void ReadAt(size_t at) { work = read = data[lists[key - 1][at]]; }

    int Find(int k, std::string text, int flags) {
        if (k != -1) key = k == 0 ? 1 : k;
        if (text.empty()) text = " ";
        size_t keyLength = key == 1 ? 2 : 5;
        if (text.size() > keyLength) text.resize(keyLength);
        auto [at, cmp] = Search(key, text);
        int result;
        // The search may stop at any of several equal entries, so the position walks back to the
        // first one.
        if (cmp == 0) {
            while (at > 0 && Prefix(key, at - 1, text.size()) == text) --at;
            result = 0;
        } else {
            // The last comparison alone does not decide: in AA, CA the text BB ends with "greater"
            // at position 1, yet CA follows it, so the result is 1. Only a position equal to
            // Count() gives 2.
            result = cmp < 0 || at < Count() ? 1 : 2;
        }
        pos = at;
        // Bit 2 reads the next greater entry after a miss, and bit 1 fills the key fields instead.
        // Past the end there is nothing to read, so bit 1 applies even when both are set. With
        // neither bit a miss leaves the copies as they were.
        if (result == 0 || (result == 1 && (flags & 2))) {
            ReadAt(pos);
        } else if (flags & 1) {  // the key's fields receive the text, field by field
            work = read = kBlank;
            if (key == 1) {
                work.replace(0, text.size(), text);
            } else {
                // Key 2 text is split by field: "OSLA" puts "OSL" at offset 2 and "A" at offset 0.
                std::string city = text.substr(0, std::min<size_t>(3, text.size()));
                work.replace(2, city.size(), city);
                if (text.size() > 3) work.replace(0, text.size() - 3, text.substr(3));
            }
        }
        last = result;
        return result;
    }

    int Move(int code) {
        // Blanks the copies but keeps the position, and works on an empty table too.
        if (code & 1) {
            work = read = kBlank;
            return last = 3;
        }
        if (Count() == 0) return last = 2;
        // Signed, so that a step back from position 0 gives -1 and is seen below.
        long p = static_cast<long>(pos);
        switch (code & ~3) {
            case 36:
                p = 0;
                break;
            case 32:
                p = static_cast<long>(Count()) - 1;
                break;
            case 20:
                p -= 1;
                break;
            default:
                p += 1;
                break;
        }
        // A step outside the list is clamped to its nearest end. With 3 entries, next from
        // position 2 stays at 2 with result 2 and blank copies, so a following previous goes to 1.
        // Bit 2 reads the record only at the front, not at the end.
        int result = 0;
        if (p < 0) {
            p = 0;
            result = 1;
        } else if (p >= static_cast<long>(Count())) {
            p = static_cast<long>(Count()) - 1;
            result = 2;
        }
        pos = static_cast<size_t>(p);
        if (result == 0 || (result == 1 && (code & 2)))
            ReadAt(pos);
        else
            work = read = kBlank;
        return last = result;
    }

    // After the last entry with an equal key, or at the first greater one.
    size_t InsertPosition(int k, const std::string& text) const {
        auto [at, cmp] = Search(k, text);
        // Stepping past equal keys keeps them in the order in which they were added.
        if (cmp == 0)
            while (at < lists[k - 1].size() && Prefix(k, at, text.size()) == text) ++at;
        return at;
    }
    void Write(int32_t r, const std::string& bytes) {
        if (static_cast<size_t>(r) == data.size())
            data.push_back(bytes);
        else
            data[r] = bytes;
    }

    int Insert() {
        // With no free number every record is live, so the count is also the next number at the
        // end of the data.
        int32_t r = static_cast<int32_t>(Count());
        if (!freeList.empty()) {
            r = freeList.back();
            freeList.pop_back();
        }
        Write(r, work);  // written first, so the searches below may read it
        std::vector<size_t> where(2);
        for (int k = 1; k <= 2; ++k) where[k - 1] = InsertPosition(k, KeyOf(work, k));
        for (int k = 1; k <= 2; ++k) lists[k - 1].insert(lists[k - 1].begin() + where[k - 1], r);
        changed = true;
        pos = where[key - 1];  // the new record is the current one
        last = 0;
        std::string text = KeyOf(work, key);
        size_t first = pos;
        while (first > 0 && Prefix(key, first - 1, text.size()) == text) --first;
        // 6 reports that an earlier entry has the same current key. The record is inserted all the
        // same, and last stays 0.
        return lists[key - 1][first] != r ? 6 : 0;
    }

    // The number must be in the list, because erasing at end() is undefined.
    void Remove(int k, int32_t r) {
        auto& list = lists[k - 1];
        list.erase(std::find(list.begin(), list.end(), r));
    }

    // Neither pos nor read is updated, so after a change of the current key pos may stand on a
    // different record.
    int Rewrite() {
        if (work == read) return 0;
        if (pos >= Count()) return DISKWRITERROR;
        int32_t r = lists[key - 1][pos];
        Write(r, work);
        for (int k = 1; k <= 2; ++k) {
            if (KeyOf(read, k) == KeyOf(work, k)) continue;
            // Taken out before the search, since the record already has its new bytes and would
            // break the order at its old place.
            Remove(k, r);
            lists[k - 1].insert(lists[k - 1].begin() + InsertPosition(k, KeyOf(work, k)), r);
            changed = true;
        }
        return 0;
    }

    int Delete(int flags) {
        if (pos >= Count()) return DISKWRITERROR;
        int32_t r = lists[key - 1][pos];
        // Taken from read, because work may have been edited and loses its first byte below.
        std::string saved = KeyOf(read, key);
        for (int k = 2; k >= 1; --k) Remove(k, r);
        freeList.push_back(r);
        changed = true;
        work[0] = 27;
        Write(r, work);
        // The search sets last, while the deletion itself still returns 0. Without bit 2 pos is
        // kept and so stands on the entry that followed, or on Count().
        if (flags & 2) Find(-1, saved, flags);
        return 0;
    }

    void Save() {
        if (!changed) return;
        // Order in the file: free count, live count, free numbers, key 1 list, key 2 list.
        std::vector<int32_t> ints = {static_cast<int32_t>(freeList.size()),
                                     static_cast<int32_t>(Count())};
        ints.insert(ints.end(), freeList.begin(), freeList.end());
        for (auto& list : lists) ints.insert(ints.end(), list.begin(), list.end());
        std::string bytes;
        for (int32_t i : ints)
            for (int b = 0; b < 4; ++b)
                bytes.push_back(static_cast<char>((static_cast<uint32_t>(i) >> (8 * b)) & 0xff));
        // Grows but never shrinks. Ten live records take 22 integers, 88 bytes; after one deletion
        // 21 are written, 84 bytes, and the last 4 old bytes remain.
        if (indexFile.size() < bytes.size()) indexFile.resize(bytes.size());
        indexFile.replace(0, bytes.size(), bytes);
        changed = false;
    }
    void Reopen() {
        Save();
        key = 1;
        pos = 0;
        last = 2;
        work = read = kBlank;
        Move(36);
    }
};

class DatafileModelTest : public DataTest {
  protected:
    void RunSequence(unsigned seed);
    static void DefineTable() {
        ASSERT_EQ(DictAddFile(1, V("people"), V("")), 0);
        ASSERT_EQ(DictAddField(V("ID"), 2, 'A'), 0);
        ASSERT_EQ(DictAddField(V("CITY"), 3, 'A'), 0);
        ASSERT_EQ(DictAddField(V("NAME"), 5, 'A'), 0);
        KeySegment id{0, 2};
        // Each segment is offset and length, so CITY comes before ID.
        KeySegment city[2] = {{2, 3}, {0, 2}};
        ASSERT_EQ(DictAddKey(1, 1, &id), 0);
        ASSERT_EQ(DictAddKey(1, 2, city), 0);
    }
};

// Eight IDs and three cities give just 24 different values of key 2, so duplicates are common; the
// random name tells such records apart.
std::string RandomRecord(std::mt19937& random) {
    static const char* ids[] = {"AA", "AB", "BA", "BB", "CA", "CB", "ZZ", "MM"};
    static const char* cities[] = {"OSL", "ROM", "BER"};
    std::string r = std::string(ids[random() % 8]) + cities[random() % 3];
    for (int i = 0; i < 5; ++i) r.push_back(static_cast<char>('a' + random() % 26));
    return r;
}

std::string RandomText(std::mt19937& random) {
    std::string r = RandomRecord(random);
    std::string text = random() % 2 ? r.substr(0, 2) : r.substr(2, 3) + r.substr(0, 2);
    text.resize(random() % (text.size() + 1));  // also prefixes and the empty text
    // Raising the last character often gives a text that no key has, such as "OSM", to test
    // misses.
    if (random() % 8 == 0 && !text.empty()) text.back() = static_cast<char>(text.back() + 1);
    return text;
}

TEST_F(DatafileModelTest, RandomSequencesMatchTheModel) {
    DefineTable();
    for (unsigned seed : {1234u, 99u, 7u}) {
        SCOPED_TRACE(seed);
        // Each seed must start from an empty table, as its new Model does.
        std::remove("people.FD");
        std::remove("people.DIR");
        ASSERT_EQ(DatOpen(1, 0), RESULT_END);
        RunSequence(seed);
        // A failed ASSERT leaves only RunSequence, so the loop has to stop here.
        if (HasFatalFailure()) return;
    }
}

void DatafileModelTest::RunSequence(unsigned seed) {
    Model model;
    std::mt19937 random(seed);
    for (int step = 0; step < 7000; ++step) {
        unsigned op = static_cast<unsigned>(random() % 100);
        int got = 0, want = 0;
        bool writes = false;
        if (op < 38) {  // insert, usually repeating existing keys
            std::string r = RandomRecord(random);
            RecordPut(1, COPY_WORK, V(r));
            model.work = r;
            got = DatInsert(1);
            want = model.Insert();
            writes = true;
        } else if (op < 54) {
            got = DatDelete(1, op % 2 ? DELETE_REPOSITION : 0);
            want = model.Delete(op % 2 ? DELETE_REPOSITION : 0);
            writes = true;
        } else if (op < 62) {  // edit the record just read: name only, or a key field too
            // Rewrite moves the keys that differ between read and work, so read must be the record
            // stored at pos. After an insertion, for example, read still holds an earlier record.
            bool onRecord = model.pos < model.Count() &&
                            model.read == model.data[model.lists[model.key - 1][model.pos]];
            if (!onRecord) continue;
            std::string r = model.read;
            std::string other = RandomRecord(random);
            // The remainder picks the field: 0 the ID, 1 the CITY, 2 the NAME, which is in no key.
            r.replace(op % 3 == 0   ? 0
                      : op % 3 == 1 ? 2
                                    : 5,
                      op % 3 == 0   ? 2
                      : op % 3 == 1 ? 3
                                    : 5,
                      other.substr(op % 3 == 0   ? 0
                                   : op % 3 == 1 ? 2
                                                 : 5,
                                   op % 3 == 0   ? 2
                                   : op % 3 == 1 ? 3
                                                 : 5));
            RecordPut(1, COPY_WORK, V(r));
            model.work = r;
            got = DatRewrite(1);
            want = model.Rewrite();
        } else if (op < 80) {
            int k = static_cast<int>(random() % 4) - 1;  // -1 keeps the key, 0 means 1
            std::string text = RandomText(random);
            int flags = static_cast<int>(random() % 4);
            got = DatFind(1, static_cast<i16>(k), V(text), static_cast<u16>(flags));
            want = model.Find(k, text, flags);
        } else if (op < 96) {
            static const u16 codes[] = {
                MOVE_NEXT,   MOVE_PREVIOUS,         MOVE_TOP,
                MOVE_BOTTOM, MOVE_NEXT | MOVE_NEAR, MOVE_PREVIOUS | MOVE_NEAR,
                MOVE_NEW};
            u16 code = codes[random() % 7];
            got = DatMove(1, code);
            want = model.Move(code);
        } else if (op < 98) {
            u16 k = static_cast<u16>(1 + random() % 2);
            // Position and copies stay, so the same number now indexes the other list.
            DatCurrentKey(1, static_cast<i16>(k));
            model.key = k;
        } else if (op < 99) {
            ASSERT_EQ(DatRefresh(1, 0), 0);
            model.Save();
            ASSERT_EQ(ReadFile("people.DIR"), model.indexFile) << "refresh at step " << step;
        } else {
            ASSERT_EQ(DatClose(1), 0);
            model.Save();
            ASSERT_EQ(ReadFile("people.DIR"), model.indexFile) << "close at step " << step;
            got = DatOpen(1, 0);
            model.Reopen();
            want = model.last;
        }
        ASSERT_EQ(got, want) << "step " << step << " op " << op;
        ASSERT_EQ(DatLastResult(1), model.last) << "step " << step;
        ASSERT_EQ(DatPosition(1), model.pos) << "step " << step;
        ASSERT_EQ(DatRecordCount(1), model.Count()) << "step " << step;
        ASSERT_EQ(Work(1), model.work) << "step " << step;
        ASSERT_EQ(Read(1), model.read) << "step " << step;
        ASSERT_TRUE(DatCheckInvariants(1)) << "step " << step;
        // The whole file is compared, so an earlier rewrite is checked here as well.
        if (writes) {
            std::string file;
            for (const std::string& r : model.data) file += r;
            ASSERT_EQ(ReadFile("people.FD"), file) << "step " << step;
        }
    }
    // About 2660 inserts and 1120 deletes are expected in 7000 steps, leaving roughly 1500
    // records.
    EXPECT_GT(model.Count(), 1100u);  // the lists grew well past one chunk of the engine
    ASSERT_EQ(DatClose(1), 0);
    model.Save();
    EXPECT_EQ(ReadFile("people.DIR"), model.indexFile);
}

}  // namespace
