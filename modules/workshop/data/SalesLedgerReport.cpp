/*
 * Builds the sales ledger in two scratch tables and returns the statement that reads it. A run
 * first copies the period's receipt items, with their share of each payment slot, into
 * V_AccountOrder. It then fills V_BillHZ from either the points sources or the consumption
 * sources, adding vehicle, card, client, shop and person names. Finally it hands the caller a
 * statement that unions the detail rows with summary rows. Every step binds the same parameter map
 * (CompID, TempID, Stamp, state words), and the order matters: consumption lines and card sales
 * join the run's V_AccountOrder rows, so receipts are filled before entries, and entries before
 * the result is opened.
 */
#include "SalesLedgerReport.h"

#include "Connection.h"
#include "Query.h"
#include "ScratchRun.h"
#include "StateWords.h"
#include "Transaction.h"

namespace {

// The entry columns of V_BillHZ that a source yields, in this order.
const QString kEntry = QStringLiteral(
    "BillID, BillNumber, BillDate, SellDeptID, SettleDeptID, VipCardID, VehicleID, ClientSource, "
    "PersonID, SettleBillType, Memo, ServiceID, ServiceName, ServiceType, SettleType, BusinessType, Sort, "
    "iJEKPaidMoney, iBillMoney, Cost, Bonus, IsRequisitioned, IsComplete");

// A receipt's business type from its item's document kind.
const QString kBusinessOfBillType = QStringLiteral(
    "CASE V.Billtype WHEN '装饰结算' THEN '客户消费' WHEN '消费结算' THEN '客户消费' WHEN '发卡结算' THEN "
    "'客户办卡' WHEN '充值结算' THEN '客户充值' ELSE '' END");

} // namespace

// CardConsumptionOnly and PointsOnly select different sources and money columns, so both at once
// is refused. An empty result means the options can run, and runSalesLedger does nothing when this
// returns text.
QString SalesLedgerRefusal(const SalesLedgerOptions& o) {
    if (o.CardConsumptionOnly && o.PointsOnly)
        return QStringLiteral("只显示金额卡消费与只显示积分充值/兑换，不允许同时勾选！");
    return {};
}

namespace {

// What every step of a sales-ledger run needs: its connection, options and parameters.
struct SalesLedgerRun {
    db::Connection& conn;
    const SalesLedgerOptions& o;
    // The named parameters every step binds. Period, ShopIn and SearchIn add their own entries
    // here while the SQL is assembled.
    QVariantMap p;
    // The dialect's cast of :TempID, pasted as a select expression so that the inserted rows carry
    // the run's TempID.
    QString tempId;
    // The dialect's cast of :Stamp, pasted the same way into the TimeStamp column.
    QString stamp;
};

// Ties V_AccountOrder rows to the run.
const QString kLedgerRunRows = QStringLiteral("V.CompID = :CompID AND V.TempID = :TempID");

// The period's receipt items with their share of every payment method.
void FillLedgerReceipts(SalesLedgerRun& r) {
    const SalesLedgerOptions& o = r.o;
    const ReportFilter& f = o.Filter;
    QVariantMap& p = r.p;
    db::Connection& conn = r.conn;
    const QString& tempId = r.tempId;
    const QString& stamp = r.stamp;
    // In points mode nothing is copied. The points sources never read V_AccountOrder, and the
    // payment-method summary leaves out '会员积分' entries. ReceiptItemShare(1..3) fills
    // PayNumber1..3; slot 4 keeps only its method, and JEKPaidMoney is the item's card-paid
    // amount.
    if (!o.PointsOnly)
        ExecReportStep(
            conn,
            QStringLiteral(
                R"(INSERT INTO V_AccountOrder (CompID, TempID, TimeStamp, OrderID, OrderItemID, BillID,
                        Billtype, PayNumberSum, PayType1, PayType2, PayType3, PayNumber1, PayNumber2,
                        PayNumber3, PayType4, JEKPaidMoney)
                    SELECT O.CompID, )") +
                tempId + QStringLiteral(", ") + stamp +
                QStringLiteral(", O.OrderID, I.OrderItemID, I.BillID, I.BillType, I.SettleSum, "
                               "O.PayType1, O.PayType2, O.PayType3, ") +
                ReceiptItemShare(1) + QStringLiteral(", ") + ReceiptItemShare(2) + QStringLiteral(", ") +
                ReceiptItemShare(3) + QStringLiteral(R"(, O.PayType4, I.JEKPaidMoney
                    FROM AccountOrder O
                    JOIN AccountOrderItem I ON I.CompID = O.CompID AND I.OrderID = O.OrderID
                    WHERE O.CompID = :CompID)") +
                f.Period(QStringLiteral("O.OrderDate"), p) + f.ShopIn(QStringLiteral("O.DeptID"), p),
            p);
}

