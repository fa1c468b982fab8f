// report_limits.cpp - the limits dialog of reports: an Accept titled "Report Limits Capture".
#include "output/report.h"

ReportLimitsHandler ReportDefaultLimitsHandler() {
    return nullptr;  // the Accept dialog is not part of this build yet
}
