#pragma once

#include "PostingOutcome.h"
#include "TRuleOutcome.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <QtGlobal>

namespace db {
class Connection;
}

// The state changes of the stock module's own bills (opening stock, other stock-in and stock-out,
// transfers, price adjustments, counts), each one transaction on the connection: 在制 -> 审核 (audit),
// 审核 -> 在制 (audit withdrawn), 在制 or 审核 -> 入帐 (posting). Every change is guarded by the state
// it starts from, so two desktops acting on one bill cannot both succeed. Posting a transfer-out
// bill writes its transfer-in bill in the same transaction. When company setting 20002 forbids
// over-stock, posting checks the stock again inside its transaction, against what the database holds
// (two desktops issuing the last units at once cannot both succeed).

// The goods a stored bill would take below the stock on hand, in the form of its type: summed per
// depot and goods over the stored lines (other stock-out, transfers, sales, purchase returns by the
// size of their negative quantities; ordered by depot and goods), or
// line by line in line order (counts, price adjustments). Empty for the other types.
QVector<TStockShortage> CollectShortages(db::Connection& conn, int compId, qint64 stockOrderId);

// On PostgreSQL, the locks the database's StockSum upkeep takes for the bill's document and keys, so
// that what a posting reads of the stock on hand stays true until it commits. SQLite's write lock
// (taken when the transaction begins) already does that.
void LockStockOfBill(db::Connection& conn, int compId, qint64 stockOrderId);

// Header totals from the stored lines, by the bill's type: the amount column into NoTaxTotalSum,
// and the amount column (or, with tax, the amount-with-tax column) into TaxTotalSum and TotalSum.
void SyncStockBillTotals(db::Connection& conn, int compId, qint64 stockOrderId);

// The steps of the stock bill editor.
enum class TStockBillStep { Audit, WithdrawAudit, Post };
// May the step be taken on a bill (its kind's `word`, "入库单", ...) of `lines` lines in `state`, as
// the editor holds it or as the posting reads it again? The refusal (a warning), or none.
TRuleOutcome StockBillStepRefusal(TStockBillStep step, int lines, const QString& state, const QString& word);

TPostingOutcome AuditStockBill(db::Connection& conn, int compId, qint64 stockOrderId, const QString& user,
                               const QDateTime& now);
TPostingOutcome WithdrawStockBillAudit(db::Connection& conn, int compId, qint64 stockOrderId,
                                       const QString& user, const QDateTime& now);
// Posts the bill (a transfer-out bill with its transfer-in bill). now: the server time; its date
// numbers a transfer-in bill.
TPostingOutcome PostStockBill(db::Connection& conn, int compId, qint64 stockOrderId, const QString& user,
                              const QDateTime& now);