// Consumption: receipt lines of settle bills with the material requisitioned for their work items,
// card sales and top-ups.
QStringList LedgerConsumptionSources(SalesLedgerRun& r) {
    const SalesLedgerOptions& o = r.o;
    const ReportFilter& f = o.Filter;
    QVariantMap& p = r.p;
    // Restricts V_AccountOrder to the rows this run wrote, for the card-sale source.
    const QString& run_ = kLedgerRunRows;
    QStringList sources;
    // Consumption: receipt lines of settle bills, and material requisitioned for their work items.
    // The run's receipt items drive the read of the ledger lines (CROSS JOIN keeps that order on
    // SQLite), so the cost follows the period.
    QString lines = QStringLiteral(
        R"(SELECT M.BillID, M.BillNumber, M.BillDate, M.SellDeptID, M.SettleDeptID, M.VipCardID,
                M.VehicleID, M.ClientSource, M.PersonID, M.SettleBillType, M.Memo,
                CASE M.MXType WHEN '项目' THEN M.ServiceID WHEN '商品' THEN M.Invcode
                    ELSE '' END AS ServiceID,
                CASE M.MXType WHEN '项目' THEN S.ServiceName WHEN '商品' THEN G.InvName
                    ELSE M.OtherService END AS ServiceName,
                CASE M.MXType WHEN '项目' THEN S.ServiceType WHEN '商品' THEN G.InvClass
                    ELSE '附加费用' END AS ServiceType,
                M.SettleType, L.IsRequisitioned, L.IsComplete,
                COALESCE(M.iJEKPaidMoney, 0) AS iJEKPaidMoney,
                CASE WHEN COALESCE(M.PaidMoney, 0) - COALESCE(M.JEKPaidMoney, 0) = 0 THEN 0
                    ELSE (COALESCE(M.iPaidMoney, 0) - COALESCE(M.iJEKPaidMoney, 0)) / (COALESCE(M.PaidMoney, 0) - COALESCE(M.JEKPaidMoney, 0)) * COALESCE(V.PayNumberSum, 0) END AS iBillMoney,
                COALESCE(M.iCost, 0) AS Cost, COALESCE(M.Bonus, 0) AS Bonus
            FROM V_AccountOrder V
            CROSS JOIN AccountMX M
            LEFT JOIN Service S ON S.CompID = M.CompID AND S.ServiceID = M.ServiceID
            LEFT JOIN Inventory G ON G.CompID = M.CompID AND G.InvCode = M.Invcode
            LEFT JOIN SettleService L ON L.CompID = M.CompID AND L.BillID = M.BillID
                AND L.BillItemID = M.BillItemID
            WHERE M.CompID = :CompID AND V.CompID = M.CompID AND V.TempID = :TempID
                AND V.OrderID = M.OrderID AND V.OrderItemID = M.OrderItemID)");
    // Card-only mode keeps consumption receipts paid as amount-card settlements, otherwise both
    // settlement kinds. In the query above, iBillMoney is the line's non-card paid amount over the
    // bill's non-card paid total, times the receipt item's PayNumberSum. For example, a line
    // paying 60 of 200 in a receipt item of 100 gives 30, and a bill with no non-card money gives
    // 0.
    lines += o.CardConsumptionOnly
                 ? QStringLiteral(" AND V.Billtype = '消费结算' AND M.BillStyle = '金额卡结算'")
                 : QStringLiteral(" AND V.Billtype IN ('装饰结算', '消费结算')");
    // Requisitions tied to a settle bill's service line add only their TotalSum as cost; money and
    // bonus are zero. Grouping them with the receipt lines below puts the material cost on that
    // service line's entry. They follow their own date and shop, so material issued in the period
    // counts even when its receipt falls outside it.
    QString material = QStringLiteral(
        R"(SELECT B.BillID, B.BillNumber, B.BillDate, B.SellDeptID, B.SettleDeptID, B.VipCardID,
                H.VehicleID, B.ClientSource, B.PersonID, B.SettleBillType, B.Memo, L.ServiceID,
                S.ServiceName, S.ServiceType, L.SettleType, L.IsRequisitioned, L.IsComplete,
                0 AS iJEKPaidMoney, 0 AS iBillMoney, COALESCE(H.TotalSum, 0) AS Cost, 0 AS Bonus
            FROM StockOrder H
            JOIN SettleBill B ON B.CompID = H.CompID AND B.BillID = H.BillID
            JOIN SettleService L ON L.CompID = H.CompID AND L.BillID = H.BillID
                AND L.BillItemID = H.BillItemID
            LEFT JOIN Service S ON S.CompID = L.CompID AND S.ServiceID = L.ServiceID
            WHERE H.CompID = :CompID AND H.StockOrderType = '内部领料')");
    material += f.Period(QStringLiteral("H.StockOrderDate"), p) + f.ShopIn(QStringLiteral("H.DeptID"), p);
    if (o.CardConsumptionOnly)
        material += QStringLiteral(" AND B.BillStyle = '金额卡结算'");
    // Receipt lines and requisitions of one service line share these columns and collapse into one
    // entry. Lines that differ in SettleType, requisition or completion flags stay separate.
    const QString groupCols = QStringLiteral("BillID, BillNumber, BillDate, SellDeptID, SettleDeptID, "
                                             "VipCardID, VehicleID, ClientSource, PersonID, "
                                             "SettleBillType, Memo, ServiceID, ServiceName, "
                                             "ServiceType, SettleType, IsRequisitioned, IsComplete");
    // Sort 1 marks consumption, 2 card sales and 3 top-ups. The result orders by date, then Sort.
    sources << QStringLiteral(
                   R"(SELECT BillID, BillNumber, BillDate, SellDeptID, SettleDeptID, VipCardID,
                           VehicleID, ClientSource, PersonID, SettleBillType, Memo, ServiceID,
                           ServiceName, ServiceType, SettleType, '客户消费' AS BusinessType, 1 AS Sort,
                           SUM(iJEKPaidMoney) AS iJEKPaidMoney, SUM(iBillMoney) AS iBillMoney,
                           SUM(Cost) AS Cost, SUM(Bonus) AS Bonus, IsRequisitioned, IsComplete
                       FROM ()") +
                   lines + QStringLiteral(" UNION ALL ") + material + QStringLiteral(") A GROUP BY ") +
                   groupCols;
    // Card sales and top-ups have no work item to be unfinished or unrequisitioned. They are left
    // out under those filters and in card-only mode.
    if (!o.CardConsumptionOnly && !o.NotCompleteOnly && !o.NotRequisitionedOnly) {
        // A card sale enters through this run's '发卡结算' receipt items, summing their PayNumberSum
        // per card. Its bonus counts only once the card is in the :Settled state, and its flags
        // are 'N'. The values are positional in kEntry's order: the card ID stands for BillID and
        // VipCardID, and the card number for BillNumber and ServiceID.
        sources << QStringLiteral(
                       R"(SELECT K.CardID, K.CardNumber, K.CardDate, K.Sector, K.Sector, K.CardID,
                           K.VehicleID, C.ClientSource, K.BusinessMan, CAST(NULL AS varchar(10)),
                           K.Memo, K.CardNumber, K.CardName, '销售' || K.CardType,
                           CAST(NULL AS varchar(10)), '客户办卡', 2, 0, SUM(COALESCE(V.PayNumberSum, 0)), 0,
                           CASE WHEN K.CardState = :Settled THEN COALESCE(K.Bonus, 0) ELSE 0 END, 'N', 'N'
                       FROM V_AccountOrder V
                       JOIN VipCard K ON K.CompID = V.CompID AND K.CardID = V.BillID
                       LEFT JOIN Client C ON C.CompID = K.CompID AND C.ClientID = K.ClientID
                       WHERE )") +
                       run_ +
                       QStringLiteral(
                           R"( AND V.Billtype = '发卡结算'
                           GROUP BY K.CardID, K.CardNumber, K.CardDate, K.Sector, K.VehicleID,
                               C.ClientSource, K.BusinessMan, K.Memo, K.CardName, K.CardType,
                               K.CardState, K.Bonus)");
        // Top-ups are read straight from FillCard by their own date and shop, not through
        // receipts. Their class is '充值' followed by the trimmed card type.
        QString topUps = QStringLiteral(
            R"(SELECT F.FillCardID, K.CardNumber, F.FillDate, F.DeptID, F.DeptID, F.CardID, K.VehicleID,
                    C.ClientSource, K.BusinessMan, CAST(NULL AS varchar(10)), F.Memo, K.CardNumber,
                    K.CardName, '充值' || trim(K.CardType), CAST(NULL AS varchar(10)), '客户充值', 3, 0,
                    COALESCE(F.PaySum, 0), 0, COALESCE(F.Bonus, 0), 'N', 'N'
                FROM FillCard F
                LEFT JOIN VipCard K ON K.CompID = F.CompID AND K.CardID = F.CardID
                LEFT JOIN Client C ON C.CompID = K.CompID AND C.ClientID = K.ClientID
                WHERE F.CompID = :CompID)");
        sources << topUps + f.Period(QStringLiteral("F.FillDate"), p) +
                       f.ShopIn(QStringLiteral("F.DeptID"), p);
    }
    return sources;
}

// Points: top-ups and redemptions of member points.
QStringList LedgerPointsSources(SalesLedgerRun& r) {
    const SalesLedgerOptions& o = r.o;
    const ReportFilter& f = o.Filter;
    QVariantMap& p = r.p;
    QStringList sources;
    const QString points = QStringLiteral(R"( FROM IntegralOrder R
        LEFT JOIN VipCard K ON K.CompID = R.CompID AND K.CardID = R.CardID
        LEFT JOIN Client C ON C.CompID = K.CompID AND C.ClientID = K.ClientID)");
    // Point orders other than redemptions become one entry per order, with IntegralSum as money
    // and no cost. They have no work item, so they are dropped under the unfinished and
    // unrequisitioned filters.
    if (!o.NotCompleteOnly && !o.NotRequisitionedOnly)
        sources << QStringLiteral(
                       R"(SELECT R.OrderID, K.CardNumber, R.OrderDate, R.DeptID, R.DeptID, R.CardID,
                               K.VehicleID, C.ClientSource, R.PersonID, CAST(NULL AS varchar(10)),
                               R.Memo, K.CardNumber, K.CardName, R.OrderType, R.OrderType, '会员积分', 1, 0,
                               SUM(COALESCE(R.IntegralSum, 0)), 0, 0, 'N', 'N')") +
                       points + QStringLiteral(" WHERE R.CompID = :CompID AND R.OrderType <> '积分兑换'") +
                       f.Period(QStringLiteral("R.OrderDate"), p) + f.ShopIn(QStringLiteral("R.DeptID"), p) +
                       QStringLiteral(
                           R"( GROUP BY R.OrderID, K.CardNumber, R.OrderDate, R.DeptID, R.CardID,
                                   K.VehicleID, C.ClientSource, R.PersonID, R.Memo, K.CardName,
                                   R.OrderType)");
    // One entry per redeemed item (grouped by RedeemOrderID): the points spent as money and the
    // item's iCost as cost. GoodsType 'I' takes its name and class from Inventory, anything else
    // from Service.
    QString redeemed =
        QStringLiteral(
            R"(SELECT R.OrderID, R.IntegralBH, R.OrderDate, R.DeptID, R.DeptID, R.CardID, K.VehicleID,
                    C.ClientSource, R.PersonID, CAST(NULL AS varchar(10)), R.Memo, X.GoodsID,
                    CASE WHEN X.GoodsType = 'I' THEN G.InvName ELSE S.ServiceName END,
                    CASE WHEN X.GoodsType = 'I' THEN G.InvClass ELSE S.ServiceType END, R.OrderType,
                    '会员积分', 2, 0, SUM(COALESCE(X.Integral, 0)), SUM(COALESCE(X.iCost, 0)), 0,
                    X.IsRequisitioned, X.IsComplete)") +
        points + QStringLiteral(R"( JOIN RedeemOrder X ON X.CompID = R.CompID AND X.OrderID = R.OrderID
            LEFT JOIN Inventory G ON G.CompID = X.CompID AND G.InvCode = X.GoodsID
            LEFT JOIN Service S ON S.CompID = X.CompID AND S.ServiceID = X.GoodsID
            WHERE R.CompID = :CompID AND R.OrderType = '积分兑换')") +
        f.Period(QStringLiteral("R.OrderDate"), p) + f.ShopIn(QStringLiteral("R.DeptID"), p);
    // Only service items ('S') can be unfinished or unrequisitioned, so these filters also drop
    // redeemed goods.
    if (o.NotCompleteOnly)
        redeemed += QStringLiteral(" AND X.GoodsType = 'S' AND COALESCE(X.IsComplete, 'N') = 'N'");
    if (o.NotRequisitionedOnly)
        redeemed += QStringLiteral(" AND X.GoodsType = 'S' AND COALESCE(X.IsRequisitioned, 'N') = 'N'");
    sources << redeemed + QStringLiteral(
                              R"( GROUP BY R.OrderID, R.IntegralBH, R.OrderDate, R.DeptID, R.CardID,
                               K.VehicleID, C.ClientSource, R.PersonID, R.Memo, X.RedeemOrderID,
                               X.GoodsID, X.GoodsType, G.InvName, S.ServiceName, G.InvClass,
                               S.ServiceType, R.OrderType, X.IsRequisitioned, X.IsComplete)");
    return sources;
}

// The ledger entries of the sources, with their vehicle, card, client, shops and person.
void FillLedgerEntries(SalesLedgerRun& r, QStringList sources) {
    const SalesLedgerOptions& o = r.o;
    const ReportFilter& f = o.Filter;
    QVariantMap& p = r.p;
    db::Connection& conn = r.conn;
    const db::Dialect& d = conn.dialect();
    const QString& tempId = r.tempId;
    const QString& stamp = r.stamp;
    // The entries' column names, whichever sources follow.
    QStringList names;
    // The leading row, selected WHERE 1 = 0, adds no data but names every kEntry column. The
    // sources that follow are positional, so the outer B.BillID, B.Cost and so on resolve
    // whichever source list is passed.
    for (const QString& column : kEntry.split(QStringLiteral(", ")))
        names << QStringLiteral("NULL AS ") + column;
    sources.prepend(QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) +
                    QStringLiteral(" WHERE 1 = 0"));

    // In the plain mode, consumption charged to an amount card (金额卡) shows no cost. Afterwards
    // such entries without bill money are removed. Card-only and points modes keep the cost.
    const bool zeroCardCost = !o.CardConsumptionOnly && !o.PointsOnly;
    // The client comes through the vehicle, not the card. The shop filter is applied again on the
    // selling shop, and the search looks at vehicle number, card name, client name and mobile
    // phone.
    QString fill =
        QStringLiteral("INSERT INTO V_BillHZ (CompID, TempID, TimeStamp, ") + kEntry +
        QStringLiteral(
            R"(, VehicleNumber, VehicleStyle, CardNumber, CardName, CardDate, CardType, ClientName,
                    MobilePhone, SellDeptName, SettleDeptName, PERSON_NAME)
                SELECT CAST(:CompID AS bigint), )") +
        tempId + QStringLiteral(", ") + stamp +
        QStringLiteral(", B.BillID, B.BillNumber, B.BillDate, B.SellDeptID, B.SettleDeptID, B.VipCardID, "
                       "B.VehicleID, B.ClientSource, B.PersonID, B.SettleBillType, B.Memo, B.ServiceID, "
                       "B.ServiceName, B.ServiceType, B.SettleType, B.BusinessType, B.Sort, B.iJEKPaidMoney, "
                       "B.iBillMoney, ") +
        (zeroCardCost
             ? QStringLiteral("CASE WHEN B.BusinessType = '客户消费' AND K.CardType = '金额卡' THEN 0 ELSE "
                              "B.Cost END")
             : QStringLiteral("B.Cost")) +
        QStringLiteral(
            R"(, B.Bonus, B.IsRequisitioned, B.IsComplete, V.VehicleNumber, V.VehicleStyle, K.CardNumber,
                    K.CardName, K.CardDate, K.CardType, C.ClientName, C.MobilePhone, D1.DeptName,
                    D2.DeptName, P.PERSON_NAME
                FROM ()") +
        sources.join(QStringLiteral(" UNION ALL ")) +
        QStringLiteral(
            R"() B
                LEFT JOIN Vehicle V ON V.CompID = :CompID AND V.VehicleID = B.VehicleID
                LEFT JOIN VipCard K ON K.CompID = :CompID AND K.CardID = B.VipCardID
                LEFT JOIN Client C ON C.CompID = :CompID AND C.ClientID = V.ClientID
                LEFT JOIN Dept D1 ON D1.CompID = :CompID AND D1.DeptID = B.SellDeptID
                LEFT JOIN Dept D2 ON D2.CompID = :CompID AND D2.DeptID = B.SettleDeptID
                LEFT JOIN PERSON P ON P.CompID = :CompID AND P.PERSON_ID = B.PersonID
                WHERE 1 = 1)") +
        f.ShopIn(QStringLiteral("B.SellDeptID"), p) +
        f.SearchIn(d,
                   {QStringLiteral("V.VehicleNumber"), QStringLiteral("K.CardName"),
                    QStringLiteral("C.ClientName"), QStringLiteral("C.MobilePhone")},
                   p);
    ExecReportStep(conn, fill, p);
    // Drops amount-card consumption entries whose iBillMoney is zero. Examples are a line paid
    // wholly from the card, whose non-card share is 0, or a service line with only requisitioned
    // material.
    if (zeroCardCost)
        ExecReportStep(conn,
                       QStringLiteral(
                           R"(DELETE FROM V_BillHZ
                    WHERE CompID = :CompID AND TempID = :TempID AND BusinessType = '客户消费'
                        AND CardType = '金额卡' AND COALESCE(iBillMoney, 0) = 0)"),
                       p);
}

