// datafile_vs_lmdb.cpp - the data-file engine against LMDB on the work of
// datafile_workload.h, in LMDB's terms: three named databases (the records by record
// number, key 1, and key 2 with the record number appended, both giving the record number),
// all inserts in one write transaction; a find looks key 1 up and reads the record; the scan
// walks key 2 and reads each record. LMDB runs twice: with its default commit (synced) and
// without sync, which is the durability our engine has. Prints one line per phase and mode.
#include <fcntl.h>
#include <lmdb.h>
#include <unistd.h>

#include <cstring>

#include "bench/datafile_workload.h"

namespace {

using bench::Row;
using bench::Times;

struct Lmdb {
    MDB_env* env = nullptr;
    MDB_dbi records = 0, key1 = 0, key2 = 0;
    ~Lmdb() {
        if (env != nullptr) mdb_env_close(env);
    }
};

MDB_val Val(const void* data, size_t size) {
    return MDB_val{size, const_cast<void*>(data)};
}

bool Open(Lmdb& db, unsigned flags) {
    std::filesystem::create_directory("lmdb");
    return mdb_env_create(&db.env) == 0 && mdb_env_set_maxdbs(db.env, 3) == 0 &&
           mdb_env_set_mapsize(db.env, size_t{1} << 30) == 0 &&
           mdb_env_open(db.env, "lmdb", flags, 0644) == 0;
}

bool Insert(Lmdb& db, const std::vector<Row>& rows) {
    MDB_txn* txn = nullptr;
    if (mdb_txn_begin(db.env, nullptr, 0, &txn) != 0) return false;
    bool ok = mdb_dbi_open(txn, "records", MDB_CREATE | MDB_INTEGERKEY, &db.records) == 0 &&
              mdb_dbi_open(txn, "key1", MDB_CREATE, &db.key1) == 0 &&
              mdb_dbi_open(txn, "key2", MDB_CREATE, &db.key2) == 0;
    std::string record, key2;
    for (size_t i = 0; ok && i < rows.size(); ++i) {
        uint32_t number = static_cast<uint32_t>(i);
        record = rows[i].code + rows[i].name + rows[i].qty;
        key2 = rows[i].name;
        key2.append(reinterpret_cast<const char*>(&number), sizeof number);
        MDB_val n = Val(&number, sizeof number), r = Val(record.data(), record.size());
        MDB_val k1 = Val(rows[i].code.data(), rows[i].code.size());
        MDB_val k2 = Val(key2.data(), key2.size());
        ok = mdb_put(txn, db.records, &n, &r, MDB_APPEND) == 0 &&
             mdb_put(txn, db.key1, &k1, &n, 0) == 0 && mdb_put(txn, db.key2, &k2, &n, 0) == 0;
    }
    if (!ok) {
        mdb_txn_abort(txn);
        return false;
    }
    return mdb_txn_commit(txn) == 0;
}

bool Find(Lmdb& db, const bench::Workload& w, int* found) {
    MDB_txn* txn = nullptr;
    if (mdb_txn_begin(db.env, nullptr, MDB_RDONLY, &txn) != 0) return false;
    char copy[40];
    for (int p : w.probes) {
        MDB_val k = Val(w.rows[p].code.data(), w.rows[p].code.size()), n, r;
        if (mdb_get(txn, db.key1, &k, &n) != 0 || mdb_get(txn, db.records, &n, &r) != 0) continue;
        std::memcpy(copy, r.mv_data, r.mv_size < sizeof copy ? r.mv_size : sizeof copy);
        *found += copy[0] == 'C';
    }
    mdb_txn_abort(txn);
    return true;
}

bool Scan(Lmdb& db, int* seen) {
    MDB_txn* txn = nullptr;
    MDB_cursor* cursor = nullptr;
    if (mdb_txn_begin(db.env, nullptr, MDB_RDONLY, &txn) != 0) return false;
    if (mdb_cursor_open(txn, db.key2, &cursor) != 0) {
        mdb_txn_abort(txn);
        return false;
    }
    char copy[40];
    MDB_val k, n, r;
    for (int rc = mdb_cursor_get(cursor, &k, &n, MDB_FIRST); rc == 0;
         rc = mdb_cursor_get(cursor, &k, &n, MDB_NEXT)) {
        if (mdb_get(txn, db.records, &n, &r) != 0) break;
        std::memcpy(copy, r.mv_data, r.mv_size < sizeof copy ? r.mv_size : sizeof copy);
        *seen += copy[0] == 'C';
    }
    mdb_cursor_close(cursor);
    mdb_txn_abort(txn);
    return true;
}

bool RunLmdb(const bench::Workload& w, unsigned flags, Times* t) {
    Lmdb db;
    if (!Open(db, flags)) return false;
    auto start = std::chrono::steady_clock::now();
    if (!Insert(db, w.rows)) return false;
    t->insert = bench::Seconds(start);
    int found = 0, seen = 0;
    start = std::chrono::steady_clock::now();
    if (!Find(db, w, &found)) return false;
    t->find = bench::Seconds(start);
    start = std::chrono::steady_clock::now();
    if (!Scan(db, &seen)) return false;
    t->scan = bench::Seconds(start);
    std::filesystem::remove_all("lmdb");
    return found == bench::kFinds && seen == bench::kRecords;
}

// What the host charges for the one write of each insert alone: an atomic append of one
// record and the question where it went, as many times as the benchmark inserts. Our inserts
// cannot be faster than this; LMDB writes its pages once, at the commit.
double AppendFloor() {
    int fd = open("floor.bin", O_WRONLY | O_CREAT | O_APPEND | O_TRUNC, 0644);
    if (fd < 0) return 0;
    char record[40] = {};
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < bench::kRecords; ++i)
        if (write(fd, record, sizeof record) != sizeof record || lseek(fd, 0, SEEK_CUR) < 0) break;
    double seconds = bench::Seconds(start);
    close(fd);
    unlink("floor.bin");
    return seconds;
}

}  // namespace

int main() {
    bench::Workload w = bench::MakeWorkload();
    Times ours, synced, nosync;
    double floor = 0;
    bool ok = bench::InTempFolder([&] {
        floor = AppendFloor();
        return bench::RunOurs(w, &ours) && RunLmdb(w, 0, &synced) &&
               RunLmdb(w, MDB_NOSYNC, &nosync);
    });
    if (!ok) {
        std::fprintf(stderr, "datafile-vs-lmdb benchmark: a run failed\n");
        return 1;
    }
    bench::Report("datafile-insert-vs-lmdb", "lmdb", ours.insert, synced.insert);
    bench::Report("datafile-find-vs-lmdb", "lmdb", ours.find, synced.find);
    bench::Report("datafile-scan-vs-lmdb", "lmdb", ours.scan, synced.scan);
    bench::Report("datafile-insert-vs-lmdb-nosync", "lmdb", ours.insert, nosync.insert);
    bench::Report("datafile-find-vs-lmdb-nosync", "lmdb", ours.find, nosync.find);
    bench::Report("datafile-scan-vs-lmdb-nosync", "lmdb", ours.scan, nosync.scan);
    std::printf("datafile-insert-write-floor: %d record appends alone %.3f s (ours %.3f s)\n",
                bench::kRecords, floor, ours.insert);
    return 0;
}
