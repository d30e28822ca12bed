#pragma once

#include "ReportFilter.h"
#include "ReportStatement.h"

#include <functional>

namespace db {
class Connection;
}

// The sales ledger (销售台帐报表): one row per sold item of the settle bills paid in the period (its
// share of the period's receipts, its cost with the material requisitioned for it, its bonus), per
// card sold and per top-up, or in the points view per points entry; then summary rows by item, by item
// class or by class and payment method, and the grand total. Built in the scratch tables
// V_AccountOrder and V_BillHZ. Period, shops, search and options apply in both modes; mode 1 adds the
// query-condition dialog's condition (names of V_BillHZ, and iPaidMoney and Profit as the run shows
// them) to every part of the result.
struct SalesLedgerOptions {
    enum Summary { ByItem = 0, ByClass = 1, ByClassAndPayment = 2 };

    int CompID = 0;
    qint64 TempID = 0;
    ReportFilter Filter;
    bool NotRequisitionedOnly = false; // "只显示未领料项目"
    bool NotCompleteOnly = false;      // "只显示未完工项目"
    bool CardConsumptionOnly = false;  // "只显示金额卡消费"
    bool PointsOnly = false;           // "只显示积分充值/兑换"
    bool SummaryOnly = false;          // "只显示汇总"
    Summary SummaryMode = ByClass;
};

// The refusal of options that exclude each other, or empty.
QString SalesLedgerRefusal(const SalesLedgerOptions& options);

// Runs the report (refused options run nothing): fills the scratch tables, hands the result statement
// to `open` while the run's rows exist, then removes them, also when a step fails.
void RunSalesLedger(db::Connection& conn, const SalesLedgerOptions& options,
                    const std::function<void(const ReportStatement&)>& open);
