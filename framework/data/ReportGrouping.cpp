/*
 * Collects select terms and GROUP BY expressions in call order. Always adds to both lists, Part
 * adds a blank column when its part is not grouped, and GroupOnly adds nothing then, so GroupBy is
 * empty only when nothing was grouped.
 */
#include "ReportGrouping.h"

#include "Dialect.h"

void ReportGrouping::Always(const QString& expr, const QString& alias) {
    m_select << QStringLiteral("%1 AS %2").arg(expr, alias);
    m_groupBy << expr;
}

void ReportGrouping::Part(bool grouped, const QString& expr, const QString& alias) {
    if (grouped)
        Always(expr, alias);
    else
        m_select << QStringLiteral("'' AS %1").arg(alias);
}

void ReportGrouping::GroupOnly(bool grouped, const QString& expr) {
    if (grouped)
        m_groupBy << expr;
}

QString ReportGrouping::SelectList() const {
    return m_select.join(QStringLiteral(", "));
}

QString ReportGrouping::GroupBy() const {
    return m_groupBy.isEmpty() ? QString()
                               : QStringLiteral(" GROUP BY ") + m_groupBy.join(QStringLiteral(", "));
}

QString PeriodLabel(const db::Dialect& dialect, const QString& expr, bool monthly) {
    return monthly ? dialect.monthLabel(expr, 0, QStringLiteral("月")) : dialect.dateText(expr);
}

// Length first, then text: "3月" (two characters) comes before "10月" (three), and labels of equal
// length sort as text.
QString PeriodLabelOrder(const QString& column) {
    // Day labels are all of one length; a one-digit month is shorter than a two-digit one.
    return QStringLiteral("LENGTH(%1), %1").arg(column);
}
