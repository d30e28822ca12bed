#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The period presets of lists and reports and the days each stands for. Month presets end on the
// month's last calendar day; "上月" in January is December of the previous year.
class PeriodPresets {
public:
    static const QString Today;     // "今天"
    static const QString Yesterday; // "昨天"
    static const QString ThisMonth; // "本月"
    static const QString LastMonth; // "上月"
    static const QString ThisYear;  // "今年"
    static const QString LastYear;  // "去年"
    static const QString Custom;    // "自定义"

    // The seven presets in their usual order.
    static QStringList Names();
    static bool IsPreset(const QString& name);

    // The first and last day of a preset seen from `today`. False for "自定义" and for a text that
    // is no preset; the dates are then invalid (an empty period).
    static bool Range(const QString& preset, const QDate& today, QDate* from, QDate* to);

    // Bounds of a filter on a date-time column: the first day from 00:00:00 and the last day up
    // to 23:59:59. Invalid for an invalid date (no bound).
    static QDateTime StartOf(const QDate& day);
    static QDateTime EndOf(const QDate& day);
};
