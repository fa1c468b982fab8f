// expr_vs_lua.cpp - the expression evaluator against Lua 5.4 on typical business formulas,
// each evaluated from its text every time (ours: Evaluate; Lua: luaL_loadstring and a call).
// Prints evaluations per second for both and `expr-vs-lua: ours X s, lua Y s, ratio R`.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <lua.hpp>

#include "builtins/builtins.h"
#include "core/core.h"
#include "core/reset.h"
#include "core/tempstack.h"
#include "expr/evaluate.h"
#include "expr/functions.h"
#include "expr/numbers.h"
#include "expr/variables.h"
#include "formats/fixed.h"
#include "formats/masks.h"

namespace {

// With the five formulas below this makes 500 000 evaluations for each side.
constexpr int kRounds = 100000;

// One calculation in both notations; the two texts must be changed together or the ratio compares
// different work.
struct Formula {
    const char* ours;
    const char* lua;
};

// Totals with fixed-point multiplication, conditions, concatenation and a numeric mask.
const Formula kFormulas[] = {
    {"TOTAL#=QTY#*PRICE#*(1+VAT#/100)", "total = qty*price*(1+vat/100)"},
    {"QTY#>0&&PRICE#>=1.5&&CODE$<>''", "return qty>0 and price>=1.5 and code~=''"},
    {"LINE$=CODE$+' - '+NAME$+' ('+UNIT$+')'", "line = code..' - '..name..' ('..unit..')'"},
    {"FN$MASK('#####.##';QTY#*PRICE#)", "return string.format('%8.2f', qty*price)"},
    {"DISC#=TOTAL#-TOTAL#*5/100;DISC#>100", "disc = total-total*5/100 return disc>100"},
};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The variables are set through the evaluator before the clock starts. TOTAL# is not among them:
// the first formula assigns it, so it must stay ahead of the last one, which reads it.
double RunOurs(long* evaluations) {
    RuntimeReset();
    VariablesInit();
    BuiltinsRegister();
    EvaluateForStatus(
        StrLit("QTY#=3;PRICE#=12.75;VAT#=21;CODE$='A-100';NAME$='Espresso';UNIT$='cup'"));
    auto start = std::chrono::steady_clock::now();
    long count = 0;
    for (int r = 0; r < kRounds; ++r) {
        for (const Formula& f : kFormulas) {
            // The mark and release enclose a single evaluation, so its temporaries do not pile up
            // over the run.
            TempMarkT mark = TempMark();
            // The length is narrowed to 16 bits, so a formula must stay below 65 536 bytes. Status
            // 0 and 1 both pass; a higher one is reported, yet still counted.
            u16 k = Evaluate(StrValue{f.ours, static_cast<u16>(std::strlen(f.ours))});
            if (k > 1) std::fprintf(stderr, "expr-vs-lua: %s gives status %u\n", f.ours, k);
            TempRelease(mark);
            ++count;
        }
    }
    *evaluations = count;
    return Seconds(start);
}

double RunLua(long* evaluations) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // These are the same values as on our side: total becomes 3 * 12.75 * 1.21 = 46.2825, disc
    // about 43.97, and the last test gives false.
    luaL_dostring(L, "qty=3 price=12.75 vat=21 code='A-100' name='Espresso' unit='cup' total=0");
    auto start = std::chrono::steady_clock::now();
    long count = 0;
    for (int r = 0; r < kRounds; ++r) {
        for (const Formula& f : kFormulas) {
            // Loading compiles the text anew each time, matching Evaluate, which also starts from
            // text. The call asks for one result, so a chunk without a return leaves nil.
            if (luaL_loadstring(L, f.lua) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK)
                std::fprintf(stderr, "expr-vs-lua: lua failed on %s\n", f.lua);
            // Drops the result or the error message, whichever was left, so the Lua stack does not
            // grow.
            lua_settop(L, 0);
            ++count;
        }
    }
    *evaluations = count;
    // Taken before lua_close, so that freeing the state is not timed.
    double s = Seconds(start);
    lua_close(L);
    return s;
}

}  // namespace

int main() {
    long oursCount = 0, luaCount = 0;
    double ours = RunOurs(&oursCount);
    double lua = RunLua(&luaCount);
    std::printf("expr-vs-lua: ours %.0f evaluations/s, lua %.0f evaluations/s\n",
                static_cast<double>(oursCount) / ours, static_cast<double>(luaCount) / lua);
    // A ratio above 1 means our evaluator took longer than Lua.
    std::printf("expr-vs-lua: ours %.3f s, lua %.3f s, ratio %.2f\n", ours, lua, ours / lua);
    return 0;
}
