/*
 * Builds hand-written SQL statements for four reports (daily turnover, sales ledger, stock ledger
 * and stock age), runs each report's own machinery to read its rows, and compares the two row
 * sets. Each Statement overload assembles its SQL from string pieces. Its filter appends period
 * conditions and binds their values into the shared parameter map, which goes out with the SQL as
 * a ReportStatement. ReportRows hands the report's statement to ReadReportRows. RowDifference
 * matches report rows against baseline rows as sorted text, so row order never matters.
 */
#include "ReportBaselines.h"

#include "CardSaleAmounts.h"
#include "Connection.h"
#include "Dialect.h"
#include "ReportRowTexts.h"

#include <QDateTime>
#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace ReportBaselines {

namespace {

// Joins with ", " by default. It is also used with " UNION ALL " to chain whole subqueries.
QString joined(const QStringList& parts, const char* separator = ", ") {
    return parts.join(QLatin1String(separator));
}

} // namespace

// Builds the Ev CTE from five UNION ALL branches that share one column layout: receipts of settle
// bills, bills on account, card sales, cards on account and top-ups. It then selects Ev's detail
// rows, followed by six summary blocks told apart by PX.
ReportStatement Statement(const db::Dialect& d, const DailyTurnoverOptions& o) {
    // Every Period and PeriodEnd call may add bound values to p, and p becomes s.Params at the
    // end. All conditions must therefore be built against this one map.
    QVariantMap p{{QStringLiteral("CompID"), o.CompID}};
    const ReportFilter& f = o.Filter;
    // Captures p by reference, so each appended period condition binds its values into the map
    // that is returned.
    const auto period = [&](const QString& column) { return f.Period(column, p); };
    // Each share expression is used twice: as a PayNumber column in shares, and summed into
    // paidShares for PaidMoney.
    const QString receiptShare1 = ReceiptItemShare(1), receiptShare2 = ReceiptItemShare(2),
                  receiptShare3 = ReceiptItemShare(3);
    const QString shares = receiptShare1 + QStringLiteral(" AS PayNumber1, ") + receiptShare2 +
                           QStringLiteral(" AS PayNumber2, ") + receiptShare3 +
                           QStringLiteral(" AS PayNumber3");
    const QString paidShares =
        receiptShare1 + QStringLiteral(" + ") + receiptShare2 + QStringLiteral(" + ") + receiptShare3;
    // A correlated subquery that aggregates, for bill B, each line's name, its paid money in
    // parentheses and a trailing '+'. It uses the dialect's string aggregate with an empty
    // separator. A table with no lines for the bill gives '' through COALESCE, so the later
    // concatenation of three tables is not turned into NULL.
    const auto lineText = [&](const QString& table, const QString& name, const QString& join) {
        return QStringLiteral("COALESCE((SELECT ") +
               d.stringAgg(name + QStringLiteral(" || '(' || ") +
                               d.numberText(QStringLiteral("COALESCE(L.iPaidMoney, 0)")) +
                               QStringLiteral(" || '元)+'"),
                           QString()) +
               QStringLiteral(" FROM ") + table + QStringLiteral(" L ") + join +
               QStringLiteral(" WHERE L.CompID = B.CompID AND L.BillID = B.BillID), '')");
    };
    // NULL when the LEFT JOIN found no bill. Otherwise it is the service, inventory and
    // other-charge texts in that order.
    const QString detail =
        QStringLiteral("CASE WHEN B.BillID IS NULL THEN NULL ELSE ") +
        lineText(QStringLiteral("SettleService"), QStringLiteral("S.ServiceName"),
                 QStringLiteral("LEFT JOIN Service S ON S.CompID = L.CompID AND S.ServiceID = L.ServiceID")) +
        QStringLiteral(" || ") +
        lineText(QStringLiteral("SettleInv"), QStringLiteral("G.InvName"),
                 QStringLiteral("LEFT JOIN Inventory G ON G.CompID = L.CompID AND G.InvCode = L.InvCode")) +
        QStringLiteral(" || ") +
        lineText(QStringLiteral("SettleOther"), QStringLiteral("L.OtherService"), {}) +
        QStringLiteral(" END");
    // A bill's columns (B, its card K, its vehicle's client C).
    const QString billJoins = QStringLiteral(
        R"(LEFT JOIN VipCard K ON K.CompID = B.CompID AND K.CardID = B.VipCardID
            LEFT JOIN Vehicle V ON V.CompID = B.CompID AND V.VehicleID = B.VehicleID
            LEFT JOIN Client C ON C.CompID = V.CompID AND C.ClientID = V.ClientID )");
    // %1 fills OrderDate and %2 fills SellDeptID for each branch. UNION ALL matches columns by
    // position, so this order must stay in step with cardCols and the topUps column list.
    const QString billCols =
        QStringLiteral("B.BillNumber, B.BillDate, %1 AS OrderDate, %2 AS SellDeptID, B.PersonID, "
                       "B.ClientSource, B.VehicleID, B.VipCardID, K.CardNumber, K.CardType, "
                       "K.CardName, K.CardDate, V.ClientID, C.ClientNumber, C.ClientName, ") +
        detail + QStringLiteral(" AS BillDetail, B.TotalMoney");
    // Card rows have no bill number. The five placeholders fill OrderDate, SellDeptID, PersonID,
    // BillDetail and TotalMoney, in the same positions billCols uses.
    const QString cardCols = QStringLiteral(
        "CAST(NULL AS varchar(20)) AS BillNumber, K.CardDate AS BillDate, %1 AS OrderDate, %2 AS SellDeptID, "
        "%3 AS PersonID, C.ClientSource, K.VehicleID, K.CardID AS VipCardID, K.CardNumber, K.CardType, "
        "K.CardName, K.CardDate, K.ClientID, C.ClientNumber, C.ClientName, %4 AS BillDetail, %5 AS "
        "TotalMoney");
    // Zero payment columns for on-account rows. It ends in ", " so the Accounter column follows it
    // directly.
    const QString noPay = QStringLiteral(
        "CAST(NULL AS varchar(20)) AS PayType1, CAST(NULL AS varchar(20)) AS PayType2, CAST(NULL AS "
        "varchar(20)) AS PayType3, 0 AS PayNumber1, 0 AS PayNumber2, 0 AS PayNumber3, 0 AS PaidMoney, "
        "CAST(NULL AS varchar(20)) AS PayType4, 0 AS JEKPaidMoney, ");
    // The item's card-paid amount, falling back to the order's, then 0.
    const QString cardPart = QStringLiteral("COALESCE(I.JEKPaidMoney, O.JEKPaidMoney, 0)");
    const QString receiptItems = QStringLiteral(
        "FROM AccountOrder O JOIN AccountOrderItem I ON I.CompID = O.CompID AND I.OrderID = O.OrderID ");
    // %1 is the alias of the table that holds the card id and %2 is that column's name.
    const QString cardOf = QStringLiteral(
        R"(LEFT JOIN VipCard K ON K.CompID = %1.CompID AND K.CardID = %1.%2
            LEFT JOIN Client C ON C.CompID = K.CompID AND C.ClientID = K.ClientID )");

    // Receipts of settle bills: the bill's columns when it was sold by the period's end.
    QString receipts =
        QStringLiteral("SELECT O.CompID, I.BillID, ") +
        billCols.arg(QStringLiteral("O.OrderDate"), QStringLiteral("O.DeptID")) +
        QStringLiteral(", O.PayType1, O.PayType2, O.PayType3, ") + shares + QStringLiteral(", ") +
        paidShares + QStringLiteral(" + ") + cardPart + QStringLiteral(" AS PaidMoney, O.PayType4, ") +
        cardPart +
        QStringLiteral(" AS JEKPaidMoney, O.Creator AS Accounter, O.AccountType, '客户消费' AS "
                       "BusinessType ") +
        receiptItems +
        QStringLiteral("LEFT JOIN SettleBill B ON B.CompID = I.CompID AND B.BillID = I.BillID");
    // PeriodEnd is appended before billJoins and WHERE, so it lands in the SettleBill join's ON
    // clause. A receipt whose bill falls outside that limit is still listed, with NULL bill
    // columns.
    receipts += f.PeriodEnd(QStringLiteral("B.BillDate"), p) + QStringLiteral(" ") + billJoins +
                QStringLiteral("WHERE O.CompID = :CompID AND I.BillType IN ('装饰结算', '消费结算')") +
                period(QStringLiteral("O.OrderDate"));
    // Bills in state '入帐' whose PaidDate is in the period. Here PeriodEnd on BillDate sits in
    // WHERE, so such bills are dropped entirely.
    const QString onAccount =
        QStringLiteral("SELECT B.CompID, B.BillID, ") +
        billCols.arg(QStringLiteral("B.PaidDate"), QStringLiteral("B.SellDeptID")) + QStringLiteral(", ") +
        noPay +
        QStringLiteral(R"(B.Accounter, CAST(NULL AS varchar(10)) AS AccountType, '客户消费' AS BusinessType
            FROM SettleBill B )") +
        billJoins + QStringLiteral("WHERE B.CompID = :CompID AND B.BillState = '入帐'") +
        period(QStringLiteral("B.PaidDate")) + f.PeriodEnd(QStringLiteral("B.BillDate"), p);
    // Card-issue receipt items joined to their card through I.BillID = CardID. Its BusinessType
    // value has no alias, because UNION ALL takes column names from the first branch.
    const QString cardSales =
        QStringLiteral("SELECT O.CompID, I.BillID, ") +
        cardCols.arg(QStringLiteral("O.OrderDate"), QStringLiteral("O.DeptID"),
                     QStringLiteral("K.BusinessMan"), QStringLiteral("K.CardName"),
                     CardSaleTotalSql(QStringLiteral("K"))) +
        QStringLiteral(", O.PayType1, O.PayType2, O.PayType3, ") + shares + QStringLiteral(", ") +
        paidShares +
        QStringLiteral(" AS PaidMoney, CAST(NULL AS varchar(20)) AS PayType4, 0 AS JEKPaidMoney, O.Creator, "
                       "O.AccountType, '客户办卡' ") +
        receiptItems + cardOf.arg(QStringLiteral("I"), QStringLiteral("BillID")) +
        QStringLiteral("WHERE O.CompID = :CompID AND I.BillType = '发卡结算'") +
        period(QStringLiteral("O.OrderDate"));
    // Cards in state '入帐' within the period by BalanceDate. OrderDate is the dialect's day part of
    // BalanceDate and the department comes from K.Sector.
    const QString cardsOnAccount =
        QStringLiteral("SELECT K.CompID, K.CardID, ") +
        cardCols.arg(d.dayOf(QStringLiteral("K.BalanceDate")), QStringLiteral("K.Sector"),
                     QStringLiteral("K.BusinessMan"), QStringLiteral("K.CardName"),
                     CardSaleTotalSql(QStringLiteral("K"))) +
        QStringLiteral(", ") + noPay +
        QStringLiteral(
            R"(K.Accounter, CAST(NULL AS varchar(10)), '客户办卡'
                FROM VipCard K
                LEFT JOIN Client C ON C.CompID = K.CompID AND C.ClientID = K.ClientID
                WHERE K.CompID = :CompID AND K.CardState = '入帐')") +
        period(QStringLiteral("K.BalanceDate"));
    // One row per FillCard in the period. Payment methods come from a subquery that sums top-up
    // receipt shares per order payment-type combination, limited to FillCardIDs inside the period.
    // A top-up with no matching receipt keeps NULL types and zero shares through COALESCE.
    const QString topUps =
        QStringLiteral("SELECT F.CompID, F.FillCardID, ") +
        cardCols.arg(QStringLiteral("F.FillDate"), QStringLiteral("F.DeptID"), QStringLiteral("F.PersonID"),
                     QStringLiteral("'会员充值'"), QStringLiteral("F.FillSum")) +
        QStringLiteral(
            R"(, R.PayType1, R.PayType2, R.PayType3, COALESCE(R.PayNumber1, 0), COALESCE(R.PayNumber2, 0),
                    COALESCE(R.PayNumber3, 0), F.PaySum, CAST(NULL AS varchar(20)), 0, F.Creator,
                    R.AccountType, '客户充值'
                FROM FillCard F )") +
        cardOf.arg(QStringLiteral("F"), QStringLiteral("CardID")) +
        QStringLiteral(R"(LEFT JOIN (SELECT O.CompID, I.BillID, O.AccountType, O.PayType1, O.PayType2,
                O.PayType3, SUM()") +
        receiptShare1 + QStringLiteral(") AS PayNumber1, SUM(") + receiptShare2 +
        QStringLiteral(") AS PayNumber2, SUM(") + receiptShare3 + QStringLiteral(") AS PayNumber3 ") +
        receiptItems +
        QStringLiteral(
            R"(WHERE O.CompID = :CompID AND I.BillType = '充值结算' AND I.BillID IN (SELECT T.FillCardID
                    FROM FillCard T
                    WHERE T.CompID = :CompID)") +
        period(QStringLiteral("T.FillDate")) + QStringLiteral(")") +
        QStringLiteral(
            R"( GROUP BY O.CompID, I.BillID, O.AccountType, O.PayType1, O.PayType2,
                    O.PayType3) R ON R.CompID = F.CompID AND R.BillID = F.FillCardID
                WHERE F.CompID = :CompID)") +
        period(QStringLiteral("F.FillDate"));

    // Ev adds vehicle number and style, department name and person name to every branch through
    // one set of LEFT JOINs on the union's shared columns.
    const QString events =
        QStringLiteral(R"(WITH Ev AS (SELECT E.*, V.VehicleNumber, V.VehicleStyle, D.DeptName, P.PERSON_NAME
                FROM ()") +
        joined({receipts, onAccount, cardSales, cardsOnAccount, topUps}, " UNION ALL ") +
        QStringLiteral(
            R"() E
                LEFT JOIN Vehicle V ON V.CompID = E.CompID AND V.VehicleID = E.VehicleID
                LEFT JOIN Dept D ON D.CompID = E.CompID AND D.DeptID = E.SellDeptID
                LEFT JOIN PERSON P ON P.CompID = E.CompID AND P.PERSON_ID = E.PersonID) )");

    // Sorting by PX puts the totals after or before the details. With TotalsBelow, details are PX
    // 1 and blocks are 2..7. Without it, blocks are 1..6 and details are 7.
    const int detailPx = o.TotalsBelow ? 1 : 7;
    const int firstBlock = o.TotalsBelow ? 2 : 1;
    // A summary row that fills the 34 detail columns by position. There are 11 NULLs from BillID
    // to BillDetail, then zero or NULL for TotalMoney through PayNumber3. value lands in PaidMoney
    // and label in DeptName, followed by 12 NULLs through BillNumber.
    const auto block = [&](int n, const QString& label, const QString& value, const QString& from) {
        return QStringLiteral(" UNION ALL SELECT %1, ").arg(firstBlock + n) +
               d.castBigInt(QStringLiteral(":CompID")) +
               QStringLiteral(
                   ", NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, 0, NULL, "
                   "0, NULL, 0, ") +
               value + QStringLiteral(", ") + label +
               QStringLiteral(", NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL ") +
               from;
    };
    // Card-paid money is taken out of the totals. Block 3 reports it on its own row.
    const QString money = QStringLiteral("COALESCE(PaidMoney, 0) - COALESCE(JEKPaidMoney, 0)");
    // Lines of bills in the two listed states. The gift and wash figures filter these lines by
    // BillDate within the period.
    const QString soldBills = QStringLiteral(
        R"( JOIN SettleBill B ON B.CompID = L.CompID AND B.BillID = L.BillID
            WHERE B.CompID = :CompID AND B.BillState IN ('收讫', '入帐'))");
    const QString gifts = QStringLiteral("SELECT L.iMoney FROM SettleService L") + soldBills +
                          QStringLiteral(" AND L.SettleType = '赠送'") +
                          period(QStringLiteral("B.BillDate")) +
                          QStringLiteral(" UNION ALL SELECT L.iMoney FROM SettleInv L") + soldBills +
                          QStringLiteral(" AND L.SettleType = '赠送'") + period(QStringLiteral("B.BillDate"));
    // The CROSS JOIN is narrowed to matching bill lines by the WHERE clause, so it counts one row
    // per qualifying service line, not per bill.
    const QString washes = QStringLiteral(R"(SELECT COUNT(*) AS N
            FROM SettleBill B
            CROSS JOIN SettleService L
            JOIN Service S ON S.CompID = L.CompID AND S.ServiceID = L.ServiceID
            WHERE L.CompID = B.CompID AND L.BillID = B.BillID AND B.CompID = :CompID
                AND B.BillState IN ('收讫', '入帐') AND S.ServiceType = '洗车')") +
                           period(QStringLiteral("B.BillDate"));
    // The same expression is both the label and the GROUP BY key, so each label matches its group.
    const QString payType = QStringLiteral("substr(trim(M.PayType), 1, 30)");

    ReportStatement s;
    // Block 0 unpivots the three PayType/PayNumber pairs and skips blank types. Blocks 1 and 4 use
    // COUNT(*) > 0, because a bare SUM over no rows would still return one row. Block 5 casts the
    // wash count to float so it fits the money column.
    s.Sql =
        events +
        QStringLiteral(
            R"(SELECT %1 AS PX, CompID, BillID, BillDate, OrderDate, CardDate, SellDeptID, PersonID,
                    ClientSource, VehicleID, VehicleNumber, VehicleStyle, BillDetail, TotalMoney, PayType1,
                    PayNumber1, PayType2, PayNumber2, PayType3, PayNumber3, PaidMoney, DeptName,
                    PERSON_NAME, Accounter, AccountType, ClientID, ClientName, ClientNumber, VipCardID,
                    CardNumber, CardType, CardName, BusinessType, BillNumber
                FROM Ev)")
            .arg(detailPx) +
        block(0, payType, QStringLiteral("SUM(COALESCE(M.Amount, 0))"),
              QStringLiteral(R"(FROM (SELECT PayType1 AS PayType, PayNumber1 AS Amount
                      FROM Ev
                      UNION ALL SELECT PayType2, PayNumber2
                      FROM Ev
                      UNION ALL SELECT PayType3, PayNumber3
                      FROM Ev) M
                  WHERE trim(COALESCE(M.PayType, '')) <> ''
                  GROUP BY )") +
                  payType) +
        block(1, QStringLiteral("'支付方式总合计'"), QStringLiteral("T.V"),
              QStringLiteral("FROM (SELECT COUNT(*) AS N, SUM(") + money +
                  QStringLiteral(") AS V FROM Ev) T WHERE T.N > 0")) +
        block(2, QStringLiteral("BusinessType"), QStringLiteral("SUM(") + money + QStringLiteral(")"),
              QStringLiteral("FROM Ev GROUP BY BusinessType")) +
        block(3, QStringLiteral("trim(PayType4) || '消费'"), QStringLiteral("SUM(COALESCE(JEKPaidMoney, 0))"),
              QStringLiteral("FROM Ev WHERE PayType4 = '金额卡' GROUP BY PayType4")) +
        block(4, QStringLiteral("'赠送'"), QStringLiteral("T.V"),
              QStringLiteral("FROM (SELECT COUNT(*) AS N, SUM(COALESCE(G.iMoney, 0)) AS V FROM (") + gifts +
                  QStringLiteral(") G) T WHERE T.N > 0")) +
        block(5, QStringLiteral("'洗车台数'"), d.castFloat(QStringLiteral("T.N")),
              QStringLiteral("FROM (") + washes + QStringLiteral(") T WHERE T.N > 0"));
    s.Params = p;
    return s;
}

