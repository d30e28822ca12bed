/*
 * Checks a document line's quantity against its sign rule, either for a value in hand or for the
 * lines already stored for a document. StoredQuantityRefusal asks the database for one stored line
 * that breaks the rule and hands its value to QuantityRefusal, so both checks give the same texts.
 */
#include "LineQuantities.h"

#include "Query.h"

QString QuantityRefusal(double quantity, QuantitySign sign) {
    // Written so that NaN, which compares false with everything, keeps no sign.
    switch (sign) {
    case QuantitySign::Positive:
        return quantity > 0 ? QString() : QString::fromUtf8(kQuantityNotAboveZeroText);
    case QuantitySign::NotNegative:
        return quantity >= 0 ? QString() : QString::fromUtf8(kQuantityBelowZeroText);
    case QuantitySign::Negative:
        break;
    }
    // Negative falls through to here: -2 is kept, while 0 or NaN gets kQuantityNotBelowZeroText.
    return quantity < 0 ? QString() : QString::fromUtf8(kQuantityNotBelowZeroText);
}

QString StoredQuantityRefusal(db::Connection& conn, int compId, qint64 documentId,
                              const TLineQuantity& lines) {
    // A NULL quantity is read as 0, so a line without one is refused under Positive and Negative
    // but kept under NotNegative.
    const QString quantity = QStringLiteral("COALESCE(%1, 0)").arg(lines.QuantityColumn);
    const QString kept = lines.Sign == QuantitySign::Positive      ? quantity + QStringLiteral(" > 0")
                         : lines.Sign == QuantitySign::NotNegative ? quantity + QStringLiteral(" >= 0")
                                                                   : quantity + QStringLiteral(" < 0");
    // The query looks for a line that fails the kept condition, and LIMIT 1 stops at the first.
    // Table, columns and Condition are spliced in from the TLineQuantity; only the company and
    // document IDs are bound.
    db::Query q(conn, QStringLiteral(R"(SELECT %1
            FROM %2
            WHERE CompID = :C AND %3 = :D AND NOT (%4)%5
            LIMIT 1)")
                          .arg(quantity, lines.Table, lines.DocumentColumn, kept,
                               lines.Condition.isEmpty() ? QString()
                                                         : QStringLiteral(" AND (%1)").arg(lines.Condition)));
    q.bind(QStringLiteral("C"), compId).bind(QStringLiteral("D"), documentId).exec();
    // The found value goes through QuantityRefusal again so that the text matches the sign; no row
    // means every line keeps it.
    return q.next() ? QuantityRefusal(q.value(0).toDouble(), lines.Sign) : QString();
}
