/*
 * Holds the cent-level money helpers and the writers of voucher rows. The two insert functions and
 * the ledger copy each refuse to run outside an open transaction, so a posting's header, items and
 * ledger rows are written within that transaction. CopySettleBillToAccountMX takes the line count
 * (given or counted) and draws one block of IDs for that many rows. It then copies every line with
 * a single INSERT … SELECT and throws when the rows written differ from the count.
 */
#include "VoucherUtils.h"

#include "Connection.h"
#include "DbError.h"
#include "DisplayFormat.h"
#include "InsertRow.h"
#include "PublicUtils.h"
#include "Query.h"
#include "StateWords.h"

#include <cmath>

bool SameCents(double a, double b) {
    // Rounded as doubles: a whole number of cents beyond the range of an integer stays exact enough
    // to tell 1e20 from 3e20, and a value that is no number equals nothing.
    if (!std::isfinite(a) || !std::isfinite(b))
        return false;
    // Reached only with two finite values, so infinities never compare equal, not even with
    // themselves; 1.004 and 0.996 both give 1.00 and count as equal.
    return RoundCents(a) == RoundCents(b);
}

QString MoneyText(double amount) {
    // Rounded to cents first, so that -0.001 is written 0.00 and not -0.00.
    return QString::number(RoundCents(amount), 'f', 2);
}

QString NumberText(double value) {
    return db::DisplayFormat::plainNumber(value);
}

QString PayTypeMemo(const QString& payType1, double payNumber1, const QString& payType2, double payNumber2,
                    const QString& payType3, double payNumber3) {
    // The six values are filled in one arg call, so a pay type that itself contains %3 is not
    // substituted again. Example: 现金,100 / 刷卡,20.5 / empty,0 gives 现金:100.00元;刷卡:20.50元;:0.00元.
    return QStringLiteral("%1:%2元;%3:%4元;%5:%6元")
        .arg(payType1, MoneyText(payNumber1), payType2, MoneyText(payNumber2), payType3,
             MoneyText(payNumber3));
}

QString NewVoucherNumber(db::Connection& conn, int compId, const QString& prefix, const QDate& date,
                         int width) {
    // Delegates unchanged to NewBillNumber, so voucher and bill numbers come from the same code.
    return NewBillNumber(conn, compId, prefix, date, width);
}

namespace {

QVariant optionalValue(const std::optional<double>& v) {
    // An unset optional becomes a NULL of type Double rather than 0, so the column stays empty; a
    // set one is written as is, 0 included.
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double));
}

QVariant optionalText(const std::optional<QString>& v) {
    // The same for text: an unset value gives a NULL string, which differs from an empty string.
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::QString));
}

} // namespace

void InsertAccountOrder(db::Connection& conn, const AccountOrderRow& row) {
    // Checked before anything is written, so a call outside a transaction leaves the table
    // untouched.
    if (!conn.inTransaction())
        throw db::Error(QStringLiteral("InsertAccountOrder must run inside the posting transaction"));
    // PayNumberSum is computed here from the three amounts, so it always matches them; the three
    // pay amounts themselves are written even when they are 0.
    InsertRow("AccountOrder", {{"CompID", row.CompID},
                               {"OrderID", row.OrderID},
                               {"OrderNumber", row.OrderNumber},
                               {"OrderDate", row.OrderDate},
                               {"DeptID", row.DeptID},
                               {"OrderState", row.OrderState},
                               {"AccountType", row.AccountType},
                               {"PayType1", row.PayType1},
                               {"PayType2", row.PayType2},
                               {"PayType3", row.PayType3},
                               {"PayNumber1", row.PayNumber1},
                               {"PayNumber2", row.PayNumber2},
                               {"PayNumber3", row.PayNumber3},
                               {"PayType4", optionalText(row.PayType4)},
                               {"PayNumberSum", row.PayNumberSum()},
                               {"JEKPaidMoney", optionalValue(row.JEKPaidMoney)},
                               {"VipCardID", row.VipCardID},
                               {"ClientID", row.ClientID},
                               {"VehicleID", row.VehicleID},
                               {"IsCensor", row.IsCensor},
                               {"Censor", row.Poster},
                               {"CheckOutDate", row.Time},
                               {"Accounter", row.Poster},
                               {"AccountDate", row.Time},
                               {"Summary", row.Summary},
                               {"Memo", row.Memo},
                               {"Creator", row.Poster},
                               {"CreateTime", row.Time},
                               {"Updater", row.Poster},
                               {"UpdateTime", row.Time},
                               {"SettleSum", optionalValue(row.SettleSum)}})
        .exec(conn);
}

