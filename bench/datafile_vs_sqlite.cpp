// datafile_vs_sqlite.cpp - the data-file engine against SQLite on the same work: 200 000
// records of 40 bytes with two text keys inserted in shuffled order, 200 000 exact finds by
// key 1, and a full scan in key 2 order. Prints one line per phase with the ratio.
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

#include "core/core.h"
#include "core/reset.h"
#include "core/strvalue.h"
#include "data/datafile.h"
#include "data/dictionary.h"

namespace {

constexpr int kRecords = 200000;
constexpr int kFinds = 200000;

struct Row {
    std::string code, name, qty;  // 10 + 20 + 10 bytes
};

StrValue View(const std::string& s) {
    return StrMake(s.data(), static_cast<u32>(s.size()));
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Rows in insertion order; codes and names come from two independent permutations, so
// neither key arrives sorted.
std::vector<Row> MakeRows(std::mt19937& random) {
    std::vector<unsigned> codes(kRecords), names(kRecords);
    std::iota(codes.begin(), codes.end(), 0u);
    std::iota(names.begin(), names.end(), 0u);
    std::shuffle(codes.begin(), codes.end(), random);
    std::shuffle(names.begin(), names.end(), random);
    std::vector<Row> rows(kRecords);
    char buffer[32];
    for (int i = 0; i < kRecords; ++i) {
        snprintf(buffer, sizeof buffer, "C%09u", codes[i] * 7u);
        rows[i].code = buffer;
        snprintf(buffer, sizeof buffer, "NAME-%015u", names[i] * 13u);
        rows[i].name = buffer;
        snprintf(buffer, sizeof buffer, "%10u", static_cast<unsigned>(random() % 100000));
        rows[i].qty = buffer;
    }
    return rows;
}

struct Times {
    double insert = 0, find = 0, scan = 0;
};

bool DefineTable() {
    if (RuntimeReset() != 0) return false;
    DictReset();
    KeySegment code{0, 10}, name{10, 20};
    return DictAddFile(1, StrLit("bench"), StrLit("")) == 0 &&
           DictAddField(StrLit("CODE"), 10, 'A') == 0 &&
           DictAddField(StrLit("NAME"), 20, 'A') == 0 &&
           DictAddField(StrLit("QTY"), 10, 'A') == 0 && DictAddKey(1, 1, &code) == 0 &&
           DictAddKey(1, 1, &name) == 0;
}

bool RunOurs(const std::vector<Row>& rows, const std::vector<int>& probes, Times* t) {
    if (!DefineTable() || DatOpen(1, 0) != RESULT_END) return false;
    auto start = std::chrono::steady_clock::now();
    for (const Row& row : rows) {
        std::string record = row.code + row.name + row.qty;
        RecordPut(1, COPY_WORK, View(record));
        if (DatInsert(1) != RESULT_FOUND) return false;
    }
    if (DatClose(1) != 0) return false;
    t->insert = Seconds(start);

    if (DatOpen(1, 0) != RESULT_FOUND) return false;
    start = std::chrono::steady_clock::now();
    int found = 0;
    for (int p : probes) found += DatFind(1, 1, View(rows[p].code), 0) == RESULT_FOUND;
    t->find = Seconds(start);

    start = std::chrono::steady_clock::now();
    int seen = 0;
    DatCurrentKey(1, 2);
    for (StatusCode r = DatMove(1, MOVE_TOP); r == RESULT_FOUND; r = DatMove(1, MOVE_NEXT)) ++seen;
    t->scan = Seconds(start);
    DatClose(1);
    return found == kFinds && seen == kRecords;
}

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool RunSqlite(const std::vector<Row>& rows, const std::vector<int>& probes, Times* t) {
    sqlite3* db = nullptr;
    if (sqlite3_open("bench.sqlite", &db) != SQLITE_OK) return false;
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
    ok = ok && Exec(db, "BEGIN");
    for (size_t i = 0; ok && i < rows.size(); ++i) {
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
        if (sqlite3_step(find) == SQLITE_ROW && sqlite3_column_text(find, 1) != nullptr) ++found;
        sqlite3_reset(find);
    }
    t->find = Seconds(start);

    start = std::chrono::steady_clock::now();
    int seen = 0;
    while (ok && sqlite3_step(scan) == SQLITE_ROW) seen += sqlite3_column_text(scan, 2) != nullptr;
    t->scan = Seconds(start);
    sqlite3_finalize(insert);
    sqlite3_finalize(find);
    sqlite3_finalize(scan);
    sqlite3_close(db);
    return ok && found == kFinds && seen == kRecords;
}

void Report(const char* phase, double ours, double peer) {
    std::printf("%s: ours %.3f s, sqlite %.3f s, ratio %.2f\n", phase, ours, peer,
                peer > 0 ? ours / peer : 0.0);
}

}  // namespace

int main() {
    char pattern[] = "/tmp/velmora-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(pattern);
    std::mt19937 random(20240531);
    std::vector<Row> rows = MakeRows(random);
    std::vector<int> probes(kFinds);
    for (int& p : probes) p = static_cast<int>(random() % kRecords);

    Times ours, peer;
    bool okOurs = RunOurs(rows, probes, &ours);
    bool okPeer = RunSqlite(rows, probes, &peer);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(pattern);
    if (!okOurs || !okPeer) {
        std::fprintf(stderr, "datafile benchmark: %s run failed\n", okOurs ? "sqlite" : "datafile");
        return 1;
    }
    Report("datafile-insert", ours.insert, peer.insert);
    Report("datafile-find", ours.find, peer.find);
    Report("datafile-scan", ours.scan, peer.scan);
    return 0;
}
