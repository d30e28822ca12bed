#include "Dialect.h"

namespace db {

QString Dialect::now() const {
    // LOCALTIMESTAMP(0) keeps whole seconds; the SQLite strftime gives local time as text in the
    // layout that the substr offsets below depend on.
    return m_engine == Engine::PostgreSQL ? QStringLiteral("LOCALTIMESTAMP(0)")
                                          : QStringLiteral("strftime('%Y-%m-%d %H:%M:%S','now','localtime')");
}

QString Dialect::addDays(const QString& expr, const QString& days) const {
    // Multiplying a one-day interval lets days be any integer expression, negative to move back.
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("(%1 + (%2) * INTERVAL '1 day')").arg(expr, days);
    // The days value is glued to ' days' to form a strftime modifier such as '-2 days'; the
    // parentheses keep an expression like n + 1 whole before the concatenation.
    return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', %1, (%2) || ' days')").arg(expr, days);
}

QString Dialect::dateText(const QString& expr) const {
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(expr);
    // The first ten characters of the stored text are the date part.
    return QStringLiteral("substr(%1, 1, 10)").arg(expr);
}

QString Dialect::dateTimeText(const QString& expr) const {
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS')").arg(expr);
    return QStringLiteral("substr(%1, 1, 19)").arg(expr);
}

QString Dialect::containsCondition(const QString& expr, const QString& param) const {
    // Same SQL as likeCondition; only the bound pattern differs, containsPattern adding a % on
    // both sides.
    return likeCondition(expr, param);
}

QString Dialect::likeCondition(const QString& expr, const QString& param) const {
    // SQLite's LIKE ignores case for ASCII letters, which is all a search box can differ in.
    const QString op = m_engine == Engine::PostgreSQL ? QStringLiteral("ILIKE") : QStringLiteral("LIKE");
    // param is a parameter name, written as :param; the C++ escape yields one backslash in the
    // SQL, the escape character escapeLike puts in.
    return QStringLiteral("%1 %2 :%3 ESCAPE '\\'").arg(expr, op, param);
}

QString Dialect::escapeLike(const QString& text) {
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        // 50%_a becomes 50\%\_a, so each of these characters matches only itself.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString Dialect::containsPattern(const QString& text) {
    // ab% becomes %ab\%%: the outer two are wildcards, the escaped one is literal.
    return QLatin1Char('%') + escapeLike(text) + QLatin1Char('%');
}

QString Dialect::startsWithPattern(const QString& text) {
    return escapeLike(text) + QLatin1Char('%');
}

QString Dialect::dayOf(const QString& expr) const {
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("date_trunc('day', %1)").arg(expr);
    // Appending midnight keeps the result in the same text layout as other SQLite date-times, so
    // it compares and cuts like them.
    return QStringLiteral("(substr(%1, 1, 10) || ' 00:00:00')").arg(expr);
}

QString Dialect::monthOf(const QString& expr) const {
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("CAST(EXTRACT(MONTH FROM %1) AS integer)").arg(expr);
    // In "yyyy-MM-dd" the month sits at positions 6 and 7; dayOfMonth below reads 9 and 10.
    return QStringLiteral("CAST(substr(%1, 6, 2) AS integer)").arg(expr);
}

QString Dialect::dayOfMonth(const QString& expr) const {
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("CAST(EXTRACT(DAY FROM %1) AS integer)").arg(expr);
    return QStringLiteral("CAST(substr(%1, 9, 2) AS integer)").arg(expr);
}

QString Dialect::monthLabel(const QString& expr, int width, const QString& suffix) const {
    // The suffix is pasted inside a quoted literal, so it must hold no quote; Q_ASSERT checks this
    // only in debug builds.
    Q_ASSERT(!suffix.contains(QLatin1Char('\'')));
    const QString number = castText(monthOf(expr));
    // Both branches pad to width and cut to it: on SQLite month 3 with width 2 becomes '3' plus
    // two blanks, cut to '3 '.
    const QString padded = width <= 0 ? number
                           : m_engine == Engine::PostgreSQL
                               ? QStringLiteral("rpad(%1, %2)").arg(number).arg(width)
                               : QStringLiteral("substr(%1 || '%2', 1, %3)")
                                     .arg(number, QString(width, QLatin1Char(' ')))
                                     .arg(width);
    return QStringLiteral("(%1 || '%2')").arg(padded, suffix);
}

QString Dialect::numberText(const QString& expr) const {
    if (m_engine == Engine::SQLite)
        return QStringLiteral("printf('%g', %1)").arg(expr);
    // printf's %g: six significant digits, trailing zeros dropped, exponent from a million on.
    const QString x = QStringLiteral("CAST(%1 AS double precision)").arg(expr);
    // Zero is answered first because log(0) has no value. From 999999.5 on, six significant digits
    // round to a million, so scientific text is built and the regexp drops trailing zeros and a
    // bare point before e: 1.00000e+06 becomes 1e+06. Otherwise the value is rounded to 5 minus
    // floor(log10|x|) decimals, so 33.33333 keeps four, and trim_scale turns 12.5000 into 12.5.
    return QStringLiteral(
               "(CASE WHEN %1 IS NULL THEN NULL WHEN %1 = 0 THEN '0' "
               "WHEN abs(%1) >= 999999.5 THEN regexp_replace(trim(to_char(%1, '9.99999EEEE')), "
               "'\\.?0+e', 'e') "
               "ELSE CAST(trim_scale(round(CAST(%1 AS numeric), 5 - CAST(floor(log(abs(%1))) AS integer))) "
               "AS text) END)")
        .arg(x);
}

QString Dialect::stringAgg(const QString& expr, const QString& separator) const {
    // Same quoting rule as the suffix of monthLabel.
    Q_ASSERT(!separator.contains(QLatin1Char('\'')));
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("string_agg(%1, '%2')").arg(expr, separator);
    return QStringLiteral("group_concat(%1, '%2')").arg(expr, separator);
}

QString Dialect::dayDiff(const QString& from, const QString& to) const {
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("(CAST(%2 AS date) - CAST(%1 AS date))").arg(from, to);
    return QStringLiteral("CAST(julianday(substr(%2, 1, 10)) - julianday(substr(%1, 1, 10)) AS integer)")
        .arg(from, to);
}

QString Dialect::castBigInt(const QString& expr) const {
    return QStringLiteral("CAST(%1 AS bigint)").arg(expr);
}

QString Dialect::castDateTime(const QString& expr) const {
    // SQLite has no date-time storage class, so the value stays text that the substr-based helpers
    // can cut.
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("CAST(%1 AS timestamp)").arg(expr);
    return QStringLiteral("CAST(%1 AS text)").arg(expr);
}

QString Dialect::castFloat(const QString& expr) const {
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("CAST(%1 AS double precision)").arg(expr);
    return QStringLiteral("CAST(%1 AS real)").arg(expr);
}

QString Dialect::castText(const QString& expr) const {
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("CAST(%1 AS text)").arg(expr);
    return QStringLiteral("CAST(%1 AS text)").arg(expr);
}

QString Dialect::dateTimeType() const {
    // Both engines get the same type name; SQLite accepts any declared type name.
    return QStringLiteral("timestamp");
}

} // namespace db