// The dialect is unused. CTE R holds the period's receipt items with per-method shares. CTE H
// holds named entries: consumption, card sales and top-ups. The final select returns H's rows with
// PX 1, then per-ServiceType summaries (PX 2) and a grand total (PX 3).
ReportStatement Statement(const db::Dialect& d, const SalesLedgerOptions& o) {
    Q_UNUSED(d);
    QVariantMap p{{QStringLiteral("CompID"), o.CompID}};
    const ReportFilter& f = o.Filter;
    const auto period = [&](const QString& column) { return f.Period(column, p); };
    // The period's receipt items with their share of every payment method.
    const QString items = QStringLiteral(R"(R AS (SELECT O.OrderID, I.OrderItemID, I.BillID, I.BillType,
                I.SettleSum AS PayNumberSum, O.PayType1, O.PayType2, O.PayType3, )") +
                          ReceiptItemShare(1) + QStringLiteral(" AS PayNumber1, ") + ReceiptItemShare(2) +
                          QStringLiteral(" AS PayNumber2, ") + ReceiptItemShare(3) +
                          QStringLiteral(
                              R"( AS PayNumber3
                FROM AccountOrder O
                JOIN AccountOrderItem I ON I.CompID = O.CompID AND I.OrderID = O.OrderID
                WHERE O.CompID = :CompID)") +
                          period(QStringLiteral("O.OrderDate")) + QStringLiteral(")");
    const QString soldLines = QStringLiteral(
        R"(SELECT M.BillID, M.BillNumber, M.BillDate, M.SellDeptID, M.SettleDeptID, M.VipCardID,
                M.VehicleID, M.ClientSource, M.PersonID, M.SettleBillType, M.Memo,
                CASE M.MXType WHEN '项目' THEN M.ServiceID WHEN '商品' THEN M.Invcode ELSE '' END AS ServiceID,
                CASE M.MXType WHEN '项目' THEN S.ServiceName WHEN '商品' THEN G.InvName
                    ELSE M.OtherService END AS ServiceName,
                CASE M.MXType WHEN '项目' THEN S.ServiceType WHEN '商品' THEN G.InvClass
                    ELSE '附加费用' END AS ServiceType,
                M.SettleType, L.IsRequisitioned, L.IsComplete,
                COALESCE(M.iJEKPaidMoney, 0) AS iJEKPaidMoney,
                CASE WHEN COALESCE(M.PaidMoney, 0) - COALESCE(M.JEKPaidMoney, 0) = 0 THEN 0
                    ELSE (COALESCE(M.iPaidMoney, 0) - COALESCE(M.iJEKPaidMoney, 0)) / (COALESCE(M.PaidMoney, 0) - COALESCE(M.JEKPaidMoney, 0)) * COALESCE(R.PayNumberSum, 0) END AS iBillMoney,
                COALESCE(M.iCost, 0) AS Cost, COALESCE(M.Bonus, 0) AS Bonus
            FROM R
            JOIN AccountMX M ON M.CompID = :CompID AND M.OrderID = R.OrderID
                AND M.OrderItemID = R.OrderItemID
            LEFT JOIN Service S ON S.CompID = M.CompID AND S.ServiceID = M.ServiceID
            LEFT JOIN Inventory G ON G.CompID = M.CompID AND G.InvCode = M.Invcode
            LEFT JOIN SettleService L ON L.CompID = M.CompID AND L.BillID = M.BillID
                AND L.BillItemID = M.BillItemID
            WHERE R.BillType IN ('装饰结算', '消费结算'))");
    // Internal requisitions in the period carry only cost. The four trailing values fill
    // iJEKPaidMoney, iBillMoney, Cost (H.TotalSum) and Bonus, in soldLines' order.
    const QString material = QStringLiteral(R"(SELECT B.BillID, B.BillNumber, B.BillDate, B.SellDeptID,
            B.SettleDeptID, B.VipCardID, H.VehicleID, B.ClientSource, B.PersonID, B.SettleBillType, B.Memo,
            L.ServiceID, S.ServiceName, S.ServiceType, L.SettleType, L.IsRequisitioned, L.IsComplete, 0, 0,
            COALESCE(H.TotalSum, 0), 0
        FROM StockOrder H
        JOIN SettleBill B ON B.CompID = H.CompID AND B.BillID = H.BillID
        JOIN SettleService L ON L.CompID = H.CompID AND L.BillID = H.BillID AND L.BillItemID = H.BillItemID
        LEFT JOIN Service S ON S.CompID = L.CompID AND S.ServiceID = L.ServiceID
        WHERE H.CompID = :CompID AND H.StockOrderType = '内部领料')") +
                             period(QStringLiteral("H.StockOrderDate"));
    // Grouping by all descriptive columns merges sold lines and requisitions of the same bill
    // service into one row with summed money and cost.
    const QString groupCols = QStringLiteral(
        "BillID, BillNumber, BillDate, SellDeptID, SettleDeptID, VipCardID, VehicleID, ClientSource, "
        "PersonID, SettleBillType, Memo, ServiceID, ServiceName, ServiceType, SettleType, "
        "IsRequisitioned, IsComplete");
    // The outer column order moves BusinessType and Sort before the money columns and puts
    // IsRequisitioned and IsComplete last. cardsSold and topUps follow that order by position.
    const QString consumption =
        QStringLiteral(
            R"(SELECT BillID, BillNumber, BillDate, SellDeptID, SettleDeptID, VipCardID, VehicleID,
                    ClientSource, PersonID, SettleBillType, Memo, ServiceID, ServiceName, ServiceType,
                    SettleType, '客户消费' AS BusinessType, 1 AS Sort, SUM(iJEKPaidMoney) AS iJEKPaidMoney,
                    SUM(iBillMoney) AS iBillMoney, SUM(Cost) AS Cost, SUM(Bonus) AS Bonus, IsRequisitioned,
                    IsComplete
                FROM ()") +
        soldLines + QStringLiteral(" UNION ALL ") + material + QStringLiteral(") A GROUP BY ") + groupCols;
    // Card rows reuse the bill columns: card number as bill number and service id, card name as
    // service name. Its bonus counts only when CardState is '收讫'. It is grouped per card, so
    // several receipt items add into one iBillMoney.
    const QString cardsSold = QStringLiteral(
        R"(SELECT K.CardID, K.CardNumber, K.CardDate, K.Sector, K.Sector, K.CardID, K.VehicleID,
                C.ClientSource, K.BusinessMan, CAST(NULL AS varchar(10)), K.Memo, K.CardNumber, K.CardName,
                '销售' || K.CardType, CAST(NULL AS varchar(10)), '客户办卡', 2, 0,
                SUM(COALESCE(R.PayNumberSum, 0)), 0,
                CASE WHEN K.CardState = '收讫' THEN COALESCE(K.Bonus, 0) ELSE 0 END, 'N', 'N'
            FROM R
            JOIN VipCard K ON K.CompID = :CompID AND K.CardID = R.BillID
            LEFT JOIN Client C ON C.CompID = K.CompID AND C.ClientID = K.ClientID
            WHERE R.BillType = '发卡结算'
            GROUP BY K.CardID, K.CardNumber, K.CardDate, K.Sector, K.VehicleID, C.ClientSource,
                K.BusinessMan, K.Memo, K.CardName, K.CardType, K.CardState, K.Bonus)");
    // Sort 3 and zero cost. Its money is the FillCard's own PaySum, not receipt shares.
    const QString topUps =
        QStringLiteral(
            R"(SELECT F.FillCardID, K.CardNumber, F.FillDate, F.DeptID, F.DeptID, F.CardID, K.VehicleID,
                    C.ClientSource, K.BusinessMan, CAST(NULL AS varchar(10)), F.Memo, K.CardNumber,
                    K.CardName, '充值' || trim(K.CardType), CAST(NULL AS varchar(10)), '客户充值', 3, 0,
                    COALESCE(F.PaySum, 0), 0, COALESCE(F.Bonus, 0), 'N', 'N'
                FROM FillCard F
                LEFT JOIN VipCard K ON K.CompID = F.CompID AND K.CardID = F.CardID
                LEFT JOIN Client C ON C.CompID = K.CompID AND C.ClientID = K.ClientID
                WHERE F.CompID = :CompID)") +
        period(QStringLiteral("F.FillDate"));
    // The entries with their names; stored-value card consumption carries no cost, and such an entry
    // without money is no entry.
    const QString entries = QStringLiteral(
                                R"(H AS (SELECT *
                    FROM (SELECT E.BillID, E.BillNumber, E.BillDate, E.SellDeptID, E.SettleDeptID,
                        E.VipCardID, E.VehicleID, E.ClientSource, E.PersonID, E.SettleBillType, E.Memo,
                        E.ServiceID, E.ServiceName, E.ServiceType, E.SettleType, E.BusinessType, E.Sort,
                        E.iJEKPaidMoney, E.iBillMoney,
                        CASE WHEN E.BusinessType = '客户消费' AND K.CardType = '金额卡' THEN 0
                            ELSE E.Cost END AS Cost,
                        E.Bonus, V.VehicleNumber, V.VehicleStyle, K.CardNumber, K.CardName, K.CardDate,
                        K.CardType, C.ClientName, C.MobilePhone, D1.DeptName AS SellDeptName,
                        D2.DeptName AS SettleDeptName, P.PERSON_NAME
                        FROM ()") +
                            joined({consumption, cardsSold, topUps}, " UNION ALL ") +
                            QStringLiteral(
                                R"() E
                LEFT JOIN Vehicle V ON V.CompID = :CompID AND V.VehicleID = E.VehicleID
                LEFT JOIN VipCard K ON K.CompID = :CompID AND K.CardID = E.VipCardID
                LEFT JOIN Client C ON C.CompID = :CompID AND C.ClientID = V.ClientID
                LEFT JOIN Dept D1 ON D1.CompID = :CompID AND D1.DeptID = E.SellDeptID
                LEFT JOIN Dept D2 ON D2.CompID = :CompID AND D2.DeptID = E.SettleDeptID
                LEFT JOIN PERSON P ON P.CompID = :CompID AND P.PERSON_ID = E.PersonID) X
                WHERE NOT (COALESCE(X.BusinessType, '') = '客户消费' AND COALESCE(X.CardType, '') = '金额卡' AND COALESCE(X.iBillMoney, 0) = 0)))");
    const QString money = QStringLiteral("COALESCE(iBillMoney, 0)");
    const QString profit = QStringLiteral("COALESCE(iBillMoney, 0) - COALESCE(Cost, 0)");
    // The .arg chain fills %1 and %2 (money and label) first, then %3 with px, then %4 and %5
    // (sort and profit). The values land by position in iPaidMoney, SellDeptName, PX, Sort and
    // Profit, with Cost and Bonus summed. BillID gets 0, and all other columns are NULL.
    const auto summary = [&](int px, const QString& sell, const QString& sort, const QString& from) {
        return QStringLiteral(R"( UNION ALL SELECT 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                NULL, NULL, NULL, NULL, NULL, NULL, NULL, SUM(%1), %2, NULL, NULL, NULL, NULL, %3, NULL,
                SUM(COALESCE(Cost, 0)), SUM(COALESCE(Bonus, 0)), NULL, NULL, %4, SUM(%5), NULL, NULL )")
                   .arg(money, sell)
                   .arg(px)
                   .arg(sort, profit) +
               from;
    };
    ReportStatement s;
    // The grand total passes Sort 0 and sums over all of H. The per-type rows keep each type's
    // Sort, so card and top-up types stay apart from consumption.
    s.Sql =
        QStringLiteral("WITH ") + items + QStringLiteral(", ") + entries +
        QStringLiteral(R"(SELECT BillID, BillNumber, BillDate, SellDeptID, SettleDeptID, VipCardID,
                VehicleID, PersonID, VehicleNumber, VehicleStyle, CardNumber, CardName, CardType, ServiceID,
                ServiceName, ServiceType, SettleType, )") +
        money +
        QStringLiteral(
            " AS iPaidMoney, SellDeptName, SettleDeptName, ClientName, MobilePhone, PERSON_NAME, 1 AS PX, "
            "Memo, Cost, Bonus, ClientSource, BusinessType, Sort, ") +
        profit + QStringLiteral(" AS Profit, CardDate, SettleBillType FROM H") +
        summary(2, QStringLiteral("ServiceType"), QStringLiteral("Sort"),
                QStringLiteral("FROM H GROUP BY ServiceType, Sort")) +
        summary(3, QStringLiteral("'总合计'"), QStringLiteral("0"), QStringLiteral("FROM H"));
    s.Params = p;
    return s;
}

namespace {

// The stock ledger's pairs: the document types each counts, and its side (in: RK less CK).
struct LedgerPair {
    // Column prefix. SL or JE is appended to it.
    const char* name;
    // An in pair counts receipts less issues and is added to the closing balance. An out pair
    // counts issues less receipts and is subtracted.
    bool in;
    // An empty list marks a catch-all pair. It takes its own "other" type and every type not named
    // in any pair.
    QStringList types;
};

// This order sets the output column order and the order of terms in the QM expression.
const QList<LedgerPair> kLedgerPairs{
    {"QCRK", true, {QStringLiteral("期初库存")}},
    {"CGRK", true, {QStringLiteral("采购入库"), QStringLiteral("采购退货")}},
    {"QTRK", true, {}},
    {"DBRK", true, {QStringLiteral("调拨入库")}},
    {"ZSJSCK", false, {QStringLiteral("装饰结算")}},
    {"XFKJSCK", false, {QStringLiteral("消费结算")}},
    {"XSDCK", false, {QStringLiteral("销售出库")}},
    {"NBLLCK", false, {QStringLiteral("内部领料")}},
    {"DBCK", false, {QStringLiteral("调拨出库")}},
    {"QTCK", false, {}},
    {"DHCK", false, {QStringLiteral("积分兑换")}},
};

// Items are inserted as they stand, so they must not contain a single quote. Callers pass only
// non-empty lists, which avoids an empty IN ().
QString quotedList(const QStringList& items) {
    QStringList out;
    for (const QString& s : items)
        out << QLatin1Char('\'') + s + QLatin1Char('\'');
    return out.join(QStringLiteral(", "));
}

} // namespace

// Opening stock (QC) is taken as StockSum's current figure less every counted movement from
// PeriodFrom on. Each pair sums the movements dated up to PeriodTo. The closing stock QM is QC
// plus in pairs less out pairs.
ReportStatement Statement(const db::Dialect&, const StockLedgerOptions& o) {
    QVariantMap p{{QStringLiteral("CompID"), o.CompID}};
    // The returned condition on column "x" is discarded.
    o.Filter.Period(QStringLiteral("x"), p); // binds :PeriodFrom and :PeriodTo
    // Every named type, so the catch-all pairs can select types outside it.
    QStringList named{QStringLiteral("其它入库"), QStringLiteral("其它出库")};
    for (const LedgerPair& pr : kLedgerPairs)
        named += pr.types;
    // The period's lines per depot and goods: every pair, and what moved from the start on.
    QStringList moved, zero, sums, out[2];
    // false builds quantities (SL) and true builds no-tax values (JE). out is indexed by this
    // bool.
    for (const bool amount : {false, true}) {
        const QString side = amount ? QStringLiteral("JE") : QStringLiteral("SL");
        const QString rk = amount ? QStringLiteral("COALESCE(L.RKNoTaxTotalSum, 0)")
                                  : QStringLiteral("COALESCE(L.RKAmount, 0)");
        const QString ck = amount ? QStringLiteral("COALESCE(L.CKNoTaxTotalSum, 0)")
                                  : QStringLiteral("COALESCE(L.CKAmount, 0)");
        // Undoes every movement from PeriodFrom on, including those after PeriodTo. For example,
        // StockSum 10 with 4 in and 1 out since then gives QC = 10 - 3 = 7.
        moved << QStringLiteral("-SUM(%1 - %2) AS QC%3").arg(rk, ck, side);
        // StockSum contributes its current figure as QC and zero to every pair. It gets one entry
        // per moved entry, so the two union branches keep equal column counts.
        zero << QStringLiteral("COALESCE(S.%1, 0) AS QC%2")
                    .arg(amount ? QStringLiteral("NoTaxTotalSum") : QStringLiteral("Amount"), side);
        sums << QStringLiteral("SUM(QC%1) AS QC%1").arg(side);
        out[amount] << QStringLiteral("QC") + side;
        // Starts the closing expression. Each pair adds " + col" or " - col".
        QString qm = QStringLiteral("QC") + side;
        for (const LedgerPair& pr : kLedgerPairs) {
            const QString col = QString::fromLatin1(pr.name) + side;
            // A catch-all pair matches its own "other" type or any type missing from named.
            const QString types =
                pr.types.isEmpty() ? QStringLiteral("H.StockOrderType = '%1' OR H.StockOrderType NOT IN (%2)")
                                         .arg(pr.in ? QStringLiteral("其它入库") : QStringLiteral("其它出库"),
                                              quotedList(named))
                                   : QStringLiteral("H.StockOrderType IN (%1)").arg(quotedList(pr.types));
            // Listed pairs net both sides, so a return recorded as an issue reduces CGRK.
            // Catch-all pairs take one side only: receipts for QTRK, issues for QTCK.
            const QString value = pr.types.isEmpty() ? (pr.in ? rk : ck)
                                  : pr.in            ? rk + QStringLiteral(" - ") + ck
                                                     : ck + QStringLiteral(" - ") + rk;
            // Only lines up to PeriodTo count here. With QC, this gives stock at PeriodTo: 7 + 2
            // in - 1 out = QM 8.
            moved << QStringLiteral(
                         "SUM(CASE WHEN H.StockOrderDate <= :PeriodTo AND (%1) THEN %2 ELSE 0 END) AS %3")
                         .arg(types, value, col);
            zero << QStringLiteral("0 AS ") + col;
            sums << QStringLiteral("SUM(%1) AS %1").arg(col);
            out[amount] << col;
            qm += (pr.in ? QStringLiteral(" + ") : QStringLiteral(" - ")) + col;
        }
        // Only an output expression over three out pair columns. QM does not include it, which
        // avoids counting those pairs twice.
        out[amount] << QStringLiteral("ZSJSCK%1 + XFKJSCK%1 + XSDCK%1 AS XSCK%1").arg(side);
        out[amount] << qm + QStringLiteral(" AS QM") + side;
    }
    // moved holds QCSL, the SL pairs, QCJE, the JE pairs; the union's columns follow that order.
    ReportStatement s;
    // The inner union and outer GROUP BY give one row per company, depot and goods. Lines are left
    // out when their order is in state '在制' or '审核', has no InvCode, or is of the two excluded
    // types. Both the document date and the line's DocDate must be on or after PeriodFrom.
    s.Sql = QStringLiteral(
                R"(SELECT B.CompID, B.DepotID, B.InvCode, I.InvName, D.DepotName, I.InvStd, I.InvClass,
                        I.Invstyle AS InvStyle, I.Brand, I.Invunit AS InvUnit, I.Stockprice, I.InvSpellCode, )") +
            joined(out[0]) + QStringLiteral(", ") + joined(out[1]) +
            QStringLiteral(" FROM (SELECT CompID, DepotID, InvCode, ") + joined(sums) +
            QStringLiteral(" FROM (SELECT S.CompID, S.DepotID, S.InvCode, ") + joined(zero) +
            QStringLiteral(R"( FROM StockSum S
                WHERE S.CompID = :CompID
                UNION ALL SELECT L.CompID, H.DepotID, L.InvCode, )") +
            joined(moved) +
            QStringLiteral(
                R"( FROM StockOrder H
                    JOIN StockOrderItem L ON L.CompID = H.CompID AND L.StockOrderID = H.StockOrderID
                    WHERE H.CompID = :CompID AND COALESCE(H.State, '') NOT IN ('在制', '审核')
                        AND L.InvCode IS NOT NULL AND COALESCE(H.StockOrderType, '') NOT IN ('库存盘点', '库存调价')
                        AND H.StockOrderDate >= :PeriodFrom AND L.DocDate >= :PeriodFrom
                    GROUP BY L.CompID, H.DepotID, L.InvCode) U
                    GROUP BY CompID, DepotID, InvCode) B
                    LEFT JOIN Inventory I ON I.CompID = :CompID AND I.InvCode = B.InvCode
                    LEFT JOIN Depot D ON D.CompID = :CompID AND D.DepotID = B.DepotID)");
    s.Params = p;
    return s;
}

