// report_limits.cpp - the limits dialog of reports: an Accept titled "Report Limits Capture",
// whose condition joins the report's record condition.
#include <string>

#include "core/status.h"
#include "core/tempstack.h"
#include "output/report.h"
#include "screen/accept.h"

namespace {

StatusCode AcceptLimits(StrValue title, StrValue text, std::string* condition) {
    TempScope scope;
    AcceptResult result = Accept(title, text);
    if (result.status == kNotFound)  // no dialog window could be made
        return StatusMessage(WINDOWSCONTROLERROR, title, false);
    if (result.status == 0 && result.conditions.defined())
        condition->assign(result.conditions.text, result.conditions.length);
    return result.status;
}

}  // namespace

ReportLimitsHandler ReportDefaultLimitsHandler() {
    return &AcceptLimits;
}
