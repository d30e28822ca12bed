/*
 * Builds the business report's SQL as seven source queries joined by UNION ALL and then summed per
 * shop and day, or per shop and month. Each source fills exactly one of the seven money columns
 * and puts 0 in the other six, so the outer SUMs add like with like. TotalSum adds all seven.
 * Period and shop conditions are appended to each source against that source's own date and shop
 * columns, and all of them use the one parameter map p.
 */
#include "BusinessReport.h"

#include "CardSaleAmounts.h"
#include "Dialect.h"
#include "StateWords.h"

namespace {

// These are the result's money columns, in the order of sources below. sources[i] sums into
// kAmounts[i], so both arrays must keep the same order and the length of seven that the loops
// assume.
const char* const kAmounts[] = {"PayMoney",           "LaterPayMoney", "FillMoney",       "CardBillMoney",
                                "LaterCardBillMoney", "LSBillMoney",   "LaterLSBillMoney"};

} // namespace

ReportStatement BusinessReportStatement(const db::Dialect& d, const BusinessReportOptions& options) {
    const ReportFilter& f = options.Filter;
    ReportStatement s;
    QVariantMap& p = s.Params;
    p.insert(QStringLiteral("CompID"), options.CompID);
    p.insert(billstate::Params());

    struct Source {
        QString from;   // tables and fixed conditions, after FROM
        QString shop;   // shop column
        QString date;   // date column
        QString amount; // summed column
    };
    // This template covers card settle bills (项目卡 and 金额卡 styles). %1 takes the bill-state
    // placeholder, so each template gives one paid source and one on-account source.
    const QString cardBill = QStringLiteral(R"(SettleBill B
            WHERE B.CompID = :CompID AND B.BillStyle IN ('项目卡结算', '金额卡结算') AND B.BillState = %1)");
    const QString walkIn = QStringLiteral(R"(SettleBill B
            WHERE B.CompID = :CompID AND B.BillStyle = '装饰结算' AND B.BillState = %1)");
    // The order is card sales paid, card sales on account, top-ups of paid cards, then the four
    // settle-bill sources. This matches PayMoney through LaterLSBillMoney.
    const Source sources[] = {
        {QStringLiteral("VipCard K WHERE K.CompID = :CompID AND K.CardState = :Settled"),
         QStringLiteral("K.Sector"), QStringLiteral("K.BalanceDate"), CardSalePaidSql(QStringLiteral("K"))},
        {QStringLiteral("VipCard K WHERE K.CompID = :CompID AND K.CardState = :OnAccount"),
         QStringLiteral("K.Sector"), QStringLiteral("K.BalanceDate"), CardSalePaidSql(QStringLiteral("K"))},
        {QStringLiteral(
             R"(FillCard F
                 JOIN VipCard K ON K.CompID = F.CompID AND K.CardID = F.CardID
                 WHERE F.CompID = :CompID AND K.CardState = :Settled)"),
         QStringLiteral("F.DeptID"), QStringLiteral("F.FillDate"), QStringLiteral("F.PaySum")},
        {cardBill.arg(QStringLiteral(":Settled")), QStringLiteral("B.SellDeptID"),
         QStringLiteral("B.AccountDate"), QStringLiteral("B.PaidMoney")},
        {cardBill.arg(QStringLiteral(":OnAccount")), QStringLiteral("B.SellDeptID"),
         QStringLiteral("B.AccountDate"), QStringLiteral("B.PaidMoney")},
        {walkIn.arg(QStringLiteral(":Settled")), QStringLiteral("B.SellDeptID"),
         QStringLiteral("B.AccountDate"), QStringLiteral("B.PaidMoney")},
        {walkIn.arg(QStringLiteral(":OnAccount")), QStringLiteral("B.SellDeptID"),
         QStringLiteral("B.AccountDate"), QStringLiteral("B.PaidMoney")},
    };
    QStringList parts;
    for (int i = 0; i < 7; ++i) {
        const Source& src = sources[i];
        QStringList cols;
        // For i = 2 this gives 0 AS PayMoney, 0 AS LaterPayMoney, SUM(COALESCE(F.PaySum, 0)) AS
        // FillMoney and 0 for the other four.
        for (int k = 0; k < 7; ++k)
            cols << (k == i ? QStringLiteral("SUM(COALESCE(%1, 0))").arg(src.amount) : QStringLiteral("0")) +
                        QStringLiteral(" AS ") + QString::fromLatin1(kAmounts[k]);
        // Each source groups on its raw shop and date columns only to shrink its rows. The outer
        // query regroups them to day or month.
        parts << QStringLiteral("SELECT %1 AS DeptID, %2 AS OrderDate, ").arg(src.shop, src.date) +
                     cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + src.from +
                     f.Period(src.date, p) + f.ShopIn(src.shop, p) +
                     QStringLiteral(" GROUP BY %1, %2").arg(src.shop, src.date);
    }
    // TotalSum adds the seven columns row by row inside one SUM. COALESCE stops a NULL in one
    // column from turning the whole row's total into NULL.
    QStringList sums, total;
    for (const char* a : kAmounts) {
        sums << QStringLiteral("SUM(COALESCE(U.%1, 0)) AS %1").arg(QString::fromLatin1(a));
        total << QStringLiteral("COALESCE(U.%1, 0)").arg(QString::fromLatin1(a));
    }
    const QString day = d.dayOf(QStringLiteral("U.OrderDate"));
    const QString month = d.monthLabel(QStringLiteral("U.OrderDate"), 2, QStringLiteral("月份"));
    const QString monthNumber = d.monthOf(QStringLiteral("U.OrderDate"));
    const QString period = options.Monthly ? monthNumber + QStringLiteral(", ") + month : day;
    // Monthly rows carry a NULL BalanceDate and the month label in YF, and are ordered by shop
    // then month number. Daily rows carry the day as BalanceDate and a blank YF, and are ordered
    // by day then shop.
    s.Sql = QStringLiteral("SELECT CAST(:CompID AS bigint) AS CompID, U.DeptID, D.DeptName, ") +
            (options.Monthly ? QStringLiteral("CAST(NULL AS timestamp) AS BalanceDate, ") + month +
                                   QStringLiteral(" AS YF, ")
                             : day + QStringLiteral(" AS BalanceDate, ' ' AS YF, ")) +
            sums.join(QStringLiteral(", ")) + QStringLiteral(", SUM(") + total.join(QStringLiteral(" + ")) +
            QStringLiteral(") AS TotalSum FROM (") + parts.join(QStringLiteral(" UNION ALL ")) +
            QStringLiteral(
                R"() U
                    LEFT JOIN Dept D ON D.CompID = :CompID AND D.DeptID = U.DeptID
                    GROUP BY U.DeptID, D.DeptName, )") +
            period +
            (options.Monthly ? QStringLiteral(" ORDER BY U.DeptID, ") + monthNumber
                             : QStringLiteral(" ORDER BY BalanceDate, U.DeptID"));
    return s;
}
