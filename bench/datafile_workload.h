// datafile_workload.h - the data-file benchmarks' shared work: 200 000 records of 40 bytes
// with two text keys inserted in shuffled order, 200 000 exact finds by key 1 that read the
// record, and a scan in key 2 order that reads every record; our engine's run of it, in a
// fresh temporary folder.
#pragma once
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

namespace bench {

constexpr int kRecords = 200000;
constexpr int kFinds = 200000;

struct Row {
    std::string code, name, qty;  // 10 + 20 + 10 bytes
};

struct Times {
    double insert = 0, find = 0, scan = 0;
};

inline StrValue View(const std::string& s) {
    return StrMake(s.data(), static_cast<u32>(s.size()));
}

inline double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Rows in insertion order; codes and names come from two independent permutations, so
// neither key arrives sorted.
inline std::vector<Row> MakeRows(std::mt19937& random) {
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

struct Workload {
    std::vector<Row> rows;
    std::vector<int> probes;  // rows to find, in order
};

inline Workload MakeWorkload() {
    std::mt19937 random(20240531);
    Workload w;
    w.rows = MakeRows(random);
    w.probes.resize(kFinds);
    for (int& p : w.probes) p = static_cast<int>(random() % kRecords);
    return w;
}

inline bool DefineTable() {
    if (RuntimeReset() != 0) return false;
    KeySegment code{0, 10}, name{10, 20};
    return DictAddFile(1, StrLit("bench"), StrLit("")) == 0 &&
           DictAddField(StrLit("CODE"), 10, 'A') == 0 &&
           DictAddField(StrLit("NAME"), 20, 'A') == 0 &&
           DictAddField(StrLit("QTY"), 10, 'A') == 0 && DictAddKey(1, 1, &code) == 0 &&
           DictAddKey(1, 1, &name) == 0;
}

// Inserts every row and closes; false on any unexpected result.
inline bool InsertOurs(const Workload& w, double* seconds) {
    if (!DefineTable() || DatOpen(1, 0) != RESULT_END) return false;
    auto start = std::chrono::steady_clock::now();
    std::string record;
    for (const Row& row : w.rows) {
        record.assign(row.code).append(row.name).append(row.qty);  // no allocation per row
        RecordPut(1, COPY_WORK, View(record));
        if (DatInsert(1) != RESULT_FOUND) return false;
    }
    if (DatClose(1) != 0) return false;
    *seconds = Seconds(start);
    return true;
}

// The three phases on our engine: insert (with the close that writes the index), finds,
// and the scan by key 2 reading every record.
inline bool RunOurs(const Workload& w, Times* t) {
    if (!InsertOurs(w, &t->insert)) return false;
    if (DatOpen(1, 0) != RESULT_FOUND) return false;
    auto start = std::chrono::steady_clock::now();
    int found = 0;
    for (int p : w.probes) found += DatFind(1, 1, View(w.rows[p].code), 0) == RESULT_FOUND;
    t->find = Seconds(start);

    start = std::chrono::steady_clock::now();
    int seen = 0;
    DatCurrentKey(1, 2);
    for (StatusCode r = DatMove(1, MOVE_TOP); r == RESULT_FOUND; r = DatMove(1, MOVE_NEXT)) ++seen;
    t->scan = Seconds(start);
    DatClose(1);
    return found == kFinds && seen == kRecords;
}

// Runs `body` in a fresh temporary folder made current, removed afterwards.
template <typename Body>
bool InTempFolder(Body body) {
    char pattern[] = "/tmp/velmora-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(pattern);
    bool ok = body();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(pattern);
    return ok;
}

inline void Report(const char* phase, const char* peerName, double ours, double peer) {
    std::printf("%s: ours %.3f s, %s %.3f s, ratio %.2f\n", phase, ours, peerName, peer,
                peer > 0 ? ours / peer : 0.0);
}

}  // namespace bench
