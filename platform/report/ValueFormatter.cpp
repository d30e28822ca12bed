/*
 * Turns QVariant values into report text. plain gives a fixed format-free rendering, while format
 * applies a display format to numbers and dates and falls back to plain for everything else,
 * including an empty format; both hand the real number and date-time formatting to
 * db::DisplayFormat. An invalid or null value, and a number that is infinite or NaN, prints as
 * empty text.
 */
#include "ValueFormatter.h"

#include "DisplayFormat.h"

#include <cmath>

namespace report {

// Only these built-in integer and floating types count: a number held as a string, or a bool, is
// not a number here and is never given a number format.
bool ValueFormatter::isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

QString ValueFormatter::plain(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return {};
    if (isNumber(value)) {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return {};
        // Integer types print through toString, so a large qlonglong keeps every digit instead of
        // passing through a double; only Double and Float go to plainNumber.
        if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float)
            return value.toString();
        return db::DisplayFormat::plainNumber(d);
    }
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at exactly midnight prints as its date: 2024-03-01 00:00 gives "2024-03-01",
        // while 00:00:01 prints in full.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return value.toString();
    }
}

QString ValueFormatter::format(const QVariant& value, const QString& displayFormat) {
    if (!value.isValid() || value.isNull())
        return {};
    if (displayFormat.isEmpty())
        return plain(value);
    if (isNumber(value)) {
        const double d = value.toDouble();
        // Every numeric type, integers included, is converted to double before formatting.
        return std::isfinite(d) ? formatNumber(d, displayFormat) : QString();
    }
    switch (value.typeId()) {
    case QMetaType::QDate:
        // A date becomes midnight of that day, so time letters in the format print zeros.
        return formatDateTime(QDateTime(value.toDate(), QTime(0, 0)), displayFormat);
    case QMetaType::QDateTime:
        return formatDateTime(value.toDateTime(), displayFormat);
    case QMetaType::QTime:
        // A time is carried on the fixed date 1899-12-30, so only its time part comes from the
        // value.
        return formatDateTime(QDateTime(QDate(1899, 12, 30), value.toTime()), displayFormat);
    default:
        return plain(value);
    }
}

QString ValueFormatter::formatNumber(double value, const QString& displayFormat) {
    return db::DisplayFormat::number(value, displayFormat, db::DisplayFormat::NumberSyntax::Extended);
}

QString ValueFormatter::formatDateTime(const QDateTime& value, const QString& displayFormat) {
    return db::DisplayFormat::dateTime(value, displayFormat);
}

} // namespace report
