#pragma once

#include "ReportFilter.h"
#include "ReportStatement.h"

#include <functional>

namespace db {
class Connection;
}

// The daily turnover report (营业额日报表): every turnover event of a period in the chosen shops
// (receipts of settle bills, settle bills put on account, card sales received or on account,
// top-ups) and the summary rows (per payment method, "支付方式总合计", per business type,
// "金额卡消费", "赠送", "洗车台数"), built in the scratch tables V_SettleBill and V_BillMX.
//
// Period, shops and the totals-below option apply in both modes; mode 1 adds the query-condition
// dialog's condition to the events (names of the result; "Bill.VehicleID" and "Bill.Creator" for
// the vehicle and the recorder). A receipt that settles several documents gives each its share of
// every payment method (its SettleSum over the receipt's PayNumberSum), so the payment-method sums
// count its money once.
struct DailyTurnoverOptions {
    int CompID = 0;
    qint64 TempID = 0;
    ReportFilter Filter;
    // "合计显示在下方": details PX 1 and the summary blocks 2-7; else blocks 1-6 and details 7.
    bool TotalsBelow = false;
};

// Runs the report: fills the scratch tables, hands the result statement to `open` while the run's
// rows exist, then removes them, also when a step fails (the error reaches the caller).
void RunDailyTurnover(db::Connection& conn, const DailyTurnoverOptions& options,
                      const std::function<void(const ReportStatement&)>& open);
