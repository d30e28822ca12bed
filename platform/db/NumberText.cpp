#include "NumberText.h"

#include "ValueCheck.h"

#include <array>
#include <cmath>
#include <limits>

namespace db {

namespace {

// The ASCII character a clerk's character stands for: a digit, '-', '+', '.', ',' (a thousands
// separator) or 0 for anything else.
char normalized(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return char(c);
    if (c >= u'\uFF10' && c <= u'\uFF19')
        return char('0' + (c - u'\uFF10'));
    switch (c) {
    case u'-':
    case u'\uFF0D': // full-width hyphen-minus
    case u'\u2212': // minus sign
        return '-';
    case u'+':
    case u'\uFF0B':
        return '+';
    case u'.':
    case u'\uFF0E': // full-width full stop
    case u'\u3002': // ideographic full stop, what a Chinese input method types for '.'
        return '.';
    case u',':
    case u'\uFF0C':
    case u' ':
    case u'\u00A0':
    case u'\u2009':
    case u'\u202F':
    case u'\u3000':
        return ',';
    default:
        return 0;
    }
}

QString plainBound(double v, int decimals) {
    QString text = QString::number(v, 'f', decimals < 0 ? 6 : decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString decimalsWords(int decimals) {
    static const std::array<const char*, 10> counts = {"零", "一", "两", "三", "四",
                                                       "五", "六", "七", "八", "九"};
    const QString count = decimals < int(counts.size()) ? QString::fromUtf8(counts[size_t(decimals)])
                                                        : QString::number(decimals);
    return QStringLiteral("最多%1位小数").arg(count);
}

} // namespace

double ClerkNumber::value() const {
    return valid ? plain().toDouble() : 0.0;
}

QString ClerkNumber::plain() const {
    if (!valid)
        return {};
    QString text = negative ? QStringLiteral("-") + whole : whole;
    if (!fraction.isEmpty())
        text += QLatin1Char('.') + fraction;
    return text;
}

ClerkNumber ReadClerkNumber(QStringView text) {
    const QStringView t = text.trimmed();
    ClerkNumber n;
    qsizetype i = 0;
    if (i < t.size() && (normalized(t[i].unicode()) == '-' || normalized(t[i].unicode()) == '+')) {
        n.negative = normalized(t[i].unicode()) == '-';
        ++i;
    }
    // The whole part with its thousands groups.
    int group = 0;        // digits since the last separator
    bool grouped = false; // a separator was seen
    for (; i < t.size(); ++i) {
        const char c = normalized(t[i].unicode());
        if (c >= '0' && c <= '9') {
            n.whole += QLatin1Char(c);
            ++group;
        } else if (c == ',') {
            if (group == 0 || (grouped ? group != 3 : group > 3))
                return {};
            grouped = true;
            group = 0;
        } else {
            break;
        }
    }
    if (grouped && group != 3)
        return {};
    if (i < t.size() && normalized(t[i].unicode()) == '.') {
        for (++i; i < t.size(); ++i) {
            const char c = normalized(t[i].unicode());
            if (c < '0' || c > '9')
                return {};
            n.fraction += QLatin1Char(c);
        }
    }
    if (i != t.size() || (n.whole.isEmpty() && n.fraction.isEmpty()))
        return {};
    while (n.fraction.endsWith(QLatin1Char('0')))
        n.fraction.chop(1);
    while (n.whole.size() > 1 && n.whole.startsWith(QLatin1Char('0')))
        n.whole.remove(0, 1);
    if (n.whole.isEmpty())
        n.whole = QStringLiteral("0");
    n.valid = true;
    return n;
}

QString NumberRefusal(QStringView text, const NumberRule& rule, double* value) {
    const ClerkNumber n = ReadClerkNumber(text);
    const double v = n.value();
    if (!n.valid || !std::isfinite(v))
        return QStringLiteral("请输入数字");
    if (rule.decimals == 0 && n.decimals() > 0)
        return QStringLiteral("请输入整数");
    if (v < 0 && rule.minimum >= 0)
        return QStringLiteral("不能为负数");
    if (rule.decimals > 0 && n.decimals() > rule.decimals)
        return decimalsWords(rule.decimals);
    if (v < rule.minimum || v > rule.maximum)
        return QStringLiteral("超出范围（%1～%2）")
            .arg(plainBound(rule.minimum, rule.decimals), plainBound(rule.maximum, rule.decimals));
    if (value)
        *value = v == 0 ? 0.0 : v; // no negative zero
    return {};
}

double RoundDecimals(double value, int places) {
    // The figure as typed is a decimal: 1.005 is held as 1.00499999999999989..., and 105.6 * 100 as
    // 10560.000000000002. The decimal and the product are each within half a unit in the last place,
    // so a nudge of two units away from zero rounds the decimal's half up as staff expect, and moves
    // nothing else across a half. Beyond 2^52 units a double holds whole units only.
    const double scale = std::pow(10.0, places);
    const double units = value * scale;
    if (!std::isfinite(units) || std::fabs(units) >= 4503599627370496.0)
        return value;
    const double ulp = std::nextafter(std::fabs(units), HUGE_VAL) - std::fabs(units);
    const double rounded = std::round(units + std::copysign(2 * ulp, units)) / scale;
    return rounded == 0 ? 0.0 : rounded;
}

NumberRule FieldNumberRule(FieldType type) {
    switch (type) {
    case FieldType::Integer:
        return {double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max()), 0};
    case FieldType::LargeInt:
        // Whole numbers a double holds exactly.
        return {-9007199254740992.0, 9007199254740992.0, 0};
    case FieldType::Currency:
        return {-kMoneyLimit, kMoneyLimit, kMoneyDecimals};
    case FieldType::Price:
        return {-kMoneyLimit, kMoneyLimit, kPriceDecimals};
    default:
        return {-kMoneyLimit, kMoneyLimit, -1};
    }
}

} // namespace db
