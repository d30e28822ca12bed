#include "Field.h"

#include "ClientDataSet.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace db {

namespace {

// Digits at s[pos..pos+count) as a number; -1 when any is not a digit.
int digits(QStringView s, int pos, int count) {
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
    if (s.size() < 10 || (s[4] != u'-' && s[4] != u'/') || s[7] != s[4])
        return {};
    const int y = digits(s, 0, 4), m = digits(s, 5, 2), d = digits(s, 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return {};
    return QDate(y, m, d);
}

// "yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss" with 'T' or ' ' between date and time and
// any fraction or zone after the seconds ignored (date-times are kept to the second).
QDateTime parseDateTime(QStringView s) {
    const QDate date = parseDate(s);
    if (!date.isValid())
        return {};
    if (s.size() == 10)
        return QDateTime(date, QTime(0, 0));
    if (s[10] != u' ' && s[10] != u'T')
        return {};
    const int h = digits(s, 11, 2), mi = digits(s, 14, 2);
    if (h < 0 || mi < 0 || s[13] != u':')
        return {};
    int sec = 0;
    if (s.size() > 16) {
        if (s[16] != u':' || (sec = digits(s, 17, 2)) < 0)
            return {};
    }
    const QTime time(h, mi, sec);
    return time.isValid() ? QDateTime(date, time) : QDateTime();
}

bool isNullValue(const QVariant& v) {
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
        if (!std::isfinite(d))
            return {};
        n = std::llround(d);
        break;
    }
    default: {
        const QString text = v.toString().trimmed();
        if (text.isEmpty())
            return {};
        n = text.toLongLong(&ok);
        if (!ok) {
            const double d = text.toDouble(&ok);
            if (!ok || !std::isfinite(d))
                return {};
            n = std::llround(d);
        }
    }
    }
    if (large)
        return QVariant(n);
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return {};
    return QVariant(int(n));
}

QVariant toFloat(const QVariant& v, bool currency) {
    double d = 0;
    bool ok = true;
    if (v.typeId() == QMetaType::Bool) {
        d = v.toBool() ? 1 : 0;
    } else if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        const QString text = v.toString().trimmed();
        if (text.isEmpty())
            return {};
        d = text.toDouble(&ok);
    } else {
        d = v.toDouble(&ok);
    }
    if (!ok || !std::isfinite(d))
        return {};
    if (currency)
        d = std::round(d * 10000.0) / 10000.0;
    return QVariant(d);
}

QVariant toBoolean(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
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
        return QDateTime(dt.date(), QTime(t.hour(), t.minute(), t.second()));
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
    }
    default: {
        const QString text = v.toString().trimmed();
        const QDateTime dt = parseDateTime(text);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    }
}

QVariant toDate(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().isValid() ? v : QVariant();
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? QVariant(dt.date()) : QVariant();
    }
    default: {
        const QDate d = parseDate(QStringView(v.toString()).trimmed());
        return d.isValid() ? QVariant(d) : QVariant();
    }
    }
}

QString floatText(double d) {
    return QString::number(d, 'g', 15);
}

