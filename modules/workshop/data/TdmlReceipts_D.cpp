/*
 * Lists money still to collect on account and posts the ticked rows. ListStatement builds one
 * UNION ALL query: settle bills kept on account and cards sold on account, each with what has been
 * collected so far, then narrows it by the filter and the shops. Query runs that statement on the
 * connection. Ticked reads the ID, style and this-time amount of each ticked row, and
 * CollectTicked hands them with the receipt to PostCollection under the current company and user.
 */
#include "TdmlReceipts_D.h"

#include "Connection.h"
#include "Dialect.h"
#include "FieldDefs.h"
#include "SettleBillRecords.h"
#include "StateWords.h"

using namespace settlebill;

TdmlReceipts_D::TdmlReceipts_D(QObject* owner) : TdmlTickList_D(QStringLiteral("BillState"), owner) {
    // The amounts are computed by the statement: declared, so both engines give them as numbers. The
    // shops' codes, shown by no column, carry their labels for the query dialog.
    qryClientData->setFieldDefs(
        {fielddefs::money("TotalMoney", "应收金额"), fielddefs::money("PaidMoney", "挂帐金额"),
         fielddefs::money("SettleSum", "已收款金额"), fielddefs::money("TotalCost", "总成本"),
         fielddefs::money("BCSettleSum", "本次收款金额"), fielddefs::text("SellDeptID", 10, "销售门店编码"),
         fielddefs::text("SettleDeptID", 10, "结算门店编码")});
}

QString TdmlReceipts_D::SettledState() const {
    return kSettled;
}

// The amount still open on a row: on-account money minus what has been collected. Example:
// PaidMoney 500 and SettleSum 200 give 300.
double TdmlReceipts_D::OpenAmount() const {
    const db::ClientDataSet& ds = *qryClientData;
    return ds.value(QStringLiteral("PaidMoney")).toDouble() -
           ds.value(QStringLiteral("SettleSum")).toDouble();
}

QString TdmlReceipts_D::WithoutAmountText(int row) const {
    const db::ClientDataSet& ds = *qryClientData;
    // Only the row's BillNumber goes into the text.
    return CollectionWithoutAmountText(
        ds.valueAt(row, ds.fieldIndex(QStringLiteral("BillNumber"))).toString());
}

