// procedure.cpp - fuzz target: random bytes as a procedure file, loaded and linked. The loader
// must answer every input with a status, leave nothing loaded on failure, and link only
// targets that lie inside the procedure.
#include "proc/procedure.h"

#include <cstdlib>
#include <string>

#include "core/core.h"
#include "core/reset.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/variables.h"
#include "support/fuzz_input.h"

namespace {

const std::string& Folder() {
    return FuzzFolder("velmora-fuzz-proc-");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RuntimeReset();
    VariablesInit();
    std::string path = Folder() + "/FUZZ.PRC";
    if (!WriteFuzzInput(path, data, size)) return 0;
    TempMarkT mark = TempMark();
    u16 number = 0;
    StatusCode status = LoadProcedure(StrMake(path.data(), static_cast<u32>(path.size())), &number);
    if (TempMark() != mark) std::abort();
    if (status != 0) {
        if (LoadedProcedureCount() != 0) std::abort();
        return 0;
    }
    u16 count = ProcStatementCount(number);
    for (u16 i = 0; i < count; ++i) {
        u16 code = ProcStatementCode(number, i);
        if (code == STMT_DEF_FN || code > STMT_LAST_EXTERNAL) std::abort();
        if (code >= STMT_GOTO && code <= STMT_DO && code != STMT_CALL && code != STMT_RETURN &&
            ProcStatementTarget(number, i) > count)
            std::abort();
        TempScope scope;
        ProcStatementRaw(number, i);
    }
    UnloadProcedure(number);
    if (LoadedProcedureCount() != 0) std::abort();
    return 0;
}
