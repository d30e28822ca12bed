/*
 * Checks the money and discounts of a settle bill's lines. SettleLineMoneyColumns lists which
 * columns of each line table hold money, with their grid captions. LineMoneyRefusal and
 * LineAgioRefusal turn one value into a refusal text or an empty string. StoredLineMoneyRefusal
 * reads every stored line of the three tables, applies both checks and returns the first refusal
 * it meets.
 */
#include "SettleLineRules.h"

#include "PublicUtils.h"
#include "Query.h"
#include "SettleBillRecords.h"

#include <QStringList>

QVector<TSettleLineMoney> SettleLineMoneyColumns(const QString& table) {
    // The two paid parts are shared by all three tables and are appended last, after each table's
    // amount and price.
    const QVector<TSettleLineMoney> paid{{QStringLiteral("iPaidMoney"), QStringLiteral("实收金额")},
                                         {QStringLiteral("iJEKPaidMoney"), QStringLiteral("卡中扣除")}};
    QVector<TSettleLineMoney> columns;
    if (table == QLatin1String("SettleService"))
        columns = {{QStringLiteral("iMoney"), QStringLiteral("金额")},
                   {QStringLiteral("Price"), QStringLiteral("价格")}};
    else if (table == QLatin1String("SettleInv"))
        columns = {{QStringLiteral("iMoney"), QStringLiteral("金额")},
                   {QStringLiteral("InvPrice"), QStringLiteral("单价")}};
    else if (table == QLatin1String("SettleOther"))
        columns = {{QStringLiteral("iMoney"), QStringLiteral("应收金额")},
                   {QStringLiteral("Price"), QStringLiteral("单价")}};
    else
        return {};
    return columns + paid;
}

QString LineMoneyRefusal(const QString& caption, double value) {
    // Written so that NaN, which compares false with everything, is refused.
    return value >= 0 ? QString() : QStringLiteral("【%1】不允许小于零！").arg(caption);
}

QString LineAgioRefusal(double agio, bool zeroAllowed) {
    // Example: an agio of 0 passes only when zeroAllowed is set (a card bill). 1.2 and -0.1 are
    // always refused, and NaN fails every comparison, so it is refused too.
    const bool within = (zeroAllowed ? agio >= 0 : agio > 0) && agio <= 1;
    return within ? QString() : QString::fromUtf8(kLineAgioText);
}

QString StoredLineMoneyRefusal(db::Connection& conn, int compId, qint64 billId) {
    db::Query style(conn,
                    QStringLiteral("SELECT BillStyle FROM SettleBill WHERE CompID = :C AND BillID = :B"));
    style.bind(QStringLiteral("C"), compId).bind(QStringLiteral("B"), billId);
    // The bill's style decides the discount rule for all of its lines: a card style allows a zero
    // discount, and any other style requires one above zero.
    const bool zeroAgioAllowed = settlebill::IsCardStyle(style.scalar().toString());
    for (const QString& table :
         {QStringLiteral("SettleService"), QStringLiteral("SettleInv"), QStringLiteral("SettleOther")}) {
        const QVector<TSettleLineMoney> columns = SettleLineMoneyColumns(table);
        // An extra charge's discount is free (a surcharge).
        const bool agio = table != QLatin1String("SettleOther");
        // The select list follows the order of SettleLineMoneyColumns, so q.value(i) matches
        // columns[i], and Agio, when selected, sits at index columns.size(). Example: SettleInv
        // selects iMoney, InvPrice, iPaidMoney, iJEKPaidMoney, Agio, so Agio is value 4.
        QStringList values;
        for (const TSettleLineMoney& c : columns)
            values << c.Column;
        if (agio)
            values << QStringLiteral("Agio");
        db::Query q(conn,
                    QStringLiteral("SELECT %1 FROM %2 WHERE CompID = :C AND BillID = :B ORDER BY BillItemID")
                        .arg(values.join(QStringLiteral(", ")), table));
        q.bind(QStringLiteral("C"), compId).bind(QStringLiteral("B"), billId).exec();
        // Tables are checked as service, goods, then extra charges, and lines by BillItemID.
        // Within a line, the money columns come before its discount, so the refusal returned is
        // that of the first offending value in that order.
        while (q.next()) {
            for (int i = 0; i < columns.size(); ++i)
                if (const QString r = LineMoneyRefusal(columns[i].Caption, NumberOf(q.value(i)));
                    !r.isEmpty())
                    return r;
            if (const QString r =
                    agio ? LineAgioRefusal(NumberOf(q.value(int(columns.size()))), zeroAgioAllowed)
                         : QString();
                !r.isEmpty())
                return r;
        }
    }
    return {};
}