void InsertAccountOrderItem(db::Connection& conn, const AccountOrderItemRow& row) {
    if (!conn.inTransaction())
        throw db::Error(QStringLiteral("InsertAccountOrderItem must run inside the posting transaction"));
    // Only JEKPaidMoney and Subject can be NULL; the five sums are always written, 0 included.
    InsertRow("AccountOrderItem", {{"CompID", row.CompID},
                                   {"OrderItemID", row.OrderItemID},
                                   {"OrderID", row.OrderID},
                                   {"BillID", row.BillID},
                                   {"BillType", row.BillType},
                                   {"TotalSum", row.TotalSum},
                                   {"HaveSum", row.HaveSum},
                                   {"RemainSum", row.RemainSum},
                                   {"BalanceSum", row.BalanceSum},
                                   {"SettleSum", row.SettleSum},
                                   {"JEKPaidMoney", optionalValue(row.JEKPaidMoney)},
                                   {"IsCompleted", row.IsCompleted},
                                   {"Memo", row.Memo},
                                   {"Creator", row.Poster},
                                   {"CreateTime", row.Time},
                                   {"Updater", row.Poster},
                                   {"UpdateTime", row.Time},
                                   {"Subject", optionalText(row.Subject)}})
        .exec(conn);
}

int SettleBillLineCount(db::Connection& conn, int compId, qint64 billId) {
    // One round trip adds the three line counts; an unknown bill, or one without lines, gives 0.
    db::Query q(
        conn,
        QStringLiteral(
            R"(SELECT (SELECT COUNT(*) FROM SettleService WHERE CompID = :CompID AND BillID = :BillID) + (SELECT COUNT(*) FROM SettleInv WHERE CompID = :CompID AND BillID = :BillID) + (SELECT COUNT(*) FROM SettleOther WHERE CompID = :CompID AND BillID = :BillID))"));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("BillID"), billId);
    return q.scalar().toInt();
}

