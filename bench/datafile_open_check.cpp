// datafile_open_check.cpp - what the check of a table at every open costs: the check of a
// 200 000-record table's index against its data file (DatCheckIndex: the check the open
// makes) against opening the table (check included) and reading every record once; and the memory
// the open table takes. Prints
//   datafile-open-check: check X s, open and read Y s, ratio R
//   datafile-memory: N MB resident with the table open (M MB for the table)
#include <malloc.h>

#include <fstream>

#include "bench/datafile_workload.h"

namespace {

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Opening the table and reading every record by key 1 (the open includes its check).
bool OpenAndRead(double* seconds) {
    auto start = std::chrono::steady_clock::now();
    if (DatOpen(1, 0) != RESULT_FOUND) return false;
    int seen = 1;
    while (DatMove(1, MOVE_NEXT) == RESULT_FOUND) ++seen;
    *seconds = bench::Seconds(start);
    return seen == bench::kRecords && DatClose(1) == 0;
}

}  // namespace

int main() {
    double check = 1e9, openRead = 1e9, before = 0, open = 0;
    bool ok = bench::InTempFolder([&] {
        {
            bench::Workload w = bench::MakeWorkload();
            double ignored = 0;
            if (!bench::InsertOurs(w, &ignored)) return false;
        }
        malloc_trim(0);
        for (int round = 0; round < 3; ++round) {  // the best of three
            double seconds = 0;
            if (!OpenAndRead(&seconds)) return false;
            openRead = std::min(openRead, seconds);
            if (DatOpen(1, 0) != RESULT_FOUND) return false;
            auto start = std::chrono::steady_clock::now();
            if (!DatCheckIndex(1)) return false;
            check = std::min(check, bench::Seconds(start));
            if (DatClose(1) != 0) return false;
        }
        malloc_trim(0);
        before = ResidentMegabytes();
        if (DatOpen(1, 0) != RESULT_FOUND) return false;
        DatCurrentKey(1, 2);
        while (DatMove(1, MOVE_NEXT) == RESULT_FOUND) {
        }
        open = ResidentMegabytes();
        return DatClose(1) == 0;
    });
    if (!ok) {
        std::fprintf(stderr, "datafile-open-check benchmark: a run failed\n");
        return 1;
    }
    std::printf("datafile-open-check: check %.3f s, open and read %.3f s, ratio %.2f\n", check,
                openRead, check / openRead);
    std::printf("datafile-memory: %.1f MB resident with the table open (%.1f MB for the table)\n",
                open, open - before);
    return 0;
}
