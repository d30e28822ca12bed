/*
 * Builds a WHERE fragment from predicates with bound parameters, alongside a readable text of the
 * same condition. Literal starts from raw SQL; Add wraps that text once in parentheses and then
 * appends each predicate with "and" or "or", naming its bound values by ParamPrefix plus a running
 * count. Text and AndTo give the SQL, ParamMap and BindTo give the values, and DisplayText gives
 * the text shown to the user.
 */
#include "QueryCondition.h"

#include "Dialect.h"
#include "Query.h"

QueryCondition QueryCondition::Literal(const QString& sql) {
    QueryCondition c;
    c.m_text = sql;
    c.m_display = sql;
    c.m_literal = true;
    return c;
}

void QueryCondition::Add(const QueryPredicate& predicate, bool orJoin, const db::Dialect& dialect) {
    if (m_literal) {
        // Wrapping the literal keeps its own "or"s from mixing with the appended predicate, and
        // clearing m_literal makes this happen once.
        m_text = QStringLiteral("(%1)").arg(m_text);
        m_display = m_text;
        m_literal = false;
    }
    const QVector<QVariant> values = predicate.BoundValues();
    QStringList names;
    for (const QVariant& v : values) {
        // Numbering continues from the parameters already held, so names stay unique across calls:
        // two values and then one get the suffixes 1, 2 and then 3.
        names << QString::fromLatin1(ParamPrefix) + QString::number(m_params.size() + 1);
        m_params << Param(names.last(), v);
    }
    if (!m_text.isEmpty()) {
        // Joins are appended in call order without grouping, so mixed "and" and "or" follow SQL
        // precedence.
        const QString join = orJoin ? QStringLiteral(" or ") : QStringLiteral(" and ");
        m_text += join;
        m_display += join;
    }
    m_text += predicate.Sql(dialect, names);
    m_display += predicate.DisplayText();
}

QString QueryCondition::Text() const {
    if (m_text.isEmpty() || m_literal)
        return m_text;
    return QLatin1Char('(') + m_text + QLatin1Char(')');
}

QVariantMap QueryCondition::ParamMap() const {
    QVariantMap map;
    for (const Param& p : m_params)
        map.insert(p.first, p.second);
    return map;
}

QString QueryCondition::AndTo(const QString& where) const {
    const QString own = Text();
    if (own.isEmpty())
        return where;
    if (where.trimmed().isEmpty())
        return own;
    // The caller's condition is parenthesised here; the own part already is, through Text.
    return QStringLiteral("(%1) and %2").arg(where, own);
}

void QueryCondition::BindTo(db::Query& query) const {
    for (const Param& p : m_params)
        query.bind(p.first, p.second);
}

QString QueryCondition::DisplayText() const {
    if (m_literal)
        return m_display;
    return QLatin1Char('(') + m_display + QLatin1Char(')');
}
