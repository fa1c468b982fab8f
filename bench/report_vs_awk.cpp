// report_vs_awk.cpp - the report engine against awk on the same work: 100 000 records printed
// through a layout of six fields with masks to a file device, and awk formatting the same
// fixed-width rows into the same layout. Both outputs must be byte for byte the same.
// Prints `report-vs-awk: ours X s, awk Y s, ratio R`.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "builtins/builtins.h"
#include "core/reset.h"
#include "core/strvalue.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "data/exprlink.h"
#include "expr/variables.h"
#include "output/report.h"
#include "proc/procedure.h"

namespace {

constexpr int kRecords = 100000;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::string ReadAll(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Records of 60 bytes: CODE A8 (key), NAME A20, CITY A12, QTY N6, PRICE 2/8, RATE 2/6.
bool DefineTable() {
    if (RuntimeReset() != 0 || VariablesInit() != 0) return false;
    DictReset();
    BuiltinsRegister();
    ProcRegister();
    DataRegisterWithExpr();
    KeySegment code{0, 8};
    return DictAddFile(1, StrLit("sales"), StrLit("")) == 0 &&
           DictAddField(StrLit("CODE"), 8, 'A') == 0 &&
           DictAddField(StrLit("NAME"), 20, 'A') == 0 &&
           DictAddField(StrLit("CITY"), 12, 'A') == 0 && DictAddField(StrLit("QTY"), 6, 'N') == 0 &&
           DictAddField(StrLit("PRICE"), 8, '2') == 0 &&
           DictAddField(StrLit("RATE"), 6, '2') == 0 && DictAddKey(1, 1, &code) == 0;
}

// The rows, written both into the table and, one per line, into rows.txt for awk.
bool FillTable() {
    if (DatOpen(1, DAT_CURRENT) > RESULT_END) return false;
    std::mt19937 random(7);  // 32-bit results
    const char* cities[] = {"Lisboa", "Porto", "Madrid", "Sevilla", "Lyon", "Torino"};
    std::ofstream rows("rows.txt", std::ios::binary);
    char record[64];
    for (int i = 0; i < kRecords; ++i) {
        unsigned qty = static_cast<unsigned>(random() % 900 + 1);
        unsigned cents = static_cast<unsigned>(random() % 99999 + 1);
        unsigned rate = static_cast<unsigned>(random() % 2500);
        std::snprintf(record, sizeof record, "S%07d%-20s%-12s%6u%5u.%02u%3u.%02u", i,
                      ("Customer " + std::to_string(random() % 5000)).c_str(), cities[random() % 6],
                      qty, cents / 100, cents % 100, rate / 100, rate % 100);
        if (RecordPut(1, COPY_WORK, StrMake(record, 60)) != 0) return false;
        if (DatInsert(1) != RESULT_FOUND) return false;
        rows << record << '\n';
    }
    return true;
}

// One line per record: six fields with masks; no paging, no wrapping.
const char* kDocument =
    "01001\\\\\\\\\\\\\\\\|\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\|\\\\\\\\\\\\\\\\\\\\\\\\|"
    "######|#####.##|##0.00%\x19"
    "CODE{1},NAME{1},CITY{1},QTY{1},PRICE{1},RATE{1}\r\n";

const char* kAwk =
    "awk '{ printf \"%-8s %-20s %-12s %6d %8.2f %6.2f%%\\r\\n\", substr($0,1,8), "
    "substr($0,9,20), substr($0,29,12), substr($0,41,6), substr($0,47,8), substr($0,55,6) }' "
    "rows.txt > awk.txt";

}  // namespace

int main() {
    std::string folder = "/tmp/velmora-bench-report-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) return 1;
    std::filesystem::current_path(folder);
    if (!DefineTable() || !FillTable()) {
        std::fprintf(stderr, "report-vs-awk: could not build the table\n");
        return 1;
    }
    std::ofstream("SALES.DOC", std::ios::binary) << kDocument;

    auto start = std::chrono::steady_clock::now();
    ReportRequest request;
    request.device = StrLit("ours.txt /LP:0 /WD:0");
    request.document = StrLit("SALES.DOC");
    StatusCode status = ReportRun(request);
    double ours = Seconds(start);

    start = std::chrono::steady_clock::now();
    int awk = std::system(kAwk);
    double peer = Seconds(start);

    std::string a = ReadAll("ours.txt"), b = ReadAll("awk.txt");
    bool same = status == 0 && awk == 0 && a == b;
    std::filesystem::current_path("/tmp");
    if (same) std::filesystem::remove_all(folder);
    if (!same) {
        std::fprintf(stderr,
                     "report-vs-awk: outputs differ (status %u, %zu and %zu bytes), see %s\n",
                     status, a.size(), b.size(), folder.c_str());
        return 1;
    }
    std::printf("report-vs-awk: ours %.3f s, awk %.3f s, ratio %.2f\n", ours, peer, ours / peer);
    return 0;
}