// OnHand is stock just before the reference date. Win sums each bracket window's receipts. A1 to
// A5 place stock into five brackets, newest first. R adds subtotals per depot and class (PX 1),
// per depot (PX 2) and overall (PX 3) to the detail rows (PX 0).
ReportStatement Statement(const db::Dialect& d, const StockAgeOptions& o) {
    // The number of age brackets in use. Columns always exist for five, and brackets above k stay
    // zero.
    const int k = o.Settings.Count();
    // Bound as midnight of ReferenceDate. Every date boundary below is also bound as a midnight.
    QVariantMap p{{QStringLiteral("CompID"), o.CompID},
                  {QStringLiteral("Ref"), QDateTime(o.ReferenceDate, QTime(0, 0))}};
    // The lines StockSum counts, of a stretch of time by the lines' own copy of their document's date.
    const QString counting = QStringLiteral(
        R"( FROM StockOrder H
            JOIN StockOrderItem L ON L.CompID = H.CompID AND L.StockOrderID = H.StockOrderID
            WHERE H.CompID = :CompID AND COALESCE(H.State, '') NOT IN ('在制', '审核') AND L.InvCode IS NOT NULL
                AND COALESCE(H.StockOrderType, '') NOT IN ('库存盘点', '库存调价'))");
    // On hand before the reference date.
    const QString onHand =
        QStringLiteral(R"(OnHand AS (SELECT CompID, DepotID, InvCode, SUM(Q) AS Amount, SUM(V) AS TotalSum
                FROM (SELECT S.CompID, S.DepotID, S.InvCode, COALESCE(S.Amount, 0) AS Q,
                    COALESCE(S.NoTaxTotalSum, 0) AS V
                    FROM StockSum S
                    WHERE S.CompID = :CompID
                    UNION ALL SELECT L.CompID, H.DepotID, L.InvCode,
                        -(COALESCE(L.RKAmount, 0) - COALESCE(L.CKAmount, 0)),
                        -(COALESCE(L.RKNoTaxTotalSum, 0) - COALESCE(L.CKNoTaxTotalSum, 0)))") +
        counting +
        QStringLiteral(
            R"( AND H.StockOrderDate >= :Ref AND L.DocDate >= :Ref) U
                GROUP BY CompID, DepotID, InvCode
                HAVING ABS(SUM(Q)) > 1e-9 OR ABS(SUM(V)) > 1e-9))");
    // The receipts of each bracket's window (the last bracket has none), by the date the goods came in:
    // a transfer-in's own date of first receipt, else the document's date.
    QStringList windowSums;
    // Window n runs from Ref - Limit(n) up to Ref - Limit(n - 1), with Ref itself for n = 1. With
    // limits 30 and 60 and k = 3, W1 is [Ref-30, Ref), W2 is [Ref-60, Ref-30), and bracket 3 takes
    // the rest.
    for (int n = 1; n < k; ++n) {
        const QString from = QStringLiteral("W%1From").arg(n), to = QStringLiteral("W%1To").arg(n);
        p.insert(from, QDateTime(o.ReferenceDate.addDays(-qint64(o.Settings.Limit(n))), QTime(0, 0)));
        p.insert(to, QDateTime(o.ReferenceDate.addDays(-qint64(n == 1 ? 0 : o.Settings.Limit(n - 1))),
                               QTime(0, 0)));
        // One quantity sum and one value sum per window. A line counts when it has a nonzero
        // receipt or a negative issue: RK 5 and CK 0 add 5, RK 0 and CK -2 add 2, and a plain
        // issue of 3 is skipped.
        for (const auto& [side, rk, ck] :
             {std::tuple{QStringLiteral("SL"), QStringLiteral("RKAmount"), QStringLiteral("CKAmount")},
              std::tuple{QStringLiteral("JE"), QStringLiteral("RKNoTaxTotalSum"),
                         QStringLiteral("CKNoTaxTotalSum")}})
            windowSums << QStringLiteral(
                              "SUM(CASE WHEN InDate >= :%1 AND InDate < :%2 AND (COALESCE(L.%3, 0) <> "
                              "0 OR COALESCE(L.%4, 0) < 0) THEN COALESCE(L.%3, 0) - COALESCE(L.%4, 0) "
                              "ELSE 0 END) AS F%5%6")
                              .arg(from, to, rk, ck)
                              .arg(n)
                              .arg(side);
    }
    QString sql = QStringLiteral("WITH ") + onHand;
    QString prev = QStringLiteral("OnHand");
    // With one bracket there are no windows, so Win and A0 are skipped and A1 reads OnHand
    // directly. Bracket 1 then equals n == k and takes all stock.
    if (k > 1) {
        // The start of the earliest window. Older lines cannot fall in any window.
        p.insert(QStringLiteral("Oldest"),
                 QDateTime(o.ReferenceDate.addDays(-qint64(o.Settings.Limit(k - 1))), QTime(0, 0)));
        // %1 chooses the InDate column for each branch.
        const QString lines =
            QStringLiteral(R"(SELECT H.DepotID, L.InvCode, L.RKAmount, L.CKAmount, L.RKNoTaxTotalSum,
                    L.CKNoTaxTotalSum, %1 AS InDate)") +
            counting;
        // Ordinary lines are dated by the document, except transfer-ins that have a StockInDate.
        // Those are dated by StockInDate instead, provided their document falls before Ref.
        sql +=
            QStringLiteral(", Win AS (SELECT L.DepotID, L.InvCode, ") + joined(windowSums) +
            QStringLiteral(" FROM (") + lines.arg(QStringLiteral("H.StockOrderDate")) +
            QStringLiteral(
                " AND H.StockOrderDate >= :Oldest AND H.StockOrderDate < :Ref AND L.DocDate >= :Oldest AND "
                "L.DocDate < :Ref AND (H.StockOrderType <> "
                "'调拨入库' OR L.StockInDate IS NULL) UNION ALL ") +
            lines.arg(QStringLiteral("L.StockInDate")) +
            QStringLiteral(
                R"( AND H.StockOrderType = '调拨入库' AND L.StockInDate >= :Oldest AND H.StockOrderDate < :Ref) L
                    GROUP BY L.DepotID, L.InvCode), A0 AS (SELECT O.*, )");
        // OnHand rows without receipts in a window get 0 from the COALESCE on the LEFT JOIN.
        QStringList fs;
        for (int n = 1; n < k; ++n)
            fs << QStringLiteral("COALESCE(W.F%1SL, 0) AS F%1SL, COALESCE(W.F%1JE, 0) AS F%1JE").arg(n);
        sql += joined(fs) + QStringLiteral(R"( FROM OnHand O
                   LEFT JOIN Win W ON W.DepotID = O.DepotID AND W.InvCode = O.InvCode))");
        prev = QStringLiteral("A0");
    }
    // Bracket by bracket: the window's receipts up to what is not yet placed.
    QString placedSL = QStringLiteral("0"), placedJE = QStringLiteral("0");
    // Each A_n is a new CTE over the previous one. Its HLQ columns can then be named in later
    // brackets' placed expressions.
    for (int n = 1; n <= 5; ++n) {
        QStringList cols;
        for (const auto& [side, total] : {std::pair{QStringLiteral("SL"), QStringLiteral("Amount")},
                                          std::pair{QStringLiteral("JE"), QStringLiteral("TotalSum")}}) {
            const QString placed = side == QLatin1String("SL") ? placedSL : placedJE;
            const QString rest = QStringLiteral("(%1 - (%2))").arg(total, placed);
            const QString f = QStringLiteral("F%1%2").arg(n).arg(side);
            QString value;
            // For stock 100 with F1 = 40, F2 = 80 and k = 3: HLQ1 = min(40, 100) = 40. HLQ2 =
            // min(80, 60) = 60. HLQ3 = the rest, 100 - 100 = 0. HLQ4 and HLQ5 are 0.
            if (n > k)
                value = QStringLiteral("0");
            else if (n == k)
                value = rest;
            else if (n == 1)
                value = QStringLiteral("CASE WHEN %1 > %2 THEN %2 ELSE %1 END").arg(f, rest);
            else
                value =
                    QStringLiteral("CASE WHEN %2 <= 0 THEN 0 WHEN %1 > %2 THEN %2 ELSE %1 END").arg(f, rest);
            cols << value + QStringLiteral(" AS HLQ%1%2").arg(n).arg(side);
        }
        sql += QStringLiteral(", A%1 AS (SELECT X.*, %2 FROM %3 X)").arg(n).arg(joined(cols), prev);
        prev = QStringLiteral("A%1").arg(n);
        placedSL += QStringLiteral(" + HLQ%1SL").arg(n);
        placedJE += QStringLiteral(" + HLQ%1JE").arg(n);
    }
    QStringList figures{QStringLiteral("Amount"), QStringLiteral("TotalSum")};
    for (int n = 1; n <= 5; ++n)
        figures << QStringLiteral("HLQ%1SL").arg(n) << QStringLiteral("HLQ%1JE").arg(n);
    QStringList sums, plain;
    for (const QString& f : figures) {
        sums << QStringLiteral("SUM(A.%1) AS %1").arg(f);
        plain << QStringLiteral("A.") + f;
    }
    // Text-typed blanks, so the subtotal rows match the text columns of the detail branch.
    const QString blank = d.castText(QStringLiteral("''"));
    const QString from = QStringLiteral(R"( FROM A5 A
            LEFT JOIN Inventory I ON I.CompID = A.CompID AND I.InvCode = A.InvCode
            LEFT JOIN Depot D ON D.CompID = A.CompID AND D.DepotID = A.DepotID)");
    // The grand total takes MAX(CompID) because it is not grouped by company. Its depot is 0 and
    // its depot name is the fixed label.
    sql += QStringLiteral(R"(,
                R AS (SELECT 0 AS PX, A.CompID, A.DepotID, D.DepotName, I.InvClass, A.InvCode, I.InvName, I.InvStd, I.Invstyle AS InvStyle, I.Invunit AS InvUnit, )") +
           joined(plain) + from +
           QStringLiteral(
               " UNION ALL SELECT 1, A.CompID, A.DepotID, D.DepotName, I.InvClass, %1, %1, %1, %1, %1, ")
               .arg(blank) +
           joined(sums) + from +
           QStringLiteral(R"( GROUP BY A.CompID, A.DepotID, D.DepotName, I.InvClass
            UNION ALL SELECT 2, A.CompID, A.DepotID, D.DepotName, %1, %1, %1, %1, %1, %1, )")
               .arg(blank) +
           joined(sums) + from +
           QStringLiteral(
               R"( GROUP BY A.CompID, A.DepotID, D.DepotName
                UNION ALL SELECT 3, MAX(A.CompID), 0, '累计', %1, %1, %1, %1, %1, %1, )")
               .arg(blank) +
           joined(sums) + from + QStringLiteral(") SELECT R.*");
    // A CASE without ELSE gives NULL when the row's value is not positive.
    for (int n = 1; n <= 5; ++n)
        sql += QStringLiteral(", CASE WHEN R.TotalSum > 0 THEN R.HLQ%1JE * 100.0 / R.TotalSum END AS HLQ%1BL")
                   .arg(n);
    // The grand value comes from OnHand, so every level's share is taken of the same total. A zero
    // total gives NULL.
    sql += QStringLiteral(
        R"(, CASE WHEN G.GT <> 0 THEN R.TotalSum * 100.0 / G.GT END AS StockBL
            FROM R
            CROSS JOIN (SELECT SUM(TotalSum) AS GT FROM OnHand) G)");
    ReportStatement s;
    s.Sql = sql;
    s.Params = p;
    return s;
}

