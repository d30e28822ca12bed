/*
 * Builds the optional WHERE pieces of a report statement. Each helper returns an empty text when
 * its input is unset; otherwise it returns " AND " plus a condition and writes its bound values
 * into the shared params map, under fixed names (PeriodFrom, PeriodTo, Search) or, for the
 * dialog's condition, under its own QC_ names.
 */
#include "ReportFilter.h"

#include "DeptUtils.h"
#include "PeriodPresets.h"
#include "SearchCondition.h"

// Mode 0 with nothing picked falls back to the visible shops, and so does every other mode.
QStringList ReportFilter::ShopsOfRun(int mode, const QStringList& picked, const QStringList& visible) {
    if (mode == 0 && !picked.isEmpty())
        return picked;
    return visible;
}

QString ReportFilter::PeriodStart(const QString& column, QVariantMap& params) const {
    if (!From.isValid())
        return {};
    // Calling Period again with the same filter inserts the same value under the same name, so a
    // statement may use the period twice.
    params.insert(QStringLiteral("PeriodFrom"), PeriodPresets::StartOf(From));
    return QStringLiteral(" AND %1 >= :PeriodFrom").arg(column);
}

QString ReportFilter::PeriodEnd(const QString& column, QVariantMap& params) const {
    if (!To.isValid())
        return {};
    params.insert(QStringLiteral("PeriodTo"), PeriodPresets::EndOf(To));
    return QStringLiteral(" AND %1 <= :PeriodTo").arg(column);
}

QString ReportFilter::Period(const QString& column, QVariantMap& params) const {
    return PeriodStart(column, params) + PeriodEnd(column, params);
}

QString ReportFilter::ShopIn(const QString& column, QVariantMap& params) const {
    return ShopInCondition(column, Shops, params);
}

QString ReportFilter::SearchIn(const db::Dialect& dialect, const QStringList& columns,
                               QVariantMap& params) const {
    if (Search.trimmed().isEmpty())
        return {};
    params.insert(QStringLiteral("Search"), SearchPattern(Search.trimmed()));
    return QStringLiteral(" AND ") + SearchCondition(dialect, columns, QStringLiteral("Search"));
}

QString ReportFilter::DialogCondition(QVariantMap& params) const {
    // Mode 0 ignores the dialog's condition even when one is set.
    if (Mode != 1 || Condition.IsEmpty())
        return {};
    const QVariantMap own = Condition.ParamMap();
    for (auto it = own.cbegin(); it != own.cend(); ++it)
        params.insert(it.key(), it.value());
    // Text comes wrapped in parentheses, so its own " or " joins stay inside them after the " AND
    // ".
    return QStringLiteral(" AND ") + Condition.Text();
}
