#pragma once

#include "ReportFilter.h"
#include "ReportStatement.h"

namespace db {
class Dialect;
}

// "应付帐款统计": per supplier, what the company owed at the start of the period, bought in it, paid
// and prepaid in it and owes at its end. Documents count when they are purchase receipts or returns in
// "入帐" or "付讫" of the filter's shops (their TotalSum is owed; negative for returns); payments are
// the purchase items (BillType "采购结算") of vouchers, dated by the voucher's OrderDate, each its
// item's SettleSum (refunds and write-offs negative), an advance when the voucher's AccountType is
// "预付款"; a payment belongs to the document it names, whatever that document's date.
struct PayablesOptions {
    int CompID = 0;
    // From and To are both required; Shops, Search (supplier name, spell code) and, in mode 1, the
    // dialog's condition on the summary's columns.
    ReportFilter Filter;
    // "期末余额为零不显示": suppliers whose closing balance is 0 (in cents) are left out.
    bool NoZero = false;
};

// One row per supplier: QCWFJE (opening), BQYFJE (purchases), BQFKJE (payments without advances),
// BQYFKJE (advances), QMYE = QCWFJE + BQYFJE - BQFKJE - BQYFKJE, with the supplier's code, name and
// type; ordered by supplier.
ReportStatement PayablesStatement(const db::Dialect& dialect, const PayablesOptions& options);
// The counted documents of one supplier dated up to the end of the period (no limit when To is
// invalid), each with FKJE and YFKJE paid on it up to then, SettleSum = FKJE + YFKJE and RemainSum =
// TotalSum - SettleSum; ordered by document.
ReportStatement PayablesDetailStatement(const PayablesOptions& options, qint64 clientId);