// The report's own run hands its statement to the callback. rows stays empty if the callback is
// never called.
QVector<QVariantMap> ReportRows(db::Connection& conn, const DailyTurnoverOptions& options) {
    QVector<QVariantMap> rows;
    RunDailyTurnover(conn, options, [&](const ReportStatement& s) { rows = ReadReportRows(conn, s); });
    return rows;
}

QVector<QVariantMap> ReportRows(db::Connection& conn, const SalesLedgerOptions& options) {
    QVector<QVariantMap> rows;
    RunSalesLedger(conn, options, [&](const ReportStatement& s) { rows = ReadReportRows(conn, s); });
    return rows;
}

// Takes no runner; it reads straight from the report's statement.
QVector<QVariantMap> ReportRows(db::Connection& conn, const StockLedgerOptions& options) {
    return ReadReportRows(conn, StockLedgerStatement(conn.dialect(), options));
}

// A non-empty refusal from the report run becomes an exception, so a refused report cannot be
// taken for an empty one.
QVector<QVariantMap> ReportRows(db::Connection& conn, const StockAgeOptions& options) {
    QVector<QVariantMap> rows;
    const QString refusal =
        RunStockAge(conn, options, [&](const ReportStatement& s) { rows = ReadReportRows(conn, s); });
    if (!refusal.isEmpty())
        throw std::runtime_error(refusal.toStdString());
    return rows;
}

