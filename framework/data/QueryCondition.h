#pragma once

#include "QueryPredicate.h"

#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

namespace db {
class Dialect;
class Query;
} // namespace db

// A filter for a list's WHERE: a condition text over known field names whose values are all bound
// parameters (":QC_1", ":QC_2", ...), never text typed by a user. Empty when no condition is set.
class QueryCondition {
public:
    using Param = QPair<QString, QVariant>; // name without the colon, value

    QueryCondition() = default;
    // A condition of literal SQL with no parameters, e.g. "1<>1" for a list before its first query.
    static QueryCondition Literal(const QString& sql);

    // Adds a predicate; the first one stands alone, later ones join with " and " or " or ". The
    // whole text stays in one pair of parentheses.
    void Add(const QueryPredicate& predicate, bool orJoin, const db::Dialect& dialect);

    bool IsEmpty() const { return m_text.isEmpty(); }
    // "(A = :QC_1 or B LIKE :QC_2 ESCAPE '\')", or empty.
    QString Text() const;
    const QVector<Param>& Params() const { return m_params; }
    QVariantMap ParamMap() const;

    // The condition joined to another WHERE text with " and " (either may be empty).
    QString AndTo(const QString& where) const;
    // Binds every value on a query whose text holds this condition.
    void BindTo(db::Query& query) const;

    // The condition as the user reads it ("查看条件"): each field by its caption, the values written
    // as literals; never run.
    QString DisplayText() const;

    // Parameter names start with this prefix and a number; keep it out of the lists' own names.
    static constexpr const char* ParamPrefix = "QC_";

private:
    QString m_text;    // without the enclosing parentheses
    QString m_display; // likewise
    QVector<Param> m_params;
    bool m_literal = false;
};
