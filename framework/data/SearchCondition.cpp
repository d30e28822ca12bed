/*
 * Joins one dialect contains test per column with OR inside parentheses, every test naming the
 * same bound parameter; SearchPattern builds the value to bind through the dialect's
 * containsPattern.
 */
#include "SearchCondition.h"

#include "Dialect.h"

QString SearchCondition(const db::Dialect& dialect, const QStringList& columns, const QString& param) {
    QStringList parts;
    for (const QString& column : columns)
        parts.append(dialect.containsCondition(column, param));
    if (parts.isEmpty())
        return {};
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QVariant SearchPattern(const QString& text) {
    return db::Dialect::containsPattern(text);
}
