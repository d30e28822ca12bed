#pragma once

#include "ReportFilter.h"
#include "ReportStatement.h"

namespace db {
class Dialect;
}

// The requisition analysis (内部领料分析): the lines of internal requisitions ("内部领料", every
// state) of a period in the chosen shops, with the settle bill, service item and vehicle each served,
// then subtotals over the chosen dimensions and the total "总合计". Rows: PX 0 lines (left out with
// TotalsOnly), 1 subtotals, 2 the total.
struct RequisitionAnalysisOptions {
    int CompID = 0;
    // Period, shops and search text (number, plate, settle bill, service code or name, requisitioner)
    // in both modes; mode 1 adds the dialog's condition on the lines' names.
    ReportFilter Filter;
    // The "汇总方式" text: the subtotals group by the shop ("门店"), the depot ("仓库") and the goods
    // ("商品") as it names them.
    QString Grouping = QStringLiteral("按商品");
    bool TotalsOnly = false;
};

// The items of "汇总方式", in order.
QStringList RequisitionGroupings();

ReportStatement RequisitionAnalysisStatement(const db::Dialect& dialect,
                                             const RequisitionAnalysisOptions& options);