// A numeric display format such as "#,##0.00", "0.##" or "0.0000": grouping when the integral part
// holds ',', required and optional decimals after '.'; text around the number is kept.
QString formatNumber(double value, const QString& fmt) {
    // "positive;negative": the negative section shows the value without its sign.
    const bool ownNegative =
        value < 0 && fmt.contains(QLatin1Char(';')) && !fmt.section(QLatin1Char(';'), 1, 1).isEmpty();
    const QString section = fmt.section(QLatin1Char(';'), ownNegative ? 1 : 0, ownNegative ? 1 : 0);
    int first = -1, last = -1;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') ||
            c == QLatin1Char('.')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return section;
    const QString pattern = section.mid(first, last - first + 1);
    const int dot = int(pattern.indexOf(QLatin1Char('.')));
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    const int required = int(fracPart.count(QLatin1Char('0')));
    const int optional = int(fracPart.count(QLatin1Char('#')));
    const bool grouping = intPart.contains(QLatin1Char(','));
    const int minInt = int(intPart.count(QLatin1Char('0')));

    const double shown = ownNegative ? -value : value;
    QString digitsText = QString::number(std::fabs(shown), 'f', required + optional);
    if (optional > 0) {
        int cut = int(digitsText.size());
        const int dotPos = int(digitsText.indexOf(QLatin1Char('.')));
        while (cut > dotPos + 1 + required && digitsText[cut - 1] == QLatin1Char('0'))
            --cut;
        if (cut == dotPos + 1)
            --cut;
        digitsText.truncate(cut);
    }
    const int dotPos = int(digitsText.indexOf(QLatin1Char('.')));
    QString integral = dotPos < 0 ? digitsText : digitsText.left(dotPos);
    const QString fraction = dotPos < 0 ? QString() : digitsText.mid(dotPos);
    if (integral == QLatin1String("0") && minInt == 0)
        integral.clear();
    while (integral.size() < minInt)
        integral.prepend(QLatin1Char('0'));
    if (grouping) {
        for (int i = int(integral.size()) - 3; i > 0; i -= 3)
            integral.insert(i, QLatin1Char(','));
    }
    QString number = integral + fraction;
    const bool nonZero = std::any_of(number.cbegin(), number.cend(),
                                     [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
    if (shown < 0 && nonZero)
        number.prepend(QLatin1Char('-'));
    return section.left(first) + number + section.mid(last + 1);
}

// Date-time display formats in the platform's letters: yyyy, mm/m (month; minutes after h),
// dd/d, hh/h, nn/n (minutes), ss/s, zzz. Quoted texts are copied.
QString formatDateTime(const QDateTime& dt, const QString& fmt) {
    QString out;
    bool afterHour = false;
    for (int i = 0; i < fmt.size();) {
        const QChar c = fmt[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = int(fmt.indexOf(c, i + 1));
            const int stop = end < 0 ? int(fmt.size()) : end;
            out += fmt.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        int run = 1;
        while (i + run < fmt.size() && fmt[i + run].toLower() == c.toLower())
            ++run;
        const QChar lc = c.toLower();
        auto num = [&](int v, int width) { out += QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); };
        const int width = run >= 2 ? 2 : 1;
        if (lc == QLatin1Char('y'))
            num(run <= 2 ? dt.date().year() % 100 : dt.date().year(), run <= 2 ? 2 : 4);
        else if (lc == QLatin1Char('m'))
            num(afterHour ? dt.time().minute() : dt.date().month(), width);
        else if (lc == QLatin1Char('d'))
            num(dt.date().day(), width);
        else if (lc == QLatin1Char('h'))
            num(dt.time().hour(), width);
        else if (lc == QLatin1Char('n'))
            num(dt.time().minute(), width);
        else if (lc == QLatin1Char('s'))
            num(dt.time().second(), width);
        else if (lc == QLatin1Char('z'))
            num(dt.time().msec(), run >= 3 ? 3 : 1);
        else
            out += fmt.mid(i, run);
        if (lc.isLetter())
            afterHour = lc == QLatin1Char('h');
        i += run;
    }
    return out;
}

} // namespace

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
    const QVariant v = value();
    if (isNullValue(v))
        return {};
    switch (m_def.type) {
    case FieldType::Float:
    case FieldType::Currency:
        return floatText(v.toDouble());
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case FieldType::DateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case FieldType::Blob:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

int Field::asInteger() const {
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
    if (isNullValue(value))
        return {};
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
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
        return value.typeId() == QMetaType::Int ? value : toInteger(value, false);
    case FieldType::LargeInt:
        return value.typeId() == QMetaType::LongLong ? value : toInteger(value, true);
    case FieldType::Float:
        return value.typeId() == QMetaType::Double ? value : toFloat(value, false);
    case FieldType::Currency:
        return toFloat(value, true);
    case FieldType::Boolean:
        return toBoolean(value);
    case FieldType::Date:
        return toDate(value);
    case FieldType::DateTime:
        return toDateTime(value);
    case FieldType::Blob:
        return value.typeId() == QMetaType::QByteArray ? value
               : value.typeId() == QMetaType::QString  ? QVariant(value.toString().toUtf8())
                                                       : QVariant(value.toByteArray());
    }
    return value;
}

QString Field::format(FieldType type, const QVariant& value, const QString& displayFormat) {
    const QVariant v = convert(type, value);
    if (!v.isValid())
        return {};
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Currency:
        if (!displayFormat.isEmpty())
            return formatNumber(v.toDouble(), displayFormat);
        if (type == FieldType::Currency)
            return formatNumber(v.toDouble(), QStringLiteral("0.00"));
        return type == FieldType::Float ? floatText(v.toDouble()) : v.toString();
    case FieldType::Date:
        return formatDateTime(QDateTime(v.toDate(), QTime(0, 0)),
                              displayFormat.isEmpty() ? QStringLiteral("yyyy-mm-dd") : displayFormat);
    case FieldType::DateTime:
        return formatDateTime(v.toDateTime(), displayFormat.isEmpty() ? QStringLiteral("yyyy-mm-dd hh:nn:ss")
                                                                      : displayFormat);
    case FieldType::Boolean:
        if (!displayFormat.isEmpty() && displayFormat.contains(QLatin1Char(';')))
            return displayFormat.section(QLatin1Char(';'), v.toBool() ? 0 : 1, v.toBool() ? 0 : 1);
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Blob:
        return QStringLiteral("(BLOB)");
    default:
        return v.toString();
    }
}

} // namespace db
