#pragma once

#include "ReportFilter.h"
#include "ReportStatement.h"

namespace db {
class Dialect;
}

// The sales commissions (销售提成分析): the commission-bearing lines of paid settle bills ("收讫",
// dated by PaidDate) with their sales item or goods, and the paid cards ("收讫", dated by BalanceDate,
// named "办卡提成" with the card type as class), per day (or month) and shop, split as the grouping
// choice says. Lines and cards without commission are not counted.
struct SalesCommissionOptions {
    int CompID = 0;
    // Period and shops (each source's own date and shop column) and the search (item name or
    // salesperson) hold in both modes; mode 1 adds the dialog's condition on the result's columns.
    ReportFilter Filter;
    // "今年" and "去年": one label per month ("3月"), else per day.
    bool Monthly = false;
    // The choice "统计方式": "按门店", "按项目", "按人员", "按项目类别", "按人员+项目类别",
    // "按项目类别+项目", "按人员+项目类别+项目".
    QString GroupBy;
};

// PaidDate (the label), DeptID, DeptName, PERSON_NAME, ServiceType, ServiceID, ServiceName, TotalSum
// (sales), TotalBonusSum (commission); parts not grouped are blank. Ordered by date label, shop name,
// salesperson, class, item.
ReportStatement SalesCommissionStatement(const db::Dialect& dialect, const SalesCommissionOptions& options);
