/*
 * Converts between QDateTime and Excel's day serials, and classifies number formats as date, time,
 * both or neither, so a reader can turn a cell's number into the value it hands out. toSerial
 * writes only the 1900 system; fromSerial reads it and the 1904 system. cellValue combines a kind
 * from builtInFormatKind or formatKind with fromSerial, falling back to the raw number when the
 * serial gives no valid date-time.
 */
#include "ExcelDate.h"

#include <cmath>

namespace xls {

namespace {

constexpr qint64 kMsecsPerDay = 86400000;
// Excel counts the nonexistent 1900-02-29 as serial 60, so from 1900-03-01 on its serials are days
// since 1899-12-30, and before that days since 1899-12-31.
const QDate kEpoch(1899, 12, 30);
const QDate kEpoch1904(1904, 1, 1);
const QDate kFirstDay(1900, 1, 1);
const QDate kAfterPhantomDay(1900, 3, 1);
constexpr double kLastSerial = 2958466; // 9999-12-31 + 1

} // namespace

std::optional<double> ExcelDate::toSerial(const QDateTime& dateTime) {
    if (!dateTime.isValid())
        return std::nullopt;
    const QDate date = dateTime.date();
    if (date < kFirstDay)
        return std::nullopt;
    // For 1900-01-01, daysTo gives 2 and the subtraction makes serial 1; 1900-02-28 gives 60 minus
    // 1, which is 59; from 1900-03-01 (61) on, no subtraction is needed.
    qint64 days = kEpoch.daysTo(date);
    if (date < kAfterPhantomDay)
        days -= 1;
    // The time of day becomes the fraction, so 12:00 adds 0.5.
    return double(days) + double(dateTime.time().msecsSinceStartOfDay()) / double(kMsecsPerDay);
}

QDateTime ExcelDate::fromSerial(double serial, bool date1904) {
    if (!std::isfinite(serial) || serial < 0 || serial >= kLastSerial)
        return {};
    qint64 days = qint64(std::floor(serial));
    qint64 msecs = std::llround((serial - double(days)) * double(kMsecsPerDay));
    // Rounding to milliseconds can reach a whole day: a serial just under 2 rounds to 86400000 ms
    // and becomes midnight of day 2.
    if (msecs >= kMsecsPerDay) {
        ++days;
        msecs -= kMsecsPerDay;
    }
    QDate date;
    // In the 1900 system, serial 0 maps to 1899-12-30, serial 60 (the phantom leap day) to
    // 1900-02-28, and other serials below 61 count from 1899-12-31, so 1 is 1900-01-01 and 59 is
    // also 1900-02-28.
    if (date1904)
        date = kEpoch1904.addDays(days);
    else if (days < 61)
        date = days == 0 ? kEpoch : (days == 60 ? QDate(1900, 2, 28) : QDate(1899, 12, 31).addDays(days));
    else
        date = kEpoch.addDays(days);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

QVariant ExcelDate::cellValue(double number, Kind kind, bool date1904) {
    if (kind == Kind::None)
        return number;
    const QDateTime dt = fromSerial(number, date1904);
    if (!dt.isValid())
        return number;
    if (kind == Kind::Date)
        return dt.date();
    if (kind == Kind::Time)
        return dt.time();
    return dt;
}

// Ids not listed return None.
ExcelDate::Kind ExcelDate::builtInFormatKind(int id) {
    switch (id) {
    case 14:
    case 15:
    case 16:
    case 17:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 36:
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
    case 57:
    case 58:
        return Kind::Date;
    case 18:
    case 19:
    case 20:
    case 21:
    case 32:
    case 33:
    case 34:
    case 35:
    case 45:
    case 46:
    case 47:
    case 55:
    case 56:
        return Kind::Time;
    case 22:
        return Kind::DateTime;
    default:
        return Kind::None;
    }
}

ExcelDate::Kind ExcelDate::formatKind(const QString& code) {
    // Only the first section decides; quoted text, escaped characters, colours and conditions are
    // not format codes. Elapsed-time brackets ([h], [mm], [ss]) are times.
    bool date = false;
    bool time = false;
    bool month = false;
    const QString lower = code.toLower();
    // A code that is just "General", in any letter case and with surrounding spaces, shows plain
    // numbers.
    if (lower.trimmed() == QLatin1String("general"))
        return Kind::None;
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const QChar c = lower.at(i);
        // Only the first section is scanned.
        if (c == u';')
            break;
        // Quoted text is skipped whole; an unclosed quote ends the scan with whatever was found so
        // far.
        if (c == u'"') {
            const qsizetype end = lower.indexOf(u'"', i + 1);
            if (end < 0)
                break;
            i = end;
            continue;
        }
        // Each of these takes the next character as literal, so it is skipped along with them.
        if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
            continue;
        }
        if (c == u'[') {
            const qsizetype end = lower.indexOf(u']', i + 1);
            if (end < 0)
                break;
            const QString inner = lower.mid(i + 1, end - i - 1);
            if (!inner.isEmpty() && (inner.at(0) == u'h' || inner.at(0) == u'm' || inner.at(0) == u's'))
                time = true;
            i = end;
            continue;
        }
        // Both AM/PM markers imply a time; the index skips to the marker's last letter, and the
        // loop's increment moves past it.
        if (lower.mid(i, 5) == QLatin1String("am/pm")) {
            time = true;
            i += 4;
            continue;
        }
        if (lower.mid(i, 3) == QLatin1String("a/p")) {
            time = true;
            i += 2;
            continue;
        }
        if (c == u'0' && time)
            continue; // fractions of a second
        // A digit or text placeholder ends the scan as None even after date letters, so "d 0" is
        // None; a 0 after a time letter is taken as fractional seconds instead.
        if (c == u'0' || c == u'#' || c == u'?' || c == u'@')
            return Kind::None;
        if (c == u'y' || c == u'd' || c == u'e')
            date = true;
        else if (c == u'h' || c == u's')
            time = true;
        else if (c == u'm')
            month = true;
    }
    // An m counts as a month only when no h or s appears: "mm/dd" is a date, "mm:ss" a time, and
    // "yyyy-mm-dd hh:mm" a date-time.
    if (month && !time)
        date = true;
    if (date && time)
        return Kind::DateTime;
    if (date)
        return Kind::Date;
    if (time)
        return Kind::Time;
    return Kind::None;
}

} // namespace xls
