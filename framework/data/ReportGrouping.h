#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Dialect;
}

// The select list and GROUP BY of a summary whose parts the user chooses: a part that is grouped
// gives its expressions and groups by them, a part that is not gives a blank in each of its columns,
// so the result keeps the same columns for every choice.
class ReportGrouping {
public:
    // A column grouped always.
    void Always(const QString& expr, const QString& alias);
    // A column of a part: grouped when `grouped`, else a blank.
    void Part(bool grouped, const QString& expr, const QString& alias);
    // An expression grouped by (when `grouped`) without a column of its own.
    void GroupOnly(bool grouped, const QString& expr);

    // "expr AS alias, '' AS alias2, ..." (no trailing comma).
    QString SelectList() const;
    // " GROUP BY expr, ..." or empty.
    QString GroupBy() const;

private:
    QStringList m_select;
    QStringList m_groupBy;
};

// The label of a summary's period: the day of a date-time as "yyyy-MM-dd", or by month (the presets
// "今年" and "去年") the month number followed by "月" ("3月", "11月").
QString PeriodLabel(const db::Dialect& dialect, const QString& expr, bool monthly);
// ORDER BY terms that put such labels in calendar order ("3月" before "10月").
QString PeriodLabelOrder(const QString& column);
