#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace xls {

// Excel's date serials (days since its epoch, time as the fraction) and the number formats that
// show a serial as a date or time.
class ExcelDate {
public:
    enum class Kind { None, Date, Time, DateTime };

    // The serial that Excel's 1900 date system shows as dateTime; empty for an invalid value or a
    // date before 1900-01-01, which that system cannot hold.
    static std::optional<double> toSerial(const QDateTime& dateTime);
    // The date-time a serial stands for; invalid for a negative or out-of-range serial.
    static QDateTime fromSerial(double serial, bool date1904 = false);

    // A cell's number as a reader gives it: QDate, QTime or QDateTime by the kind of its format,
    // the number itself for Kind::None or a serial outside the date system.
    static QVariant cellValue(double number, Kind kind, bool date1904);

    // What a number format shows: a date, a time, both, or neither.
    static Kind formatKind(const QString& code);
    static Kind builtInFormatKind(int id);
};

} // namespace xls
