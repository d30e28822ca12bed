/*
 * Defines the preset names and turns a preset plus a reference day into a first and last date. It
 * also turns single days into the date-time bounds of a filter. Range leaves both dates invalid
 * for "自定义", for unknown text and for an invalid reference day, and StartOf and EndOf pass that
 * invalidity on as "no bound".
 */
#include "PeriodPresets.h"

const QString PeriodPresets::Today = QStringLiteral("今天");
const QString PeriodPresets::Yesterday = QStringLiteral("昨天");
const QString PeriodPresets::ThisMonth = QStringLiteral("本月");
const QString PeriodPresets::LastMonth = QStringLiteral("上月");
const QString PeriodPresets::ThisYear = QStringLiteral("今年");
const QString PeriodPresets::LastYear = QStringLiteral("去年");
const QString PeriodPresets::Custom = QStringLiteral("自定义");

QStringList PeriodPresets::Names() {
    return {Today, Yesterday, ThisMonth, LastMonth, ThisYear, LastYear, Custom};
}

bool PeriodPresets::IsPreset(const QString& name) {
    // The list is rebuilt on each call, and the comparison is exact and case-sensitive.
    return Names().contains(name);
}

bool PeriodPresets::Range(const QString& preset, const QDate& today, QDate* from, QDate* to) {
    QDate first;
    QDate last;
    if (today.isValid()) {
        if (preset == Today) {
            first = last = today;
        } else if (preset == Yesterday) {
            first = last = today.addDays(-1);
        } else if (preset == ThisMonth || preset == LastMonth) {
            // Starting from the 1st keeps addMonths off days the target month lacks. For example,
            // on March 31 LastMonth gives February 1, and daysInMonth then gives February's last
            // day for that year.
            first = QDate(today.year(), today.month(), 1);
            if (preset == LastMonth)
                first = first.addMonths(-1);
            last = QDate(first.year(), first.month(), first.daysInMonth());
        } else if (preset == ThisYear || preset == LastYear) {
            const int year = preset == ThisYear ? today.year() : today.year() - 1;
            first = QDate(year, 1, 1);
            last = QDate(year, 12, 31);
        }
    }
    // Both outputs are written even when no preset matched, so the caller's old dates are reset to
    // invalid rather than left stale; null pointers are skipped.
    if (from)
        *from = first;
    if (to)
        *to = last;
    return first.isValid();
}

QDateTime PeriodPresets::StartOf(const QDate& day) {
    return day.isValid() ? QDateTime(day, QTime(0, 0, 0)) : QDateTime();
}

QDateTime PeriodPresets::EndOf(const QDate& day) {
    // The end bound stops at 23:59:59, so a time with milliseconds inside the day's last second
    // falls outside it.
    return day.isValid() ? QDateTime(day, QTime(23, 59, 59)) : QDateTime();
}
