// evaluate.cpp - fuzz target: random texts evaluated as expressions. Nothing may crash, and
// every evaluation must leave exactly one entry above the caller's mark on the value stack.
#include "expr/evaluate.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/tempstack.h"
#include "expr/variables.h"

namespace {

// A fresh runtime now and then, so that variables created by earlier inputs do not fill the
// string area for ever.
void Prepare() {
    static unsigned runs = 0;
    if (runs++ % 4096 == 0) {
        if (RuntimeReset() != 0 || VariablesInit() != 0) std::abort();
    }
    ClearError();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Prepare();
    if (size > 0xffff) size = 0xffff;
    StrValue text{reinterpret_cast<const char*>(data), static_cast<u16>(size)};
    TempMarkT mark = TempMark();
    TempStats before = TempStatistics();
    Evaluate(text);
    TempStats after = TempStatistics();
    if (TempMark() != mark + 1 || after.top != before.top + 1) std::abort();
    TempRelease(mark);
    if (TempMark() != mark) std::abort();
    return 0;
}
