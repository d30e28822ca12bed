#pragma once

#include "ReportFilter.h"
#include "ReportStatement.h"

namespace db {
class Dialect;
}

// "客户来源汇总分析": the settled bills ("收讫", "入帐") of a period and shops counted by the client
// source on the bill (none: one blank), each with its share of all of them in percent (BL; the shares
// of a run add up to 100). The detail lists the bills of one source under the same period and shops.
struct ClientSourceOptions {
    int CompID = 0;
    // Period on the bill date and shops on the selling shop; mode 1: the dialog's condition on the
    // counted rows (the window hands no period then and only the shops the user may see).
    ReportFilter Filter;
};
ReportStatement ClientSourceStatement(const db::Dialect& dialect, const ClientSourceOptions& options);
// The bills of `source` (a blank for bills without one) under the summary's own period and shops.
ReportStatement ClientSourceDetailStatement(const ClientSourceOptions& options, const QString& source);
