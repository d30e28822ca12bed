/*
 * Renders numbers and date-times through format strings, with static functions only and no shared
 * state. number picks the section for the value's sign, finds the span of digit characters in it,
 * reads from that span how many integer and decimal places to show and whether to group, then
 * fills in the digits and puts the text around the span back before and after them. dateTime walks
 * the format in runs of one letter, turning each run into a date or time field and copying quoted
 * or unknown text as it stands.
 */
#include "DisplayFormat.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace db {

QString DisplayFormat::plainNumber(double value) {
    // Fifteen significant digits in 'g' form, which drops trailing zeros.
    return QString::number(value, 'g', 15);
}

QString DisplayFormat::number(double value, const QString& format, NumberSyntax syntax) {
    const bool extended = syntax == NumberSyntax::Extended;
    const QStringList sections = format.split(QLatin1Char(';'));
    // split always returns at least one part, so section 0 exists even for an empty format.
    QString section = sections.at(0);
    bool signInSection = false; // the negative section shows the value without its sign
    // With ",0.00;-,0.00" a value of -40 uses "-,0.00"; the minus comes from that text, so the
    // digits are later shown without a sign.
    if (value < 0 && sections.size() > 1 && !sections.at(1).isEmpty()) {
        section = sections.at(1);
        signInSection = true;
    } else if (extended && value == 0 && sections.size() > 2 && !sections.at(2).isEmpty()) {
        section = sections.at(2);
    }

    qsizetype first = -1, last = -1;
    bool quoted = false;
    // first and last bound the digit pattern, and everything before or after it becomes prefix or
    // suffix; in Basic syntax quotes do not toggle, so a 0 inside quotes still counts as a digit.
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (extended && (c == QLatin1Char('"') || c == QLatin1Char('\'')))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') ||
                             c == QLatin1Char('.'))) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    auto literal = [extended](QString text) {
        if (extended) {
            text.remove(QLatin1Char('"'));
            text.remove(QLatin1Char('\''));
        }
        return text;
    };
    // A section without any digit character is shown as its text alone, the value not at all.
    if (first < 0)
        return literal(section);

    const QString pattern = section.mid(first, last - first + 1);
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    // "#,##0.00##" gives intPart "#,##0" and fracPart "00##": two required decimals, two optional
    // ones, grouping on, one integer digit at least.
    const int required = int(fracPart.count(QLatin1Char('0')));
    const int optional = int(fracPart.count(QLatin1Char('#')));
    const bool grouping = intPart.contains(QLatin1Char(','));
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const QString prefix = literal(section.left(first));
    const QString suffix = literal(section.mid(last + 1));
    const bool percent = extended && (prefix.contains(QLatin1Char('%')) || suffix.contains(QLatin1Char('%')));

    // The sign is dropped here and added back at the end, or left to the negative section.
    const double shown = std::fabs(percent ? value * 100 : value);
    const int decimals = extended ? std::min(required + optional, 15) : required + optional;
    QString digits = QString::number(shown, 'f', decimals);
    // Trailing zeros are cut down to the required decimals, and a point left bare goes too: 12.5
    // with "0.00##" prints "12.5000" and becomes "12.50"; 3 with "0.##" goes "3.00", "3.", "3".
    if (optional > 0) {
        const qsizetype dotPos = digits.indexOf(QLatin1Char('.'));
        qsizetype cut = digits.size();
        while (cut > dotPos + 1 + required && digits.at(cut - 1) == QLatin1Char('0'))
            --cut;
        if (cut == dotPos + 1)
            --cut;
        digits.truncate(cut);
    }
    const qsizetype dotPos = digits.indexOf(QLatin1Char('.'));
    QString integral = dotPos < 0 ? digits : digits.left(dotPos);
    const QString fraction = dotPos < 0 ? QString() : digits.mid(dotPos);
    // A lone 0 disappears when the pattern asks for no integer digit: 0.5 with "#.00" shows ".50";
    // in Extended syntax it stays unless decimals follow.
    if (integral == QLatin1String("0") && minInt == 0 && (!extended || !fraction.isEmpty()))
        integral.clear();
    // Zeros are added in front up to the number of 0s: 7 with "000" shows "007".
    while (integral.size() < minInt)
        integral.prepend(QLatin1Char('0'));
    if (grouping) {
        // Commas go in from the right every three digits: 1234567 gets one before 567, then one
        // before 234.
        for (qsizetype i = integral.size() - 3; i > 0; i -= 3)
            integral.insert(i, QLatin1Char(','));
    }
    QString number = integral + fraction;
    // Only a digit 1-9 lets the minus through, so -0.001 with "0.00" shows "0.00" and not "-0.00".
    const bool nonZero = std::any_of(number.cbegin(), number.cend(),
                                     [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
    if (value < 0 && nonZero && !signInSection)
        number.prepend(QLatin1Char('-'));
    return prefix + number + suffix;
}

QString DisplayFormat::dateTime(const QDateTime& dt, const QString& format) {
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        // A quote without its closing partner copies the rest of the format.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? format.size() : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        qsizetype run = 1;
        // A run is one letter repeated in any case, so "yyyy" or "YYyy" is read as a single run of
        // four.
        while (i + run < format.size() && format.at(i + run).toLower() == c.toLower())
            ++run;
        const QChar lc = c.toLower();
        auto num = [&](int v, int width) { out += QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); };
        // Two or more letters pad to two digits; one letter shows the number without padding.
        const int width = run >= 2 ? 2 : 1;
        // Up to two y's show the year modulo 100 in two digits, even a single y; three or more
        // show four digits.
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
            out += format.mid(i, run);
        // Only a run of h makes the next m mean minutes; any other letter run clears it, while
        // separators and quoted text leave it, so "hh:mm" shows minutes and "mm/dd" the month.
        if (lc.isLetter())
            afterHour = lc == QLatin1Char('h');
        i += run;
    }
    return out;
}

} // namespace db
