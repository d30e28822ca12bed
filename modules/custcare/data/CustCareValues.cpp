/*
 * Turns the date values read back from either engine into QDateTime or QDate, and turns a date to
 * bind into a QVariant that is null when the date is invalid.
 */
#include "CustCareValues.h"

QDateTime DateTimeOf(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return {};
    // Text is tried first as "yyyy-MM-dd HH:mm:ss", then as ISO 8601 with milliseconds, and last
    // by its first ten characters as a date at midnight. Text matching none of these gives an
    // invalid value.
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd")).startOfDay();
    return dt;
}

QDate DateOf(const QVariant& v) {
    return DateTimeOf(v).date();
}

QVariant DateValue(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant();
}
