// acceptresults.cpp - what an Accept gives back: each value assigned to its variable, the
// quoted values and the conditions, the screen closed, and the answers remembered for the
// next run of the same text (never a password).
#include <cstring>
#include <string>

#include "core/status.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "screen/accept.h"
#include "screen/accept_internal.h"
#include "screen/screen_internal.h"

namespace {

// Turns the fields of an accepted screen into two texts: a comma list of quoted values and a chain
// of conditions joined by &&. AcceptResults parses the text into specs and passes them by field
// number to CollectField, which assigns variables and extends one shared Collected. A parallel
// pair of texts, without password contents, is stored for the next run. Collecting and blanking
// need the current screen, so both come before ScreenClose.
std::string Text(StrValue v) {
    return v.defined() ? std::string(v.text, v.length) : std::string();
}

// values and remembered grow in step, one entry per field, so a position stands for the same field
// in both.
struct Collected {
    std::string values, conditions, remembered, rememberedConditions;
    bool first = true;
};

// Step 2 for field n: assigns the value and adds it to the lists.
StatusCode CollectField(const AcceptSpec& spec, u16 n, Collected& c) {
    TempScope scope;
    StrValue target = AcceptTargetText(spec);
    AcceptTarget info = ScreenTargetOf(target);
    if (info.status != 0) return info.status;
    StrValue raw = ScreenRawValue(n, BUFFER_CURRENT);
    if (!raw.defined()) return StrStatus(raw);
    raw = StrCopy(raw);
    StrValue receiver = StrTrim(spec.parts[4], TrimBoth);
    // Without a receiver of its own the value goes to the target, but only a plain variable
    // qualifies; otherwise nothing is assigned and the value is just listed.
    if (receiver.length == 0 && info.plainVariable) receiver = target;
    if (receiver.length > 0) {
        StatusCode status = ScreenAssignVariable(receiver, raw);
        if (status != 0) return status;
    }
    StrValue value = info.isText ? StrTrim(raw, TrimTrailing) : raw;
    StrValue quoted = StrQuote(value, '\'');
    if (!quoted.defined()) return StrStatus(quoted);
    if (!c.first) c.values += ',', c.remembered += ',';
    c.first = false;
    c.values += Text(quoted);
    // An empty literal holds the password's place, so later values keep their position:
    // 'x','pw','y' is remembered as 'x','','y'.
    c.remembered += ScreenGetField(n).type == 'P' ? std::string("''") : Text(quoted);
    if (info.hasOperator && StrTrim(raw, TrimTrailing).length > 0) {
        // A text operand keeps its trailing blanks, unlike the listed value; other operands lose
        // leading blanks, so target QTY> with raw "   5" adds QTY>5.
        StrValue operand = info.isText ? StrQuote(raw, '\'') : StrTrim(raw, TrimLeading);
        if (!operand.defined()) return StrStatus(operand);
        if (!c.conditions.empty()) c.conditions += "&&";
        c.conditions += Text(target) + Text(operand);
        if (ScreenGetField(n).type != 'P') {
            if (!c.rememberedConditions.empty()) c.rememberedConditions += "&&";
            c.rememberedConditions += Text(target) + Text(operand);
        }
    }
    return 0;
}

// A password typed into the screen does not outlive it in the value buffers.
void ForgetPasswords() {
    ScreenInstance* inst = ScreenCurrentInstance();
    ScreenDefinition* def = ScreenCurrentDefinition();
    if (inst == nullptr || def == nullptr || inst->values == nullptr) return;
    for (u16 n = 1; n <= def->fieldCount; ++n) {
        const ScreenField& f = def->fields[n - 1];
        if (f.type != 'P') continue;
        std::memset(BufferOf(*inst, *def, BUF_CURRENT) + f.valueOffset, ' ', f.storageWidth);
        std::memset(BufferOf(*inst, *def, BUF_PREVIOUS) + f.valueOffset, ' ', f.storageWidth);
    }
}

}  // namespace

AcceptResult AcceptResults(StrValue text, u16 screen) {
    TempMarkT mark = TempMark();
    AreaSet(AREA_SYSTEM, SYS_CONDITIONS, StrLit(""));
    AcceptResult result;
    // Taken before the key word is rewritten below, so the caller still sees Ctrl+End here.
    result.lastKey = static_cast<u16>(WordGet(SV_LASTKEY));
    StatusCode status = IsAcceptingKey(WordGet(SV_LASTKEY)) ? 0 : USERCANCELED;
    Collected c;
    AcceptForm form = AcceptParse(text);
    // The first failing field ends the loop; variables of the fields before it have already been
    // assigned.
    for (u16 n = 1; status == 0 && n <= form.specs.size(); ++n)
        status = CollectField(form.specs[n - 1], n, c);
    ForgetPasswords();
    ScreenClose(static_cast<i16>(screen));
    if (WordGet(SV_LASTKEY) == KEYCLASS_CTRLEND) WordSet(SV_LASTKEY, KEYCLASS_ENTER);
    if (status != 0) c = Collected{};
    // Values and conditions in one temporary: "values" NUL "conditions".
    std::string both = c.values + '\0' + c.conditions;
    if (both.size() > 0xffff) {
        status = STRINGTOOLONG;
        both.assign(1, '\0');
        c = Collected{};
    }
    if (status == 0) {
        AreaSet(AREA_SYSTEM, SYS_ACCEPT_VALUES,
                StrMake(c.remembered.data(), static_cast<u32>(c.remembered.size())));
        AreaSet(AREA_SYSTEM, SYS_CONDITIONS,
                StrMake(c.rememberedConditions.data(),
                        static_cast<u32>(c.rememberedConditions.size())));
    }
    StrValue kept = TempReturn(mark, StrCopy(StrMake(both.data(), static_cast<u32>(both.size()))));
    result.status = status;
    // The split is the offset of the NUL: values 'A','B' (7 characters) and conditions X=1 give 11
    // bytes, so the conditions start at 8 with length 11 - 7 - 1 = 3.
    u16 split = static_cast<u16>(c.values.size());
    result.values = kept.defined() ? StrValue{kept.text, split} : StrLit("");
    result.conditions =
        kept.defined() ? StrValue{kept.text + split + 1, static_cast<u16>(kept.length - split - 1)}
                       : StrLit("");
    return result;
}
