#pragma once

#include "StockBillPostings.h"
#include "TPaymentInfo.h"
#include "TRuleOutcome.h"

#include <QDateTime>

namespace db {
class Connection;
}

// The state changes of expense, other expenditure and other income bills, each one transaction on
// the connection and guarded by the state it starts from, so that two desktops acting on one bill
// cannot both succeed: 入帐 (在制 -> 入帐, with the settlement accounts of the payment dialog) and
// 审核 (the audit flag of a posted bill). There is no way back.

// The steps the editor offers on a bill: 入帐 and 审核.
enum class TExpenseStep { Post, Audit };

// May the step be taken on a bill of `lines` lines in `state`, audited when `censored` is "Y"? The
// refusal, or none; the posting asks the same again of the bill as it reads it in its transaction.
TRuleOutcome ExpenseStepRefusal(TExpenseStep step, int lines, const QString& state, const QString& censored);

// Posts the bill with the confirmed payment. The amount is the sum of the stored lines, written
// into SettleSum; the payment must add up to it to the cent.
TPostingOutcome PostExpenseBill(db::Connection& conn, int compId, qint64 orderId, const TPaymentInfo& payment,
                                const QString& user, const QDateTime& now);
// Marks a posted bill audited.
TPostingOutcome AuditExpenseBill(db::Connection& conn, int compId, qint64 orderId, const QString& user,
                                 const QDateTime& now);
