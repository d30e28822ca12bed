#include "Dialect.h"

namespace db {

QString Dialect::now() const {
    return m_engine == Engine::PostgreSQL ? QStringLiteral("LOCALTIMESTAMP(0)")
                                          : QStringLiteral("strftime('%Y-%m-%d %H:%M:%S','now','localtime')");
}

QString Dialect::addDays(const QString& expr, const QString& days) const {
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("(%1 + (%2) * INTERVAL '1 day')").arg(expr, days);
    return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', %1, (%2) || ' days')").arg(expr, days);
}

QString Dialect::dateText(const QString& expr) const {
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(expr);
    return QStringLiteral("substr(%1, 1, 10)").arg(expr);
}

QString Dialect::dateTimeText(const QString& expr) const {
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS')").arg(expr);
    return QStringLiteral("substr(%1, 1, 19)").arg(expr);
}

QString Dialect::containsCondition(const QString& expr, const QString& param) const {
    return likeCondition(expr, param);
}

QString Dialect::likeCondition(const QString& expr, const QString& param) const {
    // SQLite's LIKE ignores case for ASCII letters, which is all a search box can differ in.
    const QString op = m_engine == Engine::PostgreSQL ? QStringLiteral("ILIKE") : QStringLiteral("LIKE");
    return QStringLiteral("%1 %2 :%3 ESCAPE '\\'").arg(expr, op, param);
}

QString Dialect::escapeLike(const QString& text) {
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString Dialect::containsPattern(const QString& text) {
    return QLatin1Char('%') + escapeLike(text) + QLatin1Char('%');
}

QString Dialect::startsWithPattern(const QString& text) {
    return escapeLike(text) + QLatin1Char('%');
}

QString Dialect::dateTimeType() const {
    return QStringLiteral("timestamp");
}

} // namespace db
