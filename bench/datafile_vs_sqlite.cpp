// datafile_vs_sqlite.cpp - the data-file engine against SQLite on the work of
// datafile_workload.h. Prints one line per phase with the ratio.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/datafile_workload.h"

namespace {

using bench::kFinds;
using bench::kRecords;
using bench::Row;
using bench::Seconds;
using bench::Times;

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Each step runs only while ok holds, so a failure skips the remaining SQL but still reaches the
// finalize and close calls at the end. The times are filled in either way and mean something only
// when the result is true.
bool RunSqlite(const std::vector<Row>& rows, const std::vector<int>& probes, Times* t) {
    sqlite3* db = nullptr;
    if (sqlite3_open("bench.sqlite", &db) != SQLITE_OK) return false;
    // Both indexes exist before the first row, so the insert phase pays for their upkeep. Creating
    // them and preparing the statements stays outside the timing.
    bool ok = Exec(db, "CREATE TABLE bench(code TEXT, name TEXT, qty TEXT)") &&
              Exec(db, "CREATE INDEX bench_code ON bench(code)") &&
              Exec(db, "CREATE INDEX bench_name ON bench(name)");
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* find = nullptr;
    sqlite3_stmt* scan = nullptr;
    ok = ok &&
         sqlite3_prepare_v2(db, "INSERT INTO bench VALUES(?,?,?)", -1, &insert, nullptr) ==
             SQLITE_OK &&
         sqlite3_prepare_v2(db, "SELECT code, name, qty FROM bench WHERE code = ?", -1, &find,
                            nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, "SELECT code, name, qty FROM bench ORDER BY name", -1, &scan,
                            nullptr) == SQLITE_OK;
    auto start = std::chrono::steady_clock::now();
    // One transaction spans all the inserts; without it SQLite would commit after every row.
    ok = ok && Exec(db, "BEGIN");
    for (size_t i = 0; ok && i < rows.size(); ++i) {
        // The lengths are the fixed widths MakeRows prints, such as "C001399993" for the highest
        // code, 199999 * 7. SQLITE_STATIC makes no copy, so rows must stay unchanged while bound.
        sqlite3_bind_text(insert, 1, rows[i].code.c_str(), 10, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, rows[i].name.c_str(), 20, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, rows[i].qty.c_str(), 10, SQLITE_STATIC);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    ok = ok && Exec(db, "COMMIT");
    t->insert = Seconds(start);

    start = std::chrono::steady_clock::now();
    int found = 0;
    for (size_t i = 0; ok && i < probes.size(); ++i) {
        sqlite3_bind_text(find, 1, rows[probes[i]].code.c_str(), 10, SQLITE_STATIC);
        // Result columns count from 0, so this reads the name, which bench_code does not hold: the
        // table row itself must be fetched. Repeated probes count each time.
        if (sqlite3_step(find) == SQLITE_ROW && sqlite3_column_text(find, 1) != nullptr) ++found;
        sqlite3_reset(find);
    }
    t->find = Seconds(start);

    start = std::chrono::steady_clock::now();
    int seen = 0;
    while (ok && sqlite3_step(scan) == SQLITE_ROW) seen += sqlite3_column_text(scan, 2) != nullptr;
    t->scan = Seconds(start);
    // Statements go first, because sqlite3_close refuses while one is still open; finalizing a
    // null statement does nothing.
    sqlite3_finalize(insert);
    sqlite3_finalize(find);
    sqlite3_finalize(scan);
    sqlite3_close(db);
    return ok && found == kFinds && seen == kRecords;
}

}  // namespace

int main() {
    bench::Workload w = bench::MakeWorkload();
    Times ours, peer;
    bool okOurs = false, okPeer = false;
    // The outcome travels in the two flags, so the message below can tell which engine failed. If
    // the folder cannot be made, both stay false and "datafile" is named.
    bench::InTempFolder([&] {
        okOurs = bench::RunOurs(w, &ours);
        okPeer = RunSqlite(w.rows, w.probes, &peer);
        return true;
    });
    if (!okOurs || !okPeer) {
        std::fprintf(stderr, "datafile benchmark: %s run failed\n", okOurs ? "sqlite" : "datafile");
        return 1;
    }
    bench::Report("datafile-insert", "sqlite", ours.insert, peer.insert);
    bench::Report("datafile-find", "sqlite", ours.find, peer.find);
    bench::Report("datafile-scan", "sqlite", ours.scan, peer.scan);
    return 0;
}
