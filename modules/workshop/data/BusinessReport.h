#pragma once

#include "ReportFilter.h"
#include "ReportStatement.h"

namespace db {
class Dialect;
}

// The business report (营业报表): per shop and day, or per shop and month, the money of card sales
// (paid, on account), top-ups of paid cards, card settle bills (paid, on account) and walk-in settle
// bills (paid, on account), and their total. Period and shops apply to every source.
struct BusinessReportOptions {
    int CompID = 0;
    ReportFilter Filter;
    // "今年" and "去年": one row per shop and month (YF "3 月份"), else per shop and day.
    bool Monthly = false;
};
ReportStatement BusinessReportStatement(const db::Dialect& dialect, const BusinessReportOptions& options);