// For a settle bill, PaidMoney is the bill's paid money less the part drawn from a card. Example:
// 800 paid with JEKPaidMoney 300 leaves 500 on account. SettleSum totals the SettleSum of the
// voucher items of either settle document type, and a bill with no voucher items gets 0.
// Written-off bills are left out, and a NULL IsCancel counts as not written off.
ReportStatement TdmlReceipts_D::ListStatement(const db::Dialect& dialect, int compId, const ReportFilter& f) {
    ReportStatement s;
    s.Params.insert(QStringLiteral("CompID"), compId);
    // Supplies :OnAccount and :Settled, which both branches of the union use.
    s.Params.insert(billstate::Params());
    // The union takes its column names from the first branch, and the card branch fills them by
    // position: CardID as BillID and VipCardID, CardNumber as BillNumber, Sector as both shops,
    // CardSum as TotalMoney and PaidMoney, BalanceSum as SettleSum, CardState as BillState, and
    // '发卡结算' as BillStyle. BCSettleSum, the amount collected this time, starts at 0 cast to a
    // float on every row.
    s.Sql =
        QStringLiteral("SELECT 'N' AS XZ, u.*, %1 AS BCSettleSum FROM ("
                       // Settle bills kept on account, with what their vouchers collected.
                       R"(SELECT b.CompID, b.BillID, b.BillNumber, b.BillDate, b.SellDeptID,
                    da.DeptName AS SellDeptName, b.SettleDeptID, ds.DeptName AS SettleDeptName, b.VehicleID,
                    v.ClientID, c.ClientName, c.MobilePhone, v.VehicleNumber, v.VehicleBrand,
                    v.VehicleStyle, b.TotalMoney, %2 AS PaidMoney, b.PaidDate,
                    COALESCE(k.Collected, 0) AS SettleSum, b.TotalCost, b.BillState, b.BillStyle,
                    b.SettleStyle, b.VipCardID, vc.CardNumber, vc.CardName, vc.CardType, vc.ConsumeCount,
                    b.ClientSource, b.Memo, t.SCIntegral, b.PersonID, p.PERSON_NAME
                FROM SettleBill b
                LEFT JOIN Dept da ON da.CompID = b.CompID AND da.DeptID = b.SellDeptID
                LEFT JOIN Dept ds ON ds.CompID = b.CompID AND ds.DeptID = b.SettleDeptID
                LEFT JOIN Vehicle v ON v.CompID = b.CompID AND v.VehicleID = b.VehicleID
                LEFT JOIN Client c ON c.CompID = v.CompID AND c.ClientID = v.ClientID
                LEFT JOIN VipCard vc ON vc.CompID = b.CompID AND vc.CardID = b.VipCardID
                LEFT JOIN Card t ON t.CompID = vc.CompID AND t.CardID = vc.DefineCardID
                LEFT JOIN PERSON p ON p.CompID = b.CompID AND p.PERSON_ID = b.PersonID
                LEFT JOIN (SELECT CompID, BillID, SUM(COALESCE(SettleSum, 0)) AS Collected
                    FROM AccountOrderItem
                    WHERE CompID = :CompID AND BillType IN ('装饰结算', '消费结算')
                    GROUP BY CompID, BillID) k ON k.CompID = b.CompID AND k.BillID = b.BillID
                WHERE b.CompID = :CompID AND b.SettleStyle = '挂帐结算' AND b.BillState IN (:OnAccount, :Settled)
                    AND COALESCE(b.IsCancel, 'N') <> 'Y'
                UNION ALL )"
                       // Cards sold on account.
                       R"(SELECT v.CompID, v.CardID, v.CardNumber, v.CardDate, v.Sector, d.DeptName, v.Sector,
                    d.DeptName, v.VehicleID, v.ClientID, c.ClientName, c.MobilePhone, h.VehicleNumber,
                    h.VehicleBrand, h.VehicleStyle, v.CardSum, v.CardSum, v.BalanceDate,
                    COALESCE(v.BalanceSum, 0), 0, v.CardState, '发卡结算', v.CardStyle, v.CardID, v.CardNumber,
                    v.CardName, v.CardType, 0, c.ClientSource, v.Memo, t.SCIntegral, v.BusinessMan,
                    p.PERSON_NAME
                FROM VipCard v
                LEFT JOIN Dept d ON d.CompID = v.CompID AND d.DeptID = v.Sector
                LEFT JOIN Client c ON c.CompID = v.CompID AND c.ClientID = v.ClientID
                LEFT JOIN Vehicle h ON h.CompID = v.CompID AND h.VehicleID = v.VehicleID
                LEFT JOIN Card t ON t.CompID = v.CompID AND t.CardID = v.DefineCardID
                LEFT JOIN PERSON p ON p.CompID = v.CompID AND p.PERSON_ID = v.BusinessMan
                WHERE v.CompID = :CompID AND v.CardStyle = '挂帐结算' AND v.CardState IN (:OnAccount, :Settled)) u
                WHERE u.CompID = :CompID)")
            .arg(dialect.castFloat(QStringLiteral("0")),
                 dialect.castFloat(QStringLiteral("COALESCE(b.PaidMoney, 0) - COALESCE(b.JEKPaidMoney, 0)")));
    // Mode 1 uses only the query dialog's condition. Any other mode filters by the period on
    // BillDate and searches the text in the client name, card number, plate and mobile phone. The
    // shop filter follows in both cases.
    if (f.Mode == 1) {
        s.Sql += f.DialogCondition(s.Params);
    } else {
        s.Sql += f.Period(QStringLiteral("u.BillDate"), s.Params);
        s.Sql += f.SearchIn(dialect,
                            {QStringLiteral("u.ClientName"), QStringLiteral("u.CardNumber"),
                             QStringLiteral("u.VehicleNumber"), QStringLiteral("u.MobilePhone")},
                            s.Params);
    }
    s.Sql += f.ShopIn(QStringLiteral("u.SellDeptID"), s.Params);
    // Newest first, then by plate within a date.
    s.Sql += QStringLiteral(" ORDER BY u.BillDate DESC, u.VehicleNumber");
    return s;
}

void TdmlReceipts_D::Query(const ReportFilter& filter) {
    // Without a connection the list is left as it is.
    if (!Connection)
        return;
    const ReportStatement s = ListStatement(Connection->dialect(), GetCompID(), filter);
    ReopenData(s.Sql, s.Params);
}

QVector<TCollection> TdmlReceipts_D::Ticked() const {
    QVector<TCollection> out;
    const db::ClientDataSet& ds = *qryClientData;
    // A closed set gives no collections.
    if (!ds.active())
        return out;
    const int id = ds.fieldIndex(QStringLiteral("BillID"));
    const int style = ds.fieldIndex(QStringLiteral("BillStyle"));
    const int amount = ds.fieldIndex(QStringLiteral("BCSettleSum"));
    // One collection per ticked row, in the order TickedRows returns them, carrying the
    // BCSettleSum typed on that row.
    for (int r : TickedRows())
        out.append({ds.valueAt(r, id).toLongLong(), ds.valueAt(r, style).toString(),
                    ds.valueAt(r, amount).toDouble()});
    return out;
}

TPostingOutcome TdmlReceipts_D::CollectTicked(const TPaymentInfo& payment) {
    // Without a connection nothing is posted, and the outcome is default-constructed.
    if (!Connection)
        return {};
    // Only the company and user name are set; the rights inherited from TBillRights keep their
    // defaults.
    TSettleBillUser user;
    user.CompID = GetCompID();
    user.UserName = GetUserName();
    return PostCollection(*Connection, user, Ticked(), payment);
}

#include "moc_TdmlReceipts_D.cpp"
