#pragma once

#include "ReportFilter.h"
#include "ReportStatement.h"

// The sales summaries of settled settle bills (states "收讫" and "入帐"): the service lines per sales
// item ("销售项目汇总分析") or the goods lines per goods item ("销售商品汇总分析"), and the single
// lines behind one summary row. Shops on the bill's selling shop.
struct SalesSummaryOptions {
    enum Lines { Services, Goods };

    int CompID = 0;
    Lines Kind = Services;
    // Mode 0: the period on BillDate and the shops; mode 1: the shops (the visible ones) and the
    // dialog's condition on the summary's own columns.
    ReportFilter Filter;
    // The class chosen in the tree (mode 0 only); blank: every class.
    QString ItemClass;
};

// Services: ServiceID, ServiceName, ServiceType, rc (lines), iPaidMoney, ordered by rc, then
// ServiceID. Goods: InvCode, InvName, InvStd, InvClass, InvUnit (of the line), AMount, iPaidMoney,
// ordered by InvCode.
ReportStatement SalesSummaryStatement(const SalesSummaryOptions& options);
// The lines of one item (ServiceID or InvCode) with their bill, vehicle, client, card, shop and sales
// adviser, in the period and shops of the filter (never the class or the dialog's condition), ordered
// by BillDate and BillID.
ReportStatement SalesSummaryDetailStatement(const SalesSummaryOptions& options, const QString& itemKey);
