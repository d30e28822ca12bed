#include "SettleLineRules.h"

#include "PublicUtils.h"
#include "Query.h"

#include <QStringList>

QVector<TSettleLineMoney> SettleLineMoneyColumns(const QString& table) {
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
    const bool within = (zeroAllowed ? agio >= 0 : agio > 0) && agio <= 1;
    return within ? QString() : QString::fromUtf8(kLineAgioText);
}

QString StoredLineMoneyRefusal(db::Connection& conn, int compId, qint64 billId) {
    for (const QString& table :
         {QStringLiteral("SettleService"), QStringLiteral("SettleInv"), QStringLiteral("SettleOther")}) {
        const QVector<TSettleLineMoney> columns = SettleLineMoneyColumns(table);
        QStringList values;
        QStringList below;
        for (const TSettleLineMoney& c : columns) {
            values << QStringLiteral("COALESCE(%1, 0)").arg(c.Column);
            below << QStringLiteral("COALESCE(%1, 0) < 0").arg(c.Column);
        }
        db::Query q(conn,
                    QStringLiteral(R"(SELECT %1
                FROM %2
                WHERE CompID = :C AND BillID = :B AND (%3)
                ORDER BY BillItemID
                LIMIT 1)")
                        .arg(values.join(QStringLiteral(", ")), table, below.join(QStringLiteral(" OR "))));
        q.bind(QStringLiteral("C"), compId).bind(QStringLiteral("B"), billId).exec();
        if (!q.next())
            continue;
        for (int i = 0; i < columns.size(); ++i)
            if (const QString r = LineMoneyRefusal(columns[i].Caption, NumberOf(q.value(i))); !r.isEmpty())
                return r;
    }
    return {};
}