// The ledger's rows with their summary rows.
ReportStatement LedgerResult(const SalesLedgerOptions& o) {
    const ReportFilter& f = o.Filter;
    const QString& run_ = kLedgerRunRows;
    // The statement's own parameters start from CompID and TempID. DialogCondition adds its own,
    // and nothing of the run's map is carried over.
    QVariantMap r{{QStringLiteral("CompID"), o.CompID}, {QStringLiteral("TempID"), o.TempID}};
    QString rowsWhere = QStringLiteral(" WHERE CompID = :CompID AND TempID = :TempID");
    // Every part of the result reads through rowsWhere, directly or as H, so these filters and the
    // dialog condition hold for detail and summary rows alike.
    if (o.NotRequisitionedOnly)
        rowsWhere += QStringLiteral(" AND COALESCE(IsRequisitioned, 'N') = 'N'");
    if (o.NotCompleteOnly)
        rowsWhere += QStringLiteral(" AND COALESCE(IsComplete, 'N') = 'N'");
    rowsWhere += f.DialogCondition(r);
    // Card-only mode shows the card-paid amount, otherwise the bill money. Profit is that amount
    // minus cost, e.g. 300 − 120 = 180. Points mode shows only the negative cost, since points are
    // not income.
    const QString money = o.CardConsumptionOnly ? QStringLiteral("COALESCE(iJEKPaidMoney, 0)")
                                                : QStringLiteral("COALESCE(iBillMoney, 0)");
    const QString profit = o.PointsOnly ? QStringLiteral("0 - COALESCE(Cost, 0)")
                           : o.CardConsumptionOnly
                               ? QStringLiteral("COALESCE(iJEKPaidMoney, 0) - COALESCE(Cost, 0)")
                               : QStringLiteral("COALESCE(iBillMoney, 0) - COALESCE(Cost, 0)");
    // The run's rows with the money and profit they show, so that a condition of the query dialog on
    // 销售金额 or 毛利润 tests what the ledger shows under this run's options.
    const QString ledger =
        QStringLiteral("(SELECT V_BillHZ.*, %1 AS iPaidMoney, %2 AS Profit FROM V_BillHZ) L")
            .arg(money, profit);
    // The filtered run rows as derived table H, which every summary reads.
    const QString rows = QStringLiteral("(SELECT * FROM ") + ledger + rowsWhere + QStringLiteral(") H");
    // A summary row: the columns of the result, everything else empty.
    const auto summary = [](int px, const QString& sell, const QString& settle, const QString& paid,
                            const QString& cost, const QString& bonus, const QString& prof,
                            const QString& sort, const QString& from) {
        // UNION ALL is positional, so this column order must match the detail part. PX sorts the
        // detail rows (1) before the group summaries (2) and the grand total (3). The shop-name
        // columns carry the summary's labels.
        return QStringLiteral(
                   R"(SELECT 0 AS BillID, NULL AS BillNumber, NULL AS BillDate, NULL AS SellDeptID,
                           NULL AS SettleDeptID, NULL AS VipCardID, NULL AS VehicleID, NULL AS PersonID,
                           NULL AS VehicleNumber, NULL AS VehicleStyle, NULL AS CardNumber,
                           NULL AS CardName, NULL AS CardType, NULL AS ServiceID, NULL AS ServiceName,
                           NULL AS ServiceType, NULL AS SettleType, )") +
               paid + QStringLiteral(" AS iPaidMoney, ") + sell + QStringLiteral(" AS SellDeptName, ") +
               settle +
               QStringLiteral(
                   " AS SettleDeptName, NULL AS ClientName, NULL AS MobilePhone, NULL AS PERSON_NAME, ") +
               QString::number(px) + QStringLiteral(" AS PX, NULL AS Memo, ") + cost +
               QStringLiteral(" AS Cost, ") + bonus +
               QStringLiteral(" AS Bonus, NULL AS ClientSource, NULL AS BusinessType, ") + sort +
               QStringLiteral(" AS Sort, ") + prof +
               QStringLiteral(" AS Profit, NULL AS CardDate, NULL AS SettleBillType ") + from;
    };
    const QString sums = QStringLiteral("SUM(%1)").arg(money);
    QStringList parts;
    // With SummaryOnly the detail rows are left out and only summaries remain.
    if (!o.SummaryOnly)
        parts << QStringLiteral(
                     R"(SELECT BillID, BillNumber, BillDate, SellDeptID, SettleDeptID, VipCardID, VehicleID,
                             PersonID, VehicleNumber, VehicleStyle, CardNumber, CardName, CardType,
                             ServiceID, ServiceName, ServiceType, SettleType, iPaidMoney, SellDeptName,
                             SettleDeptName, ClientName, MobilePhone, PERSON_NAME, 1 AS PX, Memo, Cost, Bonus,
                             ClientSource, BusinessType, Sort, Profit, CardDate, SettleBillType FROM )") +
                     ledger + rowsWhere;
    const QString costSum = QStringLiteral("SUM(COALESCE(Cost, 0))");
    const QString bonusSum = QStringLiteral("SUM(COALESCE(Bonus, 0))");
    const QString profitSum = QStringLiteral("SUM(%1)").arg(profit);
    // ByItem sums per item name and class, ByClass per class. The other branches sum per class and
    // payment method.
    if (o.SummaryMode == SalesLedgerOptions::ByItem) {
        parts << summary(2, QStringLiteral("H.ServiceName"), QStringLiteral("H.ServiceType"), sums, costSum,
                         bonusSum, profitSum, QStringLiteral("H.Sort"),
                         QStringLiteral("FROM ") + rows +
                             QStringLiteral(" GROUP BY H.ServiceName, H.ServiceType, H.Sort"));
    } else if (o.SummaryMode == SalesLedgerOptions::ByClass) {
        parts << summary(2, QStringLiteral("H.ServiceType"), QStringLiteral("NULL"), sums, costSum, bonusSum,
                         profitSum, QStringLiteral("H.Sort"),
                         QStringLiteral("FROM ") + rows + QStringLiteral(" GROUP BY H.ServiceType, H.Sort"));
    } else if (o.CardConsumptionOnly) {
        // Card-only mode sums the card-paid amount per class and card method (PayType4). DISTINCT
        // keeps one Q row per bill, business type and method, so several receipt items of one bill
        // do not multiply H rows. The business type mapped from the receipt kind ties receipts to
        // entries.
        parts << summary(
            2, QStringLiteral("H.ServiceType"), QStringLiteral("Q.PayType4"),
            QStringLiteral("SUM(COALESCE(H.iJEKPaidMoney, 0))"), QStringLiteral("0"), QStringLiteral("0"),
            QStringLiteral("0"), QStringLiteral("H.Sort"),
            QStringLiteral("FROM ") + rows + QStringLiteral(" JOIN (SELECT DISTINCT V.BillID, ") +
                kBusinessOfBillType +
                QStringLiteral(" AS BusinessType, V.PayType4 FROM V_AccountOrder V WHERE ") + run_ +
                QStringLiteral(
                    R"( AND trim(COALESCE(V.PayType4, '')) <> '') Q ON Q.BillID = H.BillID AND Q.BusinessType = H.BusinessType
                    GROUP BY H.ServiceType, Q.PayType4, H.Sort)"));
    } else {
        // Each of slots 1..3 gives a bill's amount per method and business type. An entry gets
        // iBillMoney over the bill's total for that type (T), times that amount. For example,
        // entries of 60 and 40 with cash 70 and card 30 give the first entry 42 cash and 18 card.
        QStringList bySlot;
        for (int k = 1; k <= 3; ++k)
            bySlot << QStringLiteral(R"(SELECT V.BillID, %1 AS BusinessType, V.PayType%2 AS Method,
                    SUM(COALESCE(V.PayNumber%2, 0)) AS Amount
                FROM V_AccountOrder V
                WHERE )")
                              .arg(kBusinessOfBillType)
                              .arg(k) +
                          run_ +
                          QStringLiteral(" AND trim(COALESCE(V.PayType%1, '')) <> '' GROUP BY V.BillID, ")
                              .arg(k) +
                          kBusinessOfBillType + QStringLiteral(", V.PayType%1").arg(k);
        parts << summary(
            2, QStringLiteral("H.ServiceType"), QStringLiteral("Q.Method"),
            QStringLiteral("SUM(CASE WHEN T.iBillSum = 0 THEN 0 ELSE COALESCE(H.iBillMoney, 0) / "
                           "T.iBillSum * Q.Amount END)"),
            QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("H.Sort"),
            QStringLiteral("FROM ") + rows + QStringLiteral(" JOIN (") +
                bySlot.join(QStringLiteral(" UNION ALL ")) +
                QStringLiteral(R"() Q ON Q.BillID = H.BillID AND Q.BusinessType = H.BusinessType
                    JOIN (SELECT BillID, BusinessType, SUM(COALESCE(iBillMoney, 0)) AS iBillSum
                    FROM V_BillHZ
                    WHERE CompID = :CompID AND TempID = :TempID
                    GROUP BY BillID,
                        BusinessType) T ON T.BillID = H.BillID AND T.BusinessType = H.BusinessType
                    WHERE H.BusinessType <> '会员积分'
                    GROUP BY H.ServiceType, Q.Method, H.Sort)"));
    }
    // The grand total has PX 3, Sort 0 and the label '总合计' in the selling-shop column.
    parts << summary(3, QStringLiteral("'总合计'"), QStringLiteral("NULL"), sums, costSum, bonusSum,
                     profitSum, QStringLiteral("0"), QStringLiteral("FROM ") + rows);
    ReportStatement result;
    // ORDER BY resolves against the first part's names. With SummaryOnly that is a summary, which
    // still names PX, BillDate, Sort, BillID and ServiceID.
    result.Sql = parts.join(QStringLiteral(" UNION ALL ")) +
                 QStringLiteral(" ORDER BY PX, BillDate, Sort, BillID, ServiceID DESC");
    result.Params = r;
    return result;
}

} // namespace

// Refused options return before anything is written, and open is never called.
static void runSalesLedger(db::Connection& conn, const SalesLedgerOptions& o,
                           const std::function<void(const ReportStatement&)>& open) {
    if (!SalesLedgerRefusal(o).isEmpty())
        return;
    const db::Dialect& d = conn.dialect();
    ScratchRun run(conn, o.CompID, o.TempID, {QStringLiteral("V_BillHZ"), QStringLiteral("V_AccountOrder")});
    // Members are set in declaration order: connection, options, parameters, then the cast TempID
    // and Stamp expressions. The stamp is the run's day at midnight.
    SalesLedgerRun r{conn,
                     o,
                     {{QStringLiteral("CompID"), o.CompID},
                      {QStringLiteral("TempID"), o.TempID},
                      {QStringLiteral("Stamp"), QDateTime(run.Stamp(), QTime(0, 0))}},
                     d.castBigInt(QStringLiteral(":TempID")),
                     d.castDateTime(QStringLiteral(":Stamp"))};
    // Adds the state words, such as :Settled, that the card-sale source tests.
    r.p.insert(billstate::Params());
    FillLedgerReceipts(r);
    // The sources are built before the fill starts. Their Period and ShopIn calls add parameters
    // to r.p, which the fill binds together with its own ShopIn and SearchIn.
    FillLedgerEntries(r, o.PointsOnly ? LedgerPointsSources(r) : LedgerConsumptionSources(r));
    // open runs while the run's scratch rows exist, so the caller reads the statement inside it.
    open(LedgerResult(o));
}

// One transaction for the run: its scratch rows are written, read and removed with one commit rather
// than one per step, and a run that fails leaves none.
void RunSalesLedger(db::Connection& conn, const SalesLedgerOptions& o,
                    const std::function<void(const ReportStatement&)>& open) {
    db::Transaction tx(conn);
    runSalesLedger(conn, o, open);
    // Commits only after open has returned. If any step throws, commit is never reached.
    tx.commit();
}
