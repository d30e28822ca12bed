#pragma once

#include "ReportFilter.h"
#include "ReportStatement.h"

namespace db {
class Dialect;
}

// The work commissions (施工提成分析): the commission-bearing lines of audited work orders, per work
// day (or month) and the parts the grouping choice names: shop, worker, work item, wage item, work
// class. Lines without commission and orders not audited are not counted; a worker missing from
// PERSON counts with an empty name.
struct WorkCommissionOptions {
    int CompID = 0;
    // Period (WorkDate), shops (the order's DeptID) and search (work item or worker name) hold in both
    // modes; mode 1 adds the dialog's condition on the result's columns.
    ReportFilter Filter;
    bool Monthly = false;
    // The choice "统计方式"; a part is grouped when the text holds its word: "门店", "施工员",
    // "施工项目", "薪金项目", "施工类别".
    QString GroupBy;
};

struct WorkCommissionParts {
    bool Shop = false, Worker = false, Item = false, Wage = false, Class = false;
    static WorkCommissionParts Of(const QString& choice);
};

// CheckOutDate (the label of WorkDate), DeptID, DeptName, WorkServiceID, ServiceName, PersonID,
// PERSON_NAME, WageService, ServiceType, iCount, BonusSum; parts not grouped are blank. Ordered by
// label, shop, worker name, work item, wage item, work class.
ReportStatement WorkCommissionStatement(const db::Dialect& dialect, const WorkCommissionOptions& options);
