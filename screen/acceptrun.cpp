// acceptrun.cpp - the AcceptRun module (the Accept of a parameter record, then its handler)
// and AcceptOptions (one check box per option bit of a condition word).
#include <string>

#include "core/lines.h"
#include "core/modparams.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/evaluate.h"
#include "screen/accept.h"
#include "screen/screen_internal.h"

namespace {

// Runs an Accept from stored parameters or from a word of option bits. AcceptRun finds the
// parameter file, pushes its record as the current parameter set, lets RunWithParameters read the
// texts and call the finish handler, and pops the set again. AcceptOptions instead builds its own
// Accept text and writes the answers back into the word.
StatusCode NeedsParameter(u16 n) {
    TempScope scope;
    return StatusMessage(BADINPUTDATA, ParamName(n), false);
}

// The parameter file of a module text "FILE[.PPN],n": the name as given when it has an
// extension, else with "PPN".
StrValue ParameterFile(StrValue name) {
    if (StrFindChar(name, '.', QuoteAware) != kNotFound) return name;
    return KindFile(name, KIND_PPN);
}

StatusCode RunWithParameters(i16 handler) {
    TempScope scope;
    StrValue text = CurrentParamRaw(PARM_ACBOUND, 0);
    if (StrTrim(text, TrimBoth).length == 0) return NeedsParameter(PARM_ACBOUND);
    StrValue title = CurrentParamRaw(PARM_WINNAME, 0);
    AcceptResult r = Accept(title, text);
    // Cancelling is a normal end for the module, so it is reported as success and the handler is
    // not called.
    if (r.status != 0) return r.status == USERCANCELED ? 0 : r.status;
    if (r.values.length == 0) return 0;
    i16 entry = handler;
    // A handler of -1 means the entry number comes from the parameter set; 0, from either source,
    // counts as missing.
    if (entry == -1) entry = EvaluateInteger(CurrentParamRaw(PARM_ACCEPT_PRC, 0));
    if (entry == 0) return NeedsParameter(PARM_ACCEPT_PRC);
    ScreenFinishHandler finish = FinishHandlerAt(entry);
    return finish != nullptr ? finish(EVENT_BUTTON) : 0;
}

}  // namespace

StatusCode AcceptRun(StrValue moduleText, i16 handler) {
    TempScope scope;
    ModuleSpec spec = ParseModuleSpec(moduleText);
    // Blanks are trimmed outside and again inside the quotes, so " NAME " in quotes also gives
    // NAME.
    StrValue name = StrTrim(StrUnquote(StrTrim(spec.name, TrimBoth)), TrimBoth);
    StrValue file = ParameterFile(name);
    if (name.length == 0 || FindInFolders(AreaGet(AREA_ENV, ENV_APPFOLDER), file).length == 0)
        return StatusMessage(FILENOTFOUND, file, false);
    StatusCode pushed = PushParameterSet(file, KIND_PPN, StrFromInt(spec.number2));
    if (pushed == kNotFound) return 0;  // no record of that number: nothing to run
    if (pushed != 0) return pushed;
    StatusCode status = RunWithParameters(handler);
    // Reached whenever the push succeeded, whatever the run returned, so pushes and pops stay
    // balanced.
    PopParameterSet();
    return status;
}

StatusCode AcceptOptions(StrValue title, StrValue names, u16 word) {
    TempScope scope;
    u16 count = ListFieldCount(names, ',');
    u16 bits = static_cast<u16>(WordGet(word));
    std::string text;
    for (u16 i = 0; i < count && i < 16; ++i) {
        StrValue name = ListField(names, ',', static_cast<u16>(i + 1));
        if (i > 0) text += ',';
        // Names "Read,Write" with a word of 2 give 'Read:':'L1'::0,'Write:':'L1'::1.
        text += "'" + std::string(name.text, name.length) +
                ":':'L1'::" + (bits & (1u << i) ? "1" : "0");
    }
    AcceptResult r = Accept(title, StrMake(text.data(), static_cast<u32>(text.size())));
    // An error or a cancel leaves the word as it was.
    if (r.status != 0) return r.status;
    for (u16 i = 0; i < count && i < 16; ++i) {
        StrValue v = StrUnquote(ListField(r.values, ',', static_cast<u16>(i + 1)));
        bool on = v.length > 0 && v.text[0] == '1';
        // Only bits that have a name change: with two names, a word of 5 and answers 0 and 1, bit
        // 0 is cleared and bit 1 set, giving 6.
        bits = static_cast<u16>(on ? bits | (1u << i) : bits & ~(1u << i));
    }
    WordSet(word, static_cast<i16>(bits));
    return 0;
}
