// accept_internal.h - what the Accept files share: an Accept text read into its field
// specifications, with their labels, positions, types and targets.
#pragma once
#include <string>
#include <vector>

#include "core/types.h"
#include "screen/screen.h"

// One field specification: label:type:target:initial:receiver, then /ROW and /COL.
struct AcceptSpec {
    StrValue parts[5];  // views into the Accept text (empty when absent)
    u16 partCount = 0;
    i16 row = -1, column = -1;            // the /ROW and /COL options
    std::string label;                    // the label text shown (position group removed)
    i16 labelRow = -1, labelColumn = -1;  // from a position group
    bool reference = false;               // part 1 is a field reference name{file}
    u16 file = 0, fileField = 0;
    StatusCode status = 0;  // the reference's status
};

struct AcceptForm {
    StrValue text;    // the text after the ';' rule (a temporary or the text itself)
    StrValue fields;  // V: the field list
    StrValue params;  // V: the parameter text after " /"
    std::vector<AcceptSpec> specs;
};

// Splits an Accept text and reads its specifications (labels evaluated). The views point
// into a temporary of the caller's scope.
AcceptForm AcceptParse(StrValue text);
// The field records of a form, positioned as the labels require; the first error stops.
StatusCode AcceptFields(AcceptForm& form, std::vector<ScreenField>* out);
// The screen name made from the labels.
std::string AcceptScreenName(const AcceptForm& form);
// The target of specification n: part 3, or part 1 when part 3 is empty.
StrValue AcceptTargetText(const AcceptSpec& spec);

// The values of the previous run of the same text (area group 9 slot 7), for part 4.
StrValue AcceptRememberedValue(u16 n);  // T, unquoted
