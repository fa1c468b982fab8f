// report.h - the report engine: a report document printed to an output device once for the
// whole report and once per record of the current table that lies within two limits and
// satisfies a condition; the Report module's run, the record selection and the conditions.
#pragma once
#include <string>

#include "core/types.h"

// The limits dialog: shows the Accept `text` titled `title`; 0 with the dialog's condition
// text in *condition, 122 when the user cancels, or an error status.
using ReportLimitsHandler = StatusCode (*)(StrValue title, StrValue text, std::string* condition);

// Flags of ReportRun.
enum : u16 {
    REPORT_NO_DIALOG = 2,  // never show the limits dialog
};

struct ReportRequest {
    StrValue device;     // device text; empty: the console target of ReportTarget
    StrValue document;   // "document[;procedure file]"
    StrValue openList;   // tables to open for the report (DatOpenSet), may be empty
    StrValue condition;  // the caller's record condition, may be empty
    u16 flags = 0;
    ReportLimitsHandler limits = nullptr;  // none: no dialog
};

// Runs the report, again after a new limits dialog as long as a run ends with 2 or less.
// Returns 0, 122 (cancelled), 127 (no record at or after the lower limit, shown), or the
// first error of an expression, the document, the device or the data files.
StatusCode ReportRun(const ReportRequest& request);

// The Report module's run: mode 0 takes DEVICE$, DOCNAME$ and OPEN$ from the current
// parameter set; mode 1 the texts given. `condition` is the caller's record condition. As
// ReportRun, but a run that ended with "Out of Data" (shown) gives 0.
StatusCode ReportModuleRun(u16 mode, StrValue device, StrValue document, StrValue docSets,
                           StrValue files, StrValue condition);

// The limits dialog the module uses (an Accept); null until a dialog layer is present.
ReportLimitsHandler ReportDefaultLimitsHandler();

// Positions `table` on the next record (the current one when `next` is false) whose key does
// not pass `upper` and for which `condition` holds: 0, 2 when there is none, or a status.
StatusCode ReportSelect(u16 table, StrValue upper, StrValue condition, bool next);

// A DEVICE$ list as a device text: its first item evaluated when it is a text expression,
// every comma (of the evaluated text and of the list) an option's " /" ("LPT1,LP:66" gives
// "LPT1 /LP:66"; PRN$ holding 'LPT1,LP=66' gives "LPT1 /LP=66").  T
StrValue ReportDeviceText(StrValue deviceList);

// The device text of a report: an empty text goes to the value of PRN$, or to "reports.txt"
// when that is empty.  T
StrValue ReportTarget(StrValue deviceText);

// Joins two conditions with `op`: a condition beginning with "1&&" loses that prefix and
// empties the other; both non-empty give "(first)op(second)".  T
StrValue CombineConditions(StrValue first, StrValue second, StrValue op);
