#pragma once

#include "ReportFilter.h"
#include "ReportStatement.h"

#include <QDate>

namespace db {
class Dialect;
}

// How far ahead the expiry reports look: cards or card items whose end date has passed, or falls
// from today to a horizon, or on or before a date of the user's choice.
enum class ExpiryHorizon { Expired, ThreeDays, OneWeek, OneMonth, Custom };
// The horizon's date seen from today: today for "expired" and the user's choice, else 3, 7 or 30
// days on.
QDate ExpiryHorizonDate(ExpiryHorizon horizon, const QDate& today);

// The criteria of the member-list reports (expired cards, lost clients and members, card balances,
// birthdays, expired card items). Filter: the shops the user may see (the card's shop, or for lost
// clients the shop of their bills), the search text and, in mode 1, the dialog's condition.
struct MemberListOptions {
    int CompID = 0;
    ReportFilter Filter;
    // The server's date: day counts, horizons and birthdays are seen from it.
    QDate Today;
    // Expiry reports: the horizon and its date (Custom: the user's date; invalid adds no bound).
    ExpiryHorizon Horizon = ExpiryHorizon::Expired;
    QDate Until;
    // Lost clients and members: the day count N (0 or less: no bound on the days).
    int Days = 30;
    // Lost members: true lists members who came within N days, false those who did not for more.
    bool Came = false;
    // Card balances: only cards whose balance is 0 or below.
    bool NoMoney = false;
    // Birthdays: the days to the next birthday, from and to (0-0 today, 1-1 tomorrow, 1-N).
    int FromDay = 0;
    int ToDay = 0;
};

// Condition (" AND ..."): the end date in `column` is set and within the options' horizon: on or
// before the horizon's date (Expired), from today to it (the three horizons), or on or before the
// chosen date at 00:00 (Custom; no bound without a date).
QString ExpiryCondition(const QString& column, const MemberListOptions& options, QVariantMap& params);

// Expression: the days from the date bound as `todayParam` to the next anniversary of the date-time
// expression `date` (0 on the day itself), counted on the calendar: across month and year ends, and
// with 29 February kept on 28 February in a year without it. Binds its values into params.
QString DaysToAnniversary(const db::Dialect& dialect, const QString& date, const QDate& today,
                          QVariantMap& params);