// Columns come from the report's first row, and the baseline is checked only against its own first
// row. Equal sorted texts give an empty string. Otherwise the result gives the row counts and the
// columns, followed by the first differing row.
QString RowDifference(const QVector<QVariantMap>& report, const QVector<QVariantMap>& baseline) {
    const QStringList columns = report.isEmpty() ? QStringList() : report.front().keys();
    for (const QString& column : columns)
        if (!baseline.isEmpty() && !baseline.front().contains(column))
            return QStringLiteral("the hand-written statement has no column %1").arg(column);
    // Sorting makes the check order-insensitive, while duplicate rows still have to match in
    // number.
    QStringList a = scratchdb::RowTexts(report, columns), b = scratchdb::RowTexts(baseline, columns);
    a.sort();
    b.sort();
    if (a == b)
        return {};
    QString first;
    // Stops at the first index where the texts differ or one list has run out. For report 3 rows
    // and baseline 2 with the first two equal, index 2 shows the report's text against an empty
    // baseline.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()) && first.isEmpty(); ++i)
        if (i >= a.size() || i >= b.size() || a.at(i) != b.at(i))
            first = QStringLiteral("report:   %1\nbaseline: %2")
                        .arg(i < a.size() ? a.at(i) : QString(), i < b.size() ? b.at(i) : QString());
    return QStringLiteral("%1 rows against %2 (columns %3)\n")
               .arg(report.size())
               .arg(baseline.size())
               .arg(columns.join(QStringLiteral(", "))) +
           first;
}

} // namespace ReportBaselines
