/*
 * Posts a one-line stock-in or stock-out bill from the quick stock dialog's entries and supplies
 * that dialog's texts. The dialog fills the fields and may call PriceStockOut to price a stock-out
 * at the depot's cost. It then calls Post, which runs PostStockConfirm through RunOwnPosting and
 * clears the written IDs and number when errors come back. PostStockConfirm checks the entries
 * again, draws IDs and a bill number, and writes the line before the header. After both rows are
 * in, it compares the database's stock with zero.
 */
#include "TStockConfirmPosting.h"

#include "Connection.h"
#include "LineQuantities.h"
#include "PostingOutcome.h"
#include "PublicUtils.h"
#include "StateWords.h"
#include "StockUtils.h"
#include "VoucherUtils.h"

namespace {

// Quantities below this count as zero (rounding residues of the stock arithmetic).
constexpr double kQuantityEpsilon = 1e-9;

} // namespace

QString TStockConfirmPosting::Word() const {
    return IsStockIn ? QStringLiteral("入库") : QStringLiteral("出库");
}

QString TStockConfirmPosting::CheckEntries() const {
    // Zero gets its own text before QuantityRefusal looks at the amount.
    if (Amount == 0)
        return Word() + QStringLiteral("数量不允许为零！");
    // The direction is the dialog's: a negative stock-in would take goods out past the over-stock
    // check, a negative stock-out would bring them in at the depot's cost.
    if (const QString refusal = QuantityRefusal(Amount); !refusal.isEmpty())
        return Word() + refusal;
    if (!StockDate.isValid())
        return Word() + QStringLiteral("日期不允许为空！");
    if (DeptID.isEmpty())
        return Word() + QStringLiteral("门店不允许为空！");
    // A bill needs a depot: a shop without one would book goods nowhere.
    if (DepotID == 0)
        return Word() + QStringLiteral("门店没有仓库，不允许") + Word() + QStringLiteral("！");
    return {};
}

// A stock-in never exceeds stock. Example: for a stock-out with onHand 3, Amount 5 gives true and
// Amount 3 gives false.
bool TStockConfirmPosting::ExceedsStock(double onHand) const {
    return !IsStockIn && Amount > onHand;
}

QString TStockConfirmPosting::OverStockRefusal() const {
    return QStringLiteral("出库数量大于现有库存数量，不允许出库！");
}

QString TStockConfirmPosting::OverStockQuestion() const {
    return QStringLiteral("出库数量大于现有库存数量，是否确定超库存出库！");
}

QString TStockConfirmPosting::DoneText() const {
    return Word() + QStringLiteral("完成！");
}

QString TStockConfirmPosting::FailureText(const QStringList& errors) const {
    return Word() + QStringLiteral("失败，原因：") + errors.join(QLatin1Char('\n'));
}

// A stock-in keeps the Price the opener gave. This must run before Post for the stock-out line to
// carry the depot's cost.
void TStockConfirmPosting::PriceStockOut(db::Connection& conn) {
    if (!IsStockIn)
        Price = GetActualCost(conn, CompID, InvCode, DepotID);
}

QStringList TStockConfirmPosting::Post(db::Connection& conn) {
    const QStringList errors =
        RunOwnPosting(conn, [&](QStringList& stopped) { PostStockConfirm(conn, stopped); });
    // The IDs and number were set during the failed posting, so they are cleared to keep the
    // dialog from naming a bill that was not kept.
    if (!errors.isEmpty()) {
        StockOrderID = 0;
        StockOrderItemID = 0;
        StockOrderNumber.clear();
    }
    return errors;
}

void TStockConfirmPosting::PostStockConfirm(db::Connection& conn, QStringList& errors) {
    if (const QString refusal = CheckEntries(); !refusal.isEmpty()) {
        errors.append(refusal);
        return;
    }
    // A valid preset Now is used as it is; otherwise the server's clock dates the bill and names
    // its number.
    const QDateTime now = Now.isValid() ? Now : conn.serverNow();
    const QDate day = now.date();
    const double q = Amount;
    const double p = Price;
    // One rounded total feeds the line sums and every header sum. Example: 3 at 2.5 writes 7.5 in
    // each.
    const double total = RoundCents(q * p); // the line and the header hold the same cents

    StockOrderID = NextID(conn, CompID, QStringLiteral("StockOrder"));
    StockOrderItemID = NextID(conn, CompID, QStringLiteral("StockOrderItem"));
    StockOrderNumber =
        NewBillNumber(conn, CompID, IsStockIn ? QStringLiteral("OI-") : QStringLiteral("OU-"), day);

    // Exactly one side is filled: a stock-in puts q and total in the RK columns and zero in the CK
    // columns, and a stock-out does the reverse.
    const double rkAmount = IsStockIn ? q : 0;
    const double rkTotal = IsStockIn ? total : 0;
    const double ckAmount = IsStockIn ? 0 : q;
    const double ckTotal = IsStockIn ? 0 : total;
    InsertStockOrderItem(conn, {.CompID = CompID,
                                .InvCode = InvCode,
                                .InvUnit = InvUnit,
                                .StockOrderItemID = StockOrderItemID,
                                .StockOrderID = StockOrderID,
                                .NoTaxPrice = p,
                                .TaxPrice = p,
                                .RKAmount = rkAmount,
                                .RKNoTaxTotalSum = rkTotal,
                                .RKTaxTotalSum = rkTotal,
                                .CKAmount = ckAmount,
                                .CKNoTaxTotalSum = ckTotal,
                                .CKTaxTotalSum = ckTotal,
                                .CostObject = CostObject,
                                .Memo = Memo});
    // The header goes in second; InsertStockOrder throws db::Error here if conn has no open
    // transaction.
    InsertStockOrder(conn, {.CompID = CompID,
                            .StockOrderID = StockOrderID,
                            .StockOrderNumber = StockOrderNumber,
                            .StockOrderDate = QDateTime(StockDate, QTime(0, 0)),
                            .DeptID = DeptID,
                            .DepotID = DepotID,
                            .StockOrderType = StockOrderType,
                            .Style = QStringLiteral(" "),
                            .State = billstate::kOnAccount,
                            .NoTaxTotalSum = total,
                            .TaxTotalSum = total,
                            .TotalSum = total,
                            .SettleDate = QDateTime(day, QTime(0, 0)),
                            .SettleSum = total,
                            .Returned = QStringLiteral("N"),
                            .Creator = Operator,
                            .CreateTime = now});

    // The database has booked the bill by now; what it holds is what the stock was before, less q.
    if (!IsStockIn && IsSuperStockForbidden(conn, CompID) &&
        GetStockAmount(conn, CompID, InvCode, DepotID) < -kQuantityEpsilon)
        errors.append(OverStockRefusal());
}
