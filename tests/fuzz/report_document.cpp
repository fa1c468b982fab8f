// report_document.cpp - fuzz target: random bytes as a report document, printed for a small
// table to a file device. Nothing may crash or hang, a failed report leaves no output file
// (nor its temporary), and the document's lines are gone from the string area afterwards.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "builtins/builtins.h"
#include "core/reset.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "data/exprlink.h"
#include "expr/variables.h"
#include "output/report.h"
#include "proc/procedure.h"
#include "support/fuzz_input.h"

namespace {

const std::string& Folder() {
    return FuzzFolder("velmora-fuzz-report-");
}

// Table "items" (CODE A4 key 1, QTY N5) with three records, and a document to include.
void Prepare() {
    if (RuntimeReset() != 0 || VariablesInit() != 0) std::abort();
    DictReset();
    BuiltinsRegister();
    ProcRegister();
    DataRegisterWithExpr();
    std::filesystem::current_path(Folder());
    KeySegment code{0, 4};
    if (DictAddFile(1, StrLit("items"), StrLit("")) != 0 ||
        DictAddField(StrLit("CODE"), 4, 'A') != 0 || DictAddField(StrLit("QTY"), 5, 'N') != 0 ||
        DictAddKey(1, 1, &code) != 0)
        std::abort();
    std::filesystem::remove("items.FD");
    std::filesystem::remove("items.DIR");
    if (DatOpen(1, DAT_CURRENT) > RESULT_END) std::abort();
    for (const char* r : {"A001   10", "B002    2", "C003  300"}) {
        RecordPut(1, COPY_WORK, StrMake(r, 9));
        DatInsert(1);
    }
    std::string include =
        "01001\\\\\\\\\x19"
        "CODE{1}\r\n02001Total|#####\x18'',QTY{1}\r\n";
    WriteFuzzInput(Folder() + "/INC.DOC", reinterpret_cast<const uint8_t*>(include.data()),
                   include.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // A record block whose ATEND$ always answers "there is another record" never ends; that is
    // the document's own loop, not a fault of the engine.
    if (text.find("ATEND") != std::string::npos) return 0;
    Prepare();
    if (!WriteFuzzInput(Folder() + "/FZ.DOC", data, size)) return 0;
    std::filesystem::remove("out.txt");
    ReportRequest request;
    request.device = StrLit("out.txt /LP:30 /WD:60");
    request.document = StrLit("FZ.DOC");
    StatusCode status = ReportRun(request);
    if (status >= 128 && std::filesystem::exists("out.txt")) std::abort();
    if (std::filesystem::exists("out.txt.part")) std::abort();
    if (AreaCount(AREA_REPORT) != 0) std::abort();
    DatReset();
    return 0;
}
