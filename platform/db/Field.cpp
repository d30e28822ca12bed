/*
 * Field is a handle on one column of a ClientDataSet: value, setValue and oldValue pass its index
 * to the owner, so the field itself holds no value. Reading goes through convert, which turns a
 * QVariant of any type into the form a FieldType keeps, or into an invalid QVariant when it is
 * null or cannot be read. The as* accessors map that invalid result to 0, false or an empty value,
 * and format renders the converted value through DisplayFormat. The helpers in the anonymous
 * namespace parse text numbers, booleans, dates and date-times for convert.
 */
#include "Field.h"

#include "ClientDataSet.h"
#include "DisplayFormat.h"
#include "LocalTimeZone.h"
#include "NumberText.h"

#include <cmath>
#include <limits>
#include <utility>

namespace db {

namespace {

// Digits at s[pos..pos+count) as a number; -1 when any is not a digit.
int digits(QStringView s, int pos, int count) {
    // Too little text counts as a non-digit, so callers may ask for positions past the end and
    // simply get -1.
    if (pos + count > s.size())
        return -1;
    int v = 0;
    for (int i = pos; i < pos + count; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// "yyyy-MM-dd", also with '/' between the parts.
QDate parseDate(QStringView s) {
    // The separators at positions 4 and 7 must be the same, so "yyyy/MM/dd" is read but a mix of
    // '-' and '/' is not; text after position 10 is not looked at here.
    if (s.size() < 10 || (s[4] != u'-' && s[4] != u'/') || s[7] != s[4])
        return {};
    const int y = digits(s, 0, 4), m = digits(s, 5, 2), d = digits(s, 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return {};
    // QDate gives an invalid date for a month or day out of range, which callers check with
    // isValid.
    return QDate(y, m, d);
}

// "yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss" with 'T' or ' ' between date and time and
// any fraction or zone after the seconds ignored (date-times are kept to the second).
QDateTime parseDateTime(QStringView s) {
    const QDate date = parseDate(s);
    if (!date.isValid())
        return {};
    // Exactly ten characters is a date alone, read as midnight.
    if (s.size() == 10)
        return localDateTime(date, QTime(0, 0));
    if (s[10] != u' ' && s[10] != u'T')
        return {};
    // digits returns -1 when the text stops before the hour or minute, so a cut-off time is
    // refused.
    const int h = digits(s, 11, 2), mi = digits(s, 14, 2);
    if (h < 0 || mi < 0 || s[13] != u':')
        return {};
    int sec = 0;
    // Sixteen characters is "yyyy-MM-dd HH:mm" with seconds 0; beyond that a colon and two digits
    // must follow, and anything after them is ignored.
    if (s.size() > 16) {
        if (s[16] != u':' || (sec = digits(s, 17, 2)) < 0)
            return {};
    }
    const QTime time(h, mi, sec);
    // QTime rejects values such as hour 24 or minute 60, which makes the whole text unreadable.
    return time.isValid() ? localDateTime(date, time) : QDateTime();
}

bool isNullValue(const QVariant& v) {
    // Both an empty QVariant and one holding a null value count as null.
    return !v.isValid() || v.isNull();
}

QVariant toInteger(const QVariant& v, bool large) {
    qlonglong n = 0;
    bool ok = true;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        n = v.toLongLong();
        break;
    case QMetaType::Bool:
        n = v.toBool() ? 1 : 0;
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // NaN and infinity have no integer, so the result is null.
        if (!std::isfinite(d))
            return {};
        // llround rounds halves away from zero: 2.5 becomes 3, -2.5 becomes -3.
        n = std::llround(d);
        break;
    }
    default: {
        const QString text = v.toString();
        const ClerkNumber number = ReadClerkNumber(text);
        if (!number.valid)
            return {};
        // Text without a fraction is parsed as an integer directly, so large values are not routed
        // through a double; toLongLong failing on overflow makes the result null.
        if (number.fraction.isEmpty()) {
            n = number.plain().toLongLong(&ok);
            if (!ok)
                return {};
        } else {
            const double d = number.value();
            // 9.2e18 stays under the largest qlonglong, so llround has a value in range.
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
                return {};
            n = std::llround(d);
        }
    }
    }
    if (large)
        return QVariant(n);
    // Outside the int range the result is null, never cut down.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return {};
    return QVariant(int(n));
}

// A number of any kind read as a double; places >= 0 holds it to that many decimals (money, prices).
QVariant toFloat(const QVariant& v, int places) {
    double d = 0;
    bool ok = true;
    // A bool counts as 1 or 0.
    if (v.typeId() == QMetaType::Bool) {
        d = v.toBool() ? 1 : 0;
    } else if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        const ClerkNumber number = ReadClerkNumber(v.toString());
        ok = number.valid;
        d = number.value();
    } else {
        d = v.toDouble(&ok);
    }
    if (!ok || !std::isfinite(d))
        return {};
    if (places >= 0)
        d = RoundDecimals(d, places);
    return QVariant(d);
}

QVariant toBoolean(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        // Blanks around the text are dropped and the words match in any case: " yes " gives true,
        // "maybe" or an empty text gives null.
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return {};
        static const char* const yes[] = {"Y", "T", "1", "TRUE", "YES"};
        static const char* const no[] = {"N", "F", "0", "FALSE", "NO"};
        for (const char* y : yes)
            if (t.compare(QLatin1String(y), Qt::CaseInsensitive) == 0)
                return QVariant(true);
        for (const char* n : no)
            if (t.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                return QVariant(false);
        return {};
    }
    default: {
        // Any other type is read as a number: nonzero is true, unreadable is null.
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? QVariant(d != 0) : QVariant();
    }
    }
}

QVariant toDateTime(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return {};
        const QTime t = dt.time();
        // The wall-clock time as the database holds it, to the second.
        if (dt.timeSpec() == Qt::LocalTime && t.msec() == 0)
            return v;
        return localDateTime(dt.date(), QTime(t.hour(), t.minute(), t.second()));
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        // A date alone becomes midnight of that day.
        return d.isValid() ? QVariant(localDateTime(d, QTime(0, 0))) : QVariant();
    }
    case QMetaType::QString: {
        // Read in place: SQLite hands every date-time over as text.
        const QDateTime dt =
            parseDateTime(QStringView(*static_cast<const QString*>(v.constData())).trimmed());
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    default: {
        // Other types, byte arrays among them, are read through their text.
        const QString text = v.toString().trimmed();
        const QDateTime dt = parseDateTime(text);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    }
}

QVariant toDate(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate:
        // An invalid date becomes null instead of being passed on.
        return v.toDate().isValid() ? v : QVariant();
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? QVariant(dt.date()) : QVariant();
    }
    default: {
        // parseDate reads only the first ten characters, so date-time text yields its date.
        const QDate d = parseDate(QStringView(v.toString()).trimmed());
        return d.isValid() ? QVariant(d) : QVariant();
    }
    }
}

