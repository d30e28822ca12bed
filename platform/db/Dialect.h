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

    // Expression: the day of a date-time expression, its time of day dropped (a date-time at 00:00).
    QString dayOf(const QString& expr) const;
    // Expression: the month number (1-12) of a date-time expression, as an integer.
    QString monthOf(const QString& expr) const;
    // Expression: the day of the month (1-31) of a date-time expression, as an integer.
    QString dayOfMonth(const QString& expr) const;
    // Expression: the month number of a date-time expression as text, padded on the right with blanks
    // to `width` characters (0: no padding), followed by `suffix`: monthLabel(x, 2, "月份") gives
    // "3 月份" and "11月份"; monthLabel(x, 0, "月") gives "3月".
    QString monthLabel(const QString& expr, int width, const QString& suffix) const;
    // Expression: a float as short text, trimmed: at most six significant digits, scientific
    // notation from a million on ("50", "12.5", "33.3333", "1.23457e+06").
    QString numberText(const QString& expr) const;
    // Aggregate: the non-null texts of expr of a group joined by the literal separator (which must
    // not contain a quote), in the order the engine reads them.
    QString stringAgg(const QString& expr, const QString& separator) const;
    // Expression: the number of day boundaries from one date-time to another (negative when `to` is
    // earlier), as an integer.
    QString dayDiff(const QString& from, const QString& to) const;
    // Typed literals and casts of bound values where an engine cannot infer the type (select lists
    // of INSERT ... SELECT, UNION branches).
    QString castBigInt(const QString& expr) const;
    QString castDateTime(const QString& expr) const;
    QString castFloat(const QString& expr) const;
    QString castText(const QString& expr) const;

    // Column type names used by the schema files.
    QString dateTimeType() const;

private:
    Engine m_engine;
};

} // namespace db
