#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace report {

// Turns a value into the text a report prints. Display formats use the letters of the grid's field
// formats: numbers "#,##0.00", "0.##", "0%"-style text around the digits, sections
// "positive;negative;zero"; dates and times yyyy, yy, mm/m (month, minutes right after an hour),
// dd/d, hh/h, nn/n (minutes), ss/s, zzz, with quoted literal text. A format applies only to numbers
// and dates; other values print as they are.
class ValueFormatter {
public:
    static QString format(const QVariant& value, const QString& displayFormat = {});
    static QString formatNumber(double value, const QString& displayFormat);
    static QString formatDateTime(const QDateTime& value, const QString& displayFormat);
    // Without a format: a number with at most 15 significant digits, yyyy-MM-dd for a date, and
    // yyyy-MM-dd hh:mm:ss for a date-time that is not at midnight.
    static QString plain(const QVariant& value);
    static bool isNumber(const QVariant& value);
};

} // namespace report
