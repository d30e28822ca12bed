/*
 * Builds and reads the figures of the business overview. Six one-row aggregate statements are
 * made, each over one table and filtered by company, the chosen shops and the period.
 * ReadOperatingFigures runs them and reads the rows into OperatingFigures by position, so the
 * order of the statements matters. Sum and Count turn a condition into a conditional aggregate,
 * which lets one statement give several split figures. The two text helpers format an amount and a
 * link's parameter text.
 */
#include "OperatingReport.h"

#include "CardSaleAmounts.h"
#include "Connection.h"
#include "Dialect.h"
#include "StateWords.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Adds expr over the rows that meet condition (%1 is the condition, %2 the expression). COALESCE
// turns the NULL that SUM gives over no rows into 0, so an empty period reads as 0 rather than as
// a missing value.
QString Sum(const QString& expr, const QString& condition) {
    return QStringLiteral("COALESCE(SUM(CASE WHEN %1 THEN %2 ELSE 0 END), 0)").arg(condition, expr);
}
// Counts the rows that meet condition in the same way, so a period without rows yields 0.
QString Count(const QString& condition) {
    return QStringLiteral("COALESCE(SUM(CASE WHEN %1 THEN 1 ELSE 0 END), 0)").arg(condition);
}

} // namespace

QVector<ReportStatement> OperatingFigureStatements(const db::Dialect& dialect,
                                                   const OperatingReportOptions& o) {
    Q_UNUSED(dialect);
    const ReportFilter& f = o.Filter;
    QVector<ReportStatement> out;
    // Every statement gets the company and state-word parameters. ShopIn and Period append their
    // conditions to the SQL and put their values into the same parameter map, so each table can
    // name its own shop column and date column.
    const auto make = [&](const QString& head, const QString& from, const QString& date,
                          const QString& shop) {
        ReportStatement s;
        s.Params.insert(QStringLiteral("CompID"), o.CompID);
        s.Params.insert(billstate::Params());
        s.Sql = head + from + f.ShopIn(shop, s.Params) + f.Period(date, s.Params);
        return s;
    };
    // Settle bills of the style '装饰结算' are the walk-in sales (the SK columns). Every other style
    // counts as a member sale, a missing style included through COALESCE, so the two splits add up
    // to the whole count and paid sum.
    const QString walkIn = QStringLiteral("COALESCE(BillStyle, '') = '装饰结算'");
    const QString member = QStringLiteral("COALESCE(BillStyle, '') <> '装饰结算'");
    const QString paid = QStringLiteral("COALESCE(PaidMoney, 0)");
    const QString paidBills =
        QStringLiteral(" FROM SettleBill WHERE CompID = :CompID AND BillState = :Settled");
    // Sales are the paid (:Settled) bills by account date and selling shop, with the cost of sales
    // and the member and walk-in split.
    out << make(QStringLiteral(R"(SELECT COUNT(1) AS iCount, COALESCE(SUM(PaidMoney), 0) AS PaidSum,
                COALESCE(SUM(TotalCost), 0) AS TotalCost, %1 AS iVipCount, %2 AS VipPaidSum, %3 AS iSKCount,
                %4 AS SKPaidSum)")
                    .arg(Count(member), Sum(paid, member), Count(walkIn), Sum(paid, walkIn)),
                paidBills, QStringLiteral("AccountDate"), QStringLiteral("SellDeptID"));
    // What each card was sold for: its top-ups are counted by the top-up figure.
    const QString card = CardSalePaidSql(QStringLiteral("VipCard"));
    // Item cards and value cards are split by CardType. A card of any other type counts only in
    // the totals.
    const QString itemCard = QStringLiteral("CardType = '项目卡'");
    const QString valueCard = QStringLiteral("CardType = '金额卡'");
    out << make(QStringLiteral(R"(SELECT COUNT(1) AS iCount, COALESCE(SUM(%5), 0) AS CardSum,
            %1 AS XMKCardCount, %2 AS XMKCardSum, %3 AS JEKCardCount, %4 AS JEKCardSum)")
                    .arg(Count(itemCard), Sum(card, itemCard), Count(valueCard), Sum(card, valueCard), card),
                QStringLiteral(" FROM VipCard WHERE CompID = :CompID AND CardState = :Settled"),
                QStringLiteral("BalanceDate"), QStringLiteral("Sector"));
    // Top-ups carry no state condition, so every FillCard row in the period and shops counts.
    out << make(QStringLiteral("SELECT COUNT(1) AS iCount, COALESCE(SUM(PaySum), 0) AS PaySum"),
                QStringLiteral(" FROM FillCard WHERE CompID = :CompID"), QStringLiteral("FillDate"),
                QStringLiteral("DeptID"));
    {
        // Commissions come from two tables whose shop and date columns differ, so each half gets
        // its own ShopIn and Period. The bill half fills only the bill columns and zeros the card
        // columns, and the card half does the reverse. The outer SUMs then add the two rows: 3
        // bills with 50 and 2 cards with 20 give iTotalCount 5 and TotalBonusSum 70.
        ReportStatement s;
        QVariantMap& p = s.Params;
        p.insert(QStringLiteral("CompID"), o.CompID);
        p.insert(billstate::Params());
        s.Sql = QStringLiteral(
                    R"(SELECT SUM(U.iBillCount) + SUM(U.iCardCount) AS iTotalCount,
                            SUM(U.BillBonusSum) + SUM(U.CardBonusSum) AS TotalBonusSum,
                            SUM(U.iBillCount) AS iBillCount, SUM(U.BillBonusSum) AS BillBonusSum,
                            SUM(U.iCardCount) AS iCardCount, SUM(U.CardBonusSum) AS CardBonusSum
                        FROM (SELECT COUNT(1) AS iBillCount,
                            COALESCE(SUM(COALESCE(BonusSum, 0)), 0) AS BillBonusSum, 0 AS iCardCount,
                            0 AS CardBonusSum)") +
                paidBills + QStringLiteral(" AND COALESCE(BonusSum, 0) <> 0") +
                f.ShopIn(QStringLiteral("SellDeptID"), p) + f.Period(QStringLiteral("AccountDate"), p) +
                QStringLiteral(
                    R"( UNION ALL SELECT 0, 0, COUNT(1), COALESCE(SUM(COALESCE(Bonus, 0)), 0)
                        FROM VipCard
                        WHERE CompID = :CompID AND CardState = :Settled AND COALESCE(Bonus, 0) <> 0)") +
                f.ShopIn(QStringLiteral("Sector"), p) + f.Period(QStringLiteral("BalanceDate"), p) +
                QStringLiteral(") U");
        out << s;
    }
    // Work commissions count only audited work orders (IsCensor 'Y'), by check-out date.
    out << make(QStringLiteral("SELECT COUNT(1) AS iCount, COALESCE(SUM(BonusSum), 0) AS BonusSum"),
                QStringLiteral(" FROM WorkOrder WHERE CompID = :CompID AND COALESCE(IsCensor, 'N') = 'Y'"),
                QStringLiteral("CheckOutDate"), QStringLiteral("DeptID"));
    // Expenses are the two expenditure voucher types, by account date and shop.
    out << make(QStringLiteral("SELECT COUNT(1) AS iCount, COALESCE(SUM(SettleSum), 0) AS SettleSum"),
                QStringLiteral(R"( FROM AccountOrder
                    WHERE CompID = :CompID AND AccountType IN ('费用支出', '其它支出'))"),
                QStringLiteral("AccountDate"), QStringLiteral("DeptID"));
    return out;
}

// Runs the statements in order. A statement with no row adds an empty map, so its figures read as
// 0 and the rows after it keep their positions, which the reads below rely on.
OperatingFigures ReadOperatingFigures(db::Connection& conn, const OperatingReportOptions& options) {
    const QVector<ReportStatement> statements = OperatingFigureStatements(conn.dialect(), options);
    QVector<QVariantMap> rows;
    for (const ReportStatement& s : statements) {
        const QVector<QVariantMap> r = ReadReportRows(conn, s);
        rows << (r.isEmpty() ? QVariantMap() : r.first());
    }
    // Column names are looked up lower-cased, so the alias PaidSum is read as paidsum. A missing
    // key converts to 0.
    const auto fig = [](const QVariantMap& row, const char* count, const char* sum) {
        OperatingFigures::Figure f;
        f.Count = row.value(QString::fromLatin1(count).toLower()).toLongLong();
        f.Sum = row.value(QString::fromLatin1(sum).toLower()).toDouble();
        return f;
    };
    OperatingFigures o;
    o.Sales = fig(rows[0], "iCount", "PaidSum");
    o.VipSales = fig(rows[0], "iVipCount", "VipPaidSum");
    o.WalkInSales = fig(rows[0], "iSKCount", "SKPaidSum");
    o.SalesCost = rows[0].value(QStringLiteral("totalcost")).toDouble();
    o.Cards = fig(rows[1], "iCount", "CardSum");
    o.ItemCards = fig(rows[1], "XMKCardCount", "XMKCardSum");
    o.ValueCards = fig(rows[1], "JEKCardCount", "JEKCardSum");
    o.TopUps = fig(rows[2], "iCount", "PaySum");
    o.Bonus = fig(rows[3], "iTotalCount", "TotalBonusSum");
    o.BillBonus = fig(rows[3], "iBillCount", "BillBonusSum");
    o.CardBonus = fig(rows[3], "iCardCount", "CardBonusSum");
    o.WorkBonus = fig(rows[4], "iCount", "BonusSum");
    o.Expenses = fig(rows[5], "iCount", "SettleSum");
    return o;
}

// The comparison with 0 is also true for -0.0, so the assignment turns a negative zero into plain
// 0 before formatting. 'g' with 15 digits drops trailing zeros: 312.50 gives ￥312.5.
QString OperatingAmountText(double amount) {
    if (amount == 0)
        amount = 0; // no "-0"
    return QStringLiteral("￥") + QString::number(amount, 'g', 15);
}

// The keys keep the given order, which a QJsonObject would not. For example, ("id","7") and
// ("n","a\"b") give {"id":"7", "n":"a\"b"}.
QString OrderedParamText(const QVector<QPair<QString, QString>>& members) {
    // Each key and value is written by the JSON writer (as a one-element array, brackets dropped).
    const auto text = [](const QString& s) {
        // The compact output of [s] is the escaped, quoted string inside brackets. mid drops the
        // first and last byte, which are the brackets.
        const QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(a.mid(1, a.size() - 2));
    };
    QStringList parts;
    for (const auto& [key, value] : members)
        parts << text(key) + QLatin1Char(':') + text(value);
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}
