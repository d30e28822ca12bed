#pragma once

#include "FieldType.h"

#include <QString>

namespace db {

// What the two engines spell differently. Everything else is written once in the shared subset.
class Dialect {
public:
    explicit Dialect(Engine engine = Engine::SQLite) : m_engine(engine) {}

    Engine engine() const { return m_engine; }
    // Current server date-time as an expression, to the second.
    QString now() const;
    // Expression: a date-time expression moved by a whole number of days (an integer expression).
    QString addDays(const QString& expr, const QString& days) const;
    // Expression: the date part of a date-time expression as text "yyyy-MM-dd".
    QString dateText(const QString& expr) const;
    // Expression: a date-time expression as text "yyyy-MM-dd HH:mm:ss".
    QString dateTimeText(const QString& expr) const;
    // Condition: expr contains the text bound to param, case-insensitive, with % _ \ in the value
    // taken literally. Bind the value through containsPattern().
    QString containsCondition(const QString& expr, const QString& param) const;
    // Condition: expr starts with the bound value (bind through startsWithPattern()).
    QString likeCondition(const QString& expr, const QString& param) const;
    static QString containsPattern(const QString& text);
    static QString startsWithPattern(const QString& text);
    static QString escapeLike(const QString& text);

    // Column type names used by the schema files.
    QString dateTimeType() const;

private:
    Engine m_engine;
};

} // namespace db