int CopySettleBillToAccountMX(db::Connection& conn, const AccountMXCopy& copy) {
    const int compId = copy.CompID;
    if (!conn.inTransaction())
        throw db::Error(QStringLiteral("CopySettleBillToAccountMX must run inside the posting transaction"));
    // A positive copy.Lines is taken as the expected count; 0 or less makes the function count
    // now. If the posting read 3 lines and a fourth was added since, 4 rows are written and the
    // check below fails.
    const int n = copy.Lines > 0 ? copy.Lines : SettleBillLineCount(conn, compId, copy.BillID);
    if (n == 0)
        return 0; // no block is drawn: the counter stays as it was
    // The block covers n IDs starting at first, and ROW_NUMBER gives the rows first to first+n-1:
    // first 501 and n 3 give 501, 502, 503.
    const qint64 first = NextID(conn, compId, QStringLiteral("AccountMX"), n);
    // Any negative Sign becomes -1 and anything else +1: Sign -5 writes negated amounts, while
    // Sign 0 writes them unchanged.
    const int sign = copy.Sign < 0 ? -1 : 1;
    // Applies to the line cost iCost only: 0 writes 0, and COALESCE keeps a missing cost at 0 as
    // well, while the bill's TotalCost is always written times Sign.
    const int costFactor = copy.CarryCost ? sign : 0;
    // Commission is carried only when asked for and when BonusState equals the settled word;
    // otherwise every line's Bonus is written 0, while BonusSum still follows Sign.
    const int bonusFactor = copy.CarryBonus && copy.BonusState == billstate::kSettled ? sign : 0;
    // At 0 the CASE writes NULL into JEKPaidMoney and iJEKPaidMoney instead of 0.
    const int cardFactor = copy.CarryCardPart ? sign : 0;
    // The rows are numbered services first, then goods, then extra charges, each by BillItemID. The
    // ledger was first kept in a database whose Chinese collation sorts by reading, where "MXType
    // descending" gives exactly 项目 (xiang), 商品 (shang), 附加费用 (fu); the explicit rank gives
    // that order on every engine whatever its collation.
    db::Query q(conn,
                QStringLiteral(
                    R"(INSERT INTO AccountMX (CompID, OrderMXID, OrderID, OrderItemID, BillID, BillNumber,
                    BillItemID, BillStyle, SettleStyle, BillState, BillDate, PaidDate, SellDeptID,
                    SettleDeptID, PersonID, DepotID, VehicleID, VipCardID, ClientSource, SettleBillType,
                    TotalMoney, PaidMoney, JEKPaidMoney, TotalCost, BonusSum, Memo, MXType, ServiceID,
                    Invcode, OtherService, Amount, Price, iMoney, iPaidMoney, iJEKPaidMoney, Agio,
                    SettleType, iCost, Bonus, CostObject)
                SELECT b.CompID, :First - 1 + ROW_NUMBER() OVER (ORDER BY l.MXRank, l.BillItemID), :OrderID,
                    :OrderItemID, b.BillID, b.BillNumber, l.BillItemID, b.BillStyle, b.SettleStyle,
                    :BillState, b.BillDate, b.PaidDate, b.SellDeptID, b.SettleDeptID, b.PersonID, b.DepotID,
                    b.VehicleID, b.VipCardID, b.ClientSource, b.SettleBillType, :Sign * b.TotalMoney,
                    :Sign * b.PaidMoney,
                    CASE WHEN :CardFactor = 0 THEN NULL ELSE :CardFactor * b.JEKPaidMoney END,
                    :Sign * b.TotalCost, :Sign * b.BonusSum, b.Memo, l.MXType, l.ServiceID, l.InvCode,
                    l.OtherService, :Sign * l.Amount, l.Price, :Sign * l.iMoney, :Sign * l.iPaidMoney,
                    CASE WHEN :CardFactor = 0 THEN NULL ELSE :CardFactor * l.iJEKPaidMoney END, l.Agio,
                    l.SettleType, :CostFactor * COALESCE(l.iCost, 0), :BonusFactor * COALESCE(l.Bonus, 0),
                    l.CostObject
                FROM (SELECT 0 AS MXRank, CAST('项目' AS varchar(10)) AS MXType, BillItemID, ServiceID,
                    CAST(NULL AS varchar(20)) AS InvCode, CAST(NULL AS varchar(100)) AS OtherService,
                    CAST(1 AS double precision) AS Amount, Price, iMoney, iPaidMoney, iJEKPaidMoney, Agio,
                    SettleType, Cost AS iCost, Bonus, CAST(NULL AS varchar(30)) AS CostObject
                    FROM SettleService
                    WHERE CompID = :CompID AND BillID = :BillID
                    UNION ALL SELECT 1, '商品', BillItemID, NULL, InvCode, NULL, AMount, InvPrice, iMoney,
                        iPaidMoney, iJEKPaidMoney, Agio, SettleType, iCost, Bonus, CostObject
                    FROM SettleInv
                    WHERE CompID = :CompID AND BillID = :BillID
                    UNION ALL SELECT 2, '附加费用', BillItemID, NULL, NULL, OtherService, AMount, Price, iMoney,
                        iPaidMoney, iJEKPaidMoney, Agio, SettleType, iCost, Bonus, NULL
                    FROM SettleOther
                    WHERE CompID = :CompID AND BillID = :BillID) l
                JOIN SettleBill b ON b.CompID = :CompID AND b.BillID = :BillID)"));
    // The JOIN to SettleBill needs the header row: a bill whose header is missing copies nothing,
    // and the count check then fails. Service lines get Amount 1; Price and Agio are copied
    // without Sign.
    q.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("BillID"), copy.BillID)
        .bind(QStringLiteral("First"), first)
        .bind(QStringLiteral("OrderID"), copy.OrderID)
        .bind(QStringLiteral("OrderItemID"), copy.OrderItemID)
        .bind(QStringLiteral("BillState"), copy.BillState)
        .bind(QStringLiteral("Sign"), sign)
        .bind(QStringLiteral("CostFactor"), costFactor)
        .bind(QStringLiteral("BonusFactor"), bonusFactor)
        .bind(QStringLiteral("CardFactor"), cardFactor)
        .exec();
    const int written = q.numRowsAffected();
    // The rows already inserted are not removed here; they stay in the caller's open transaction
    // when the error is thrown.
    if (written != n)
        throw db::Error(QStringLiteral("结算单明细在记帐时发生变化，请刷新后重试！"));
    return written;
}
