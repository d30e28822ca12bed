/*
 * Turns query values into display text for comparing report rows. CellText formats one value;
 * RowTexts looks up each named column by its lower-cased name and joins a row's cells with " | ".
 */
#include "ReportRowTexts.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace scratchdb {

QString CellText(const QVariant& value) {
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
        const QDateTime t = value.toDateTime();
        // A midnight time shows as a date alone, so date-only values match plain dates.
        return t.time() == QTime(0, 0) ? t.toString(QStringLiteral("yyyy-MM-dd"))
                                       : t.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString();
        // SQLite keeps date-times as ISO text.
        const QDateTime t = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (t.isValid())
            return CellText(t);
        return s;
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (ok) {
        // Rounds to cents, then trims trailing zeros: 2.499 gives "2.50", then "2.5"; 3.0 gives
        // "3.00", then "3". A zero result is written as 0.0 so -0.0 never prints "-0".
        const double cents = std::round(d * 100) / 100;
        return QString::number(cents == 0 ? 0.0 : cents, 'f', 2)
            .remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    }
    return value.toString();
}

QStringList RowTexts(const QVector<QVariantMap>& rows, const QStringList& columns) {
    QStringList out;
    for (const QVariantMap& row : rows) {
        QStringList cells;
        for (const QString& c : columns)
            cells << CellText(row.value(c.toLower()));
        out << cells.join(QStringLiteral(" | "));
    }
    return out;
}

} // namespace scratchdb