QString floatText(double d) {
    return DisplayFormat::plainNumber(d);
}

} // namespace

// Only the owner pointer and column index are kept; every read and write asks the owner again.
Field::Field(ClientDataSet* owner, int index, FieldDef def)
    : m_owner(owner), m_index(index), m_def(std::move(def)) {}

QVariant Field::value() const {
    return m_owner->fieldValue(m_index);
}

void Field::setValue(const QVariant& value) {
    m_owner->setFieldValue(m_index, value);
}

QVariant Field::oldValue() const {
    return m_owner->fieldOldValue(m_index);
}

QString Field::asString() const {
    // A null value reads as an empty string. This works on the raw value, not on convert's result.
    const QVariant v = value();
    if (isNullValue(v))
        return {};
    switch (m_def.type) {
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Price:
        // Numbers show up to 15 significant digits with no format.
        return floatText(v.toDouble());
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case FieldType::DateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case FieldType::Blob:
        // Blob bytes are decoded as UTF-8.
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

int Field::asInteger() const {
    // Null or unreadable values give 0: "abc" gives 0, 3.6 gives 4.
    const QVariant v = convert(FieldType::Integer, value());
    return v.isValid() ? v.toInt() : 0;
}

qint64 Field::asLargeInt() const {
    const QVariant v = convert(FieldType::LargeInt, value());
    return v.isValid() ? v.toLongLong() : 0;
}

double Field::asFloat() const {
    const QVariant v = convert(FieldType::Float, value());
    return v.isValid() ? v.toDouble() : 0.0;
}

bool Field::asBoolean() const {
    const QVariant v = convert(FieldType::Boolean, value());
    // Null or unreadable reads as false.
    return v.isValid() && v.toBool();
}

QDateTime Field::asDateTime() const {
    const QVariant v = convert(FieldType::DateTime, value());
    return v.isValid() ? v.toDateTime() : QDateTime();
}

QString Field::displayText() const {
    return format(m_def.type, value(), m_def.displayFormat);
}

QVariant Field::convert(FieldType type, const QVariant& value) {
    // Null stays null for every type, so later steps handle only real values.
    if (isNullValue(value))
        return {};
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        // Dates and date-times become text in the same layout parseDate and parseDateTime read
        // back.
        switch (value.typeId()) {
        case QMetaType::QString:
            return value;
        case QMetaType::QDateTime:
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        case QMetaType::QDate:
            return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        case QMetaType::Double:
        case QMetaType::Float:
            return floatText(value.toDouble());
        case QMetaType::QByteArray:
            return QString::fromUtf8(value.toByteArray());
        default:
            return value.toString();
        }
    case FieldType::Integer:
        // A value already of the kept type passes unchanged; any other goes through the helpers.
        return value.typeId() == QMetaType::Int ? value : toInteger(value, false);
    case FieldType::LargeInt:
        return value.typeId() == QMetaType::LongLong ? value : toInteger(value, true);
    case FieldType::Float:
        return value.typeId() == QMetaType::Double ? value : toFloat(value, -1);
    // A double is held to the field's decimals as it stands; one that is no finite number is kept as a
    // Float field keeps it, for the checks before a save to refuse in words.
    case FieldType::Currency:
        return value.typeId() == QMetaType::Double ? QVariant(RoundDecimals(value.toDouble(), kMoneyDecimals))
                                                   : toFloat(value, kMoneyDecimals);
    case FieldType::Price:
        return value.typeId() == QMetaType::Double ? QVariant(RoundDecimals(value.toDouble(), kPriceDecimals))
                                                   : toFloat(value, kPriceDecimals);
    case FieldType::Boolean:
        return toBoolean(value);
    case FieldType::Date:
        return toDate(value);
    case FieldType::DateTime:
        return toDateTime(value);
    case FieldType::Blob:
        // A string becomes its UTF-8 bytes; other types go through toByteArray.
        return value.typeId() == QMetaType::QByteArray ? value
               : value.typeId() == QMetaType::QString  ? QVariant(value.toString().toUtf8())
                                                       : QVariant(value.toByteArray());
    }
    // Reached only for a type no case above handles; the value is returned as given.
    return value;
}

QString Field::format(FieldType type, const QVariant& value, const QString& displayFormat) {
    // Null or unconvertible values show as empty text.
    const QVariant v = convert(type, value);
    if (!v.isValid())
        return {};
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Price:
        // A field's own format wins for every numeric type, Integer included, read as a double.
        if (!displayFormat.isEmpty())
            return DisplayFormat::number(v.toDouble(), displayFormat);
        // Without a format a Currency value shows two decimals and no grouping: 1234.5 shows
        // "1234.50". Price uses kPriceFormat, so 0.125 shows "0.125".
        if (type == FieldType::Currency)
            return DisplayFormat::number(v.toDouble(), QStringLiteral("0.00"));
        if (type == FieldType::Price)
            return DisplayFormat::number(v.toDouble(), kPriceFormat);
        return type == FieldType::Float ? floatText(v.toDouble()) : v.toString();
    case FieldType::Date:
        // A date is wrapped in a midnight date-time so the same format letters apply; in the
        // default, mm comes after no hour and so means month.
        return DisplayFormat::dateTime(QDateTime(v.toDate(), QTime(0, 0)), displayFormat.isEmpty()
                                                                               ? QStringLiteral("yyyy-mm-dd")
                                                                               : displayFormat);
    case FieldType::DateTime:
        return DisplayFormat::dateTime(
            v.toDateTime(), displayFormat.isEmpty() ? QStringLiteral("yyyy-mm-dd hh:nn:ss") : displayFormat);
    case FieldType::Boolean:
        // With "Yes;No" true shows section 0 and false section 1; a format without ';' is ignored.
        if (!displayFormat.isEmpty() && displayFormat.contains(QLatin1Char(';')))
            return displayFormat.section(QLatin1Char(';'), v.toBool() ? 0 : 1, v.toBool() ? 0 : 1);
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Blob:
        // A blob is never shown as content, only as this marker.
        return QStringLiteral("(BLOB)");
    default:
        return v.toString();
    }
}

} // namespace db
