/*
 * Builds the member-list report statements (expired cards, lost clients, lost members, card
 * balances and birthdays) and the bill and item lines of a single card. Each report starts from
 * Start, which binds :CompID for the main query and for the shared joins. Its columns are then put
 * in an inner query of cards with their holder, their settle-bill totals and their top-ups. Outer
 * wraps that query, so each report's own limits and the dialog's condition of mode 1 work on the
 * listed column names. Dates are bound through PeriodPresets as the start or end of a day, while
 * day differences and anniversaries are built from the dialect's expressions.
 */
#include "MemberListReports.h"

#include "Dialect.h"
#include "PeriodPresets.h"

namespace {

// A left join, so a card without a client stays listed with empty client columns.
const QString kCardClient =
    QStringLiteral(" LEFT JOIN Client C ON C.CompID = K.CompID AND C.ClientID = K.ClientID");
const QString kCardShop = QStringLiteral(" LEFT JOIN Dept D ON D.CompID = K.CompID AND D.DeptID = K.Sector");
// The money a card paid for (its settle bills of every state) and the top-ups it received.
QString CardBills(bool withDates) {
    // Bills of every state are summed per card. A card without bills gets NULLs, which the reports
    // wrap in COALESCE. withDates adds the first and last bill date, which the lost-member report
    // needs for its day count.
    return QStringLiteral(
               " LEFT JOIN (SELECT CompID, VipCardID, SUM(PaidMoney) AS TotalPaidMoney, COUNT(1) AS CS") +
           (withDates ? QStringLiteral(", MIN(BillDate) AS MinDate, MAX(BillDate) AS MaxDate") : QString()) +
           QStringLiteral(
               R"( FROM SettleBill
                   WHERE CompID = :CompID
                   GROUP BY CompID, VipCardID) A ON A.CompID = K.CompID AND A.VipCardID = K.CardID)");
}
// The COALESCE inside the sum makes a card whose top-ups all lack an amount sum to 0 rather than
// NULL.
const QString kCardFills = QStringLiteral(
    R"( LEFT JOIN (SELECT CompID, CardID, SUM(COALESCE(FillSum, 0)) AS FillSum
            FROM FillCard
            WHERE CompID = :CompID
            GROUP BY CompID, CardID) B ON B.CompID = K.CompID AND B.CardID = K.CardID)");

ReportStatement Start(const MemberListOptions& o) {
    ReportStatement s;
    // The one :CompID binding serves the main WHERE as well as the subqueries of CardBills and
    // kCardFills, which name the same parameter.
    s.Params.insert(QStringLiteral("CompID"), o.CompID);
    return s;
}

// The listed rows, filtered by `where` and the dialog's condition of mode 1.
QString Outer(const QString& columns, const QString& inner, const QString& where, const ReportFilter& f,
              QVariantMap& p, const QString& order) {
    // The inner query is aliased R, so `where` and the dialog's condition must refer to R's
    // columns (for example R.TS), not to the table aliases inside it.
    return QStringLiteral("SELECT %1 FROM (").arg(columns) + inner + QStringLiteral(") R WHERE 1 = 1") +
           where + f.DialogCondition(p) + QStringLiteral(" ORDER BY ") + order;
}

void BindToday(const MemberListOptions& o, QVariantMap& p) {
    // Every day difference in a report is measured against this single bound value, derived from
    // the server's date through PeriodPresets::StartOf.
    p.insert(QStringLiteral("Today"), PeriodPresets::StartOf(o.Today));
}

} // namespace

QDate ExpiryHorizonDate(ExpiryHorizon horizon, const QDate& today) {
    // Expired and Custom fall to the default and give today itself. For example, OneWeek seen from
    // day 100 of a year gives day 107.
    switch (horizon) {
    case ExpiryHorizon::ThreeDays:
        return today.addDays(3);
    case ExpiryHorizon::OneWeek:
        return today.addDays(7);
    case ExpiryHorizon::OneMonth:
        return today.addDays(30);
    default:
        return today;
    }
}

QString ExpiryCondition(const QString& column, const MemberListOptions& o, QVariantMap& p) {
    // A missing end date never passes, whatever the horizon.
    QString sql = QStringLiteral(" AND %1 IS NOT NULL").arg(column);
    switch (o.Horizon) {
    case ExpiryHorizon::Expired:
        if (o.Until.isValid()) {
            // Expired takes the end of the Until day, so an end date at any hour of that day
            // counts. An invalid Until leaves only the IS NOT NULL test.
            p.insert(QStringLiteral("Until"), PeriodPresets::EndOf(o.Until));
            sql += QStringLiteral(" AND %1 <= :Until").arg(column);
        }
        break;
    case ExpiryHorizon::Custom:
        if (o.Until.isValid()) {
            // Custom takes the start of the chosen day, so only end dates up to 00:00 of that day
            // pass.
            p.insert(QStringLiteral("Until"), PeriodPresets::StartOf(o.Until));
            sql += QStringLiteral(" AND %1 <= :Until").arg(column);
        }
        break;
    default:
        // The three horizons bound both sides, from the start of today to the end of Until. With
        // Until set to the horizon's date, ThreeDays lists end dates from today through the third
        // day on.
        p.insert(QStringLiteral("HorizonFrom"), PeriodPresets::StartOf(o.Today));
        p.insert(QStringLiteral("Until"), PeriodPresets::EndOf(o.Until));
        sql += QStringLiteral(" AND %1 >= :HorizonFrom AND %1 <= :Until").arg(column);
        break;
    }
    return sql;
}

QString DaysToAnniversary(const db::Dialect& dialect, const QString& date, const QDate& today,
                          QVariantMap& params) {
    // m and d are the dialect's month and day expressions of the date. Everything after this line
    // is built in SQL from constants computed here for the given years.
    const QString m = dialect.monthOf(date);
    const QString d = dialect.dayOfMonth(date);
    // The day of the year of (month, day) in a given year; 29 February is the 28th without a leap day.
    const auto dayOfYear = [&](int year) {
        // The CASE gives the days before each month in `year`: for example 59 for March in a
        // common year and 60 in a leap year. Adding the day of the month gives the day of the
        // year.
        QString months = QStringLiteral("CASE %1").arg(m);
        for (int month = 1; month <= 12; ++month)
            months +=
                QStringLiteral(" WHEN %1 THEN %2").arg(month).arg(QDate(year, month, 1).dayOfYear() - 1);
        months += QStringLiteral(" END");
        // In a common year, a 29 February date takes day 28 of February instead, which is day 59.
        return QStringLiteral("(%1 + CASE WHEN %2 = 2 AND %3 = 29 THEN %4 ELSE %3 END)")
            .arg(months, m, d)
            .arg(QDate::isLeapYear(year) ? 29 : 28);
    };
    // Only today's position is bound. The month offsets are inlined because they depend on whether
    // each of the two years is a leap year.
    params.insert(QStringLiteral("TodayOfYear"), today.dayOfYear());
    params.insert(QStringLiteral("DaysLeftInYear"), today.daysInYear() - today.dayOfYear());
    const QString thisYear = dayOfYear(today.year());
    // If this year's anniversary is today or later, the answer is the plain difference; otherwise
    // it is the days left in this year plus next year's day. Example: today is day 360 of a
    // 365-day year, so DaysLeftInYear is 5. A birthday that fell on day 200 this year and falls on
    // day 10 next year gives 5 + 10 = 15, and one on day 360 gives 0.
    return QStringLiteral(
               "(CASE WHEN %1 >= :TodayOfYear THEN %1 - :TodayOfYear ELSE :DaysLeftInYear + %2 END)")
        .arg(thisYear, dayOfYear(today.year() + 1));
}

ReportStatement ExpiredCardStatement(const db::Dialect& dialect, const MemberListOptions& o) {
    Q_UNUSED(dialect);
    ReportStatement s = Start(o);
    QVariantMap& p = s.Params;
    // The balance is shown only for money cards ('金额卡'); every other card type shows 0.
    QString inner = QStringLiteral(
                        R"(SELECT K.CardID, K.CardNumber, K.CardName, K.CardType, K.ClientID, K.VehicleNumber,
                    K.CardDate, K.ActivationDate, K.EndDate,
                    CASE WHEN K.CardType = '金额卡' THEN COALESCE(K.RemainTotalSum, 0)
                        ELSE 0 END AS RemainTotalSum,
                    C.ClientName, C.MobilePhone, C.Telephone, K.TotalSum, COALESCE(B.FillSum, 0) AS FillSum,
                    K.RemainIntegral, COALESCE(A.TotalPaidMoney, 0) AS TotalPaidMoney,
                    COALESCE(A.CS, 0) AS CS
                FROM VipCard K)") +
                    kCardClient + CardBills(false) + kCardFills +
                    QStringLiteral(R"( WHERE K.CompID = :CompID AND COALESCE(K.IsErase, 'N') <> 'Y'
                AND COALESCE(K.Activation, 'N') = 'Y')") +
                    o.Filter.ShopIn(QStringLiteral("K.Sector"), p);
    // The horizon applies only in mode 0; in mode 1 the dialog's condition on R replaces it. This
    // report has no text search.
    if (o.Filter.Mode == 0)
        inner += ExpiryCondition(QStringLiteral("K.EndDate"), o, p);
    s.Sql = Outer(QStringLiteral("*"), inner, {}, o.Filter, p, QStringLiteral("R.CardNumber"));
    return s;
}

ReportStatement LostClientStatement(const db::Dialect& dialect, const MemberListOptions& o) {
    ReportStatement s = Start(o);
    QVariantMap& p = s.Params;
    BindToday(o, p);
    // One row per vehicle. Bills of every state are summed per vehicle, limited to the user's
    // shops through SellDeptID inside the subquery. TS is the dialect's day difference between the
    // last bill date and :Today.
    const QString inner =
        QStringLiteral(
            R"(SELECT V.VehicleID, V.VehicleNumber, V.ClientID, C.ClientNumber, C.ClientName, C.MobilePhone,
                    C.Telephone, COALESCE(C.MemberSign, 'N') AS MemberSign, A.TotalPaidMoney, A.CS,
                    A.MinDate, A.MaxDate, )") +
        dialect.dayDiff(QStringLiteral("A.MaxDate"), QStringLiteral(":Today")) +
        QStringLiteral(
            R"( AS TS
                FROM Vehicle V
                LEFT JOIN (SELECT CompID, VehicleID, SUM(PaidMoney) AS TotalPaidMoney, COUNT(1) AS CS,
                    MIN(BillDate) AS MinDate, MAX(BillDate) AS MaxDate
                    FROM SettleBill
                    WHERE CompID = :CompID)") +
        o.Filter.ShopIn(QStringLiteral("SellDeptID"), p) +
        QStringLiteral(
            R"( GROUP BY CompID, VehicleID) A ON A.CompID = V.CompID AND A.VehicleID = V.VehicleID
                LEFT JOIN Client C ON C.CompID = V.CompID AND C.ClientID = V.ClientID
                WHERE V.CompID = :CompID)");
    // COALESCE turns a vehicle without bills into 0, so it is dropped, as is a vehicle whose TS is
    // 0.
    QString where = QStringLiteral(" AND COALESCE(R.TS, 0) > 0");
    // The day bound is added only in mode 0. Example: Days 30 keeps vehicles whose TS is 30 or
    // more.
    if (o.Filter.Mode == 0 && o.Days > 0) {
        p.insert(QStringLiteral("Days"), o.Days);
        where += QStringLiteral(" AND R.TS >= :Days");
    }
    s.Sql = Outer(QStringLiteral("*"), inner, where, o.Filter, p, QStringLiteral("R.VehicleNumber"));
    return s;
}

ReportStatement LostVipCardStatement(const db::Dialect& dialect, const MemberListOptions& o) {
    ReportStatement s = Start(o);
    QVariantMap& p = s.Params;
    BindToday(o, p);
    // TS counts from the activation date when the card has no bill at all, and from its last bill
    // otherwise. A card never used is therefore measured from when it was activated.
    const QString inner =
        QStringLiteral(
            R"(SELECT K.CardID, K.CardNumber, K.CardName, K.VehicleNumber, K.ClientID, C.ClientNumber,
                    C.ClientName, C.MobilePhone, C.Telephone,
                    COALESCE(A.TotalPaidMoney, 0) AS TotalPaidMoney, K.CardType, K.TotalSum,
                    COALESCE(B.FillSum, 0) AS FillSum, K.RemainTotalSum, K.RemainIntegral,
                    COALESCE(A.CS, 0) AS CS, K.ActivationDate, A.MinDate, A.MaxDate,
                    CASE WHEN A.VipCardID IS NULL THEN )") +
        dialect.dayDiff(QStringLiteral("K.ActivationDate"), QStringLiteral(":Today")) +
        QStringLiteral(" ELSE ") + dialect.dayDiff(QStringLiteral("A.MaxDate"), QStringLiteral(":Today")) +
        QStringLiteral(" END AS TS FROM VipCard K") + kCardClient + CardBills(true) + kCardFills +
        QStringLiteral(" WHERE K.CompID = :CompID AND COALESCE(K.IsErase, 'N') <> 'Y'") +
        o.Filter.ShopIn(QStringLiteral("K.Sector"), p);
    // R.TS > 0 also drops a card whose TS is NULL, for example one with neither an activation date
    // nor a bill.
    QString where = QStringLiteral(" AND R.TS > 0");
    // Unlike the lost-client report, the day bound applies in both modes. With Days 30, Came keeps
    // TS 1 to 30 and otherwise TS 31 and more.
    if (o.Days > 0) {
        p.insert(QStringLiteral("Days"), o.Days);
        where += o.Came ? QStringLiteral(" AND R.TS <= :Days") : QStringLiteral(" AND R.TS > :Days");
    }
    s.Sql = Outer(QStringLiteral("*"), inner, where, o.Filter, p, QStringLiteral("R.TS, R.CardNumber"));
    return s;
}

ReportStatement CardRemainStatement(const db::Dialect& dialect, const MemberListOptions& o) {
    ReportStatement s = Start(o);
    QVariantMap& p = s.Params;
    QString inner =
        QStringLiteral(
            R"(SELECT K.CardID, K.CardNumber, K.CardName, K.VehicleNumber, K.ClientID, C.ClientNumber,
                    C.ClientName, C.MobilePhone, K.Sector, D.DeptName, K.CardType, K.TotalSum,
                    COALESCE(K.RemainTotalSum, 0) AS RemainTotalSum,
                    COALESCE(A.TotalPaidMoney, 0) AS TotalPaidMoney, COALESCE(A.CS, 0) AS CS,
                    COALESCE(B.FillSum, 0) AS FillSum, K.RemainIntegral
                FROM VipCard K)") +
        kCardClient + CardBills(false) + kCardFills + kCardShop +
        QStringLiteral(
            " WHERE K.CompID = :CompID AND COALESCE(K.Activation, 'N') = 'Y' AND K.CardType = '金额卡'") +
        o.Filter.ShopIn(QStringLiteral("K.Sector"), p);
    // In mode 0 only: NoMoney keeps balances of 0 or below, with a missing balance counted as 0,
    // and the search runs over plate, holder name, card number and mobile.
    if (o.Filter.Mode == 0) {
        if (o.NoMoney)
            inner += QStringLiteral(" AND COALESCE(K.RemainTotalSum, 0) <= 0");
        inner += o.Filter.SearchIn(dialect,
                                   {QStringLiteral("K.VehicleNumber"), QStringLiteral("C.ClientName"),
                                    QStringLiteral("K.CardNumber"), QStringLiteral("C.MobilePhone")},
                                   p);
    }
    s.Sql = Outer(QStringLiteral("*"), inner, {}, o.Filter, p, QStringLiteral("R.CardNumber"));
    return s;
}

ReportStatement BirthdayStatement(const db::Dialect& dialect, const MemberListOptions& o) {
    ReportStatement s = Start(o);
    QVariantMap& p = s.Params;
    // The client join is inner and the birthday must be set, so only cards whose holder exists
    // with a birthday are listed. TS is the number of days to that birthday's next anniversary.
    const QString inner =
        QStringLiteral(
            R"(SELECT K.CardID, K.CardNumber, K.CardName, K.VehicleNumber, K.ClientID, C.ClientNumber,
                    C.ClientName, K.Sector, D.DeptName, C.Birthday, C.MobilePhone, )") +
        DaysToAnniversary(dialect, QStringLiteral("C.Birthday"), o.Today, p) +
        QStringLiteral(
            R"( AS TS, COALESCE(A.TotalPaidMoney, 0) AS TotalPaidMoney, K.CardType, K.TotalSum,
                    COALESCE(B.FillSum, 0) AS FillSum, K.RemainTotalSum, K.RemainIntegral,
                    COALESCE(A.CS, 0) AS CS
                FROM VipCard K
                JOIN Client C ON C.CompID = K.CompID AND C.ClientID = K.ClientID)") +
        CardBills(false) + kCardFills + kCardShop +
        QStringLiteral(
            " WHERE K.CompID = :CompID AND COALESCE(K.IsErase, 'N') <> 'Y' AND C.Birthday IS NOT NULL") +
        o.Filter.ShopIn(QStringLiteral("K.Sector"), p);
    // The day window is bound and applied in both modes. For example, 0 and 0 lists today's
    // birthdays, and 1 and 7 the next seven days without today.
    p.insert(QStringLiteral("FromDay"), o.FromDay);
    p.insert(QStringLiteral("ToDay"), o.ToDay);
    s.Sql = Outer(QStringLiteral("'N' AS XZ, R.*"), inner,
                  QStringLiteral(" AND R.TS >= :FromDay AND R.TS <= :ToDay"), o.Filter, p,
                  QStringLiteral("R.TS, R.CardNumber"));
    return s;
}

namespace {

// The lines of one kind of the settle bills a card paid, newest bill first.
ReportStatement CardBillLines(int compId, qint64 cardId, const QString& columns, const QString& lines,
                              const QString& lookup, const QString& key) {
    // %1 are the lookup columns, %2 the line table (alias S), %3 the lookup table (alias V) and %4
    // the key that joins them and orders lines within a bill. The lookup join is outer, so a line
    // whose item is no longer in the lookup table is still listed with empty names. Bills of every
    // state of the card are included.
    return {QStringLiteral(
                R"(SELECT B.BillNumber, B.BillDate, S.%4, %1, S.iMoney, S.iPaidMoney, S.SettleType
                    FROM SettleBill B
                    JOIN %2 S ON S.CompID = B.CompID AND S.BillID = B.BillID
                    LEFT JOIN %3 ON V.CompID = S.CompID AND V.%4 = S.%4
                    WHERE B.CompID = :CompID AND B.VipCardID = :VipCardID
                    ORDER BY B.BillDate DESC, B.BillID, S.%4)")
                .arg(columns, lines, lookup, key),
            {{QStringLiteral("CompID"), compId}, {QStringLiteral("VipCardID"), cardId}}};
}

} // namespace

ReportStatement CardServiceRecordStatement(int compId, qint64 cardId) {
    // Service lines of the card's bills, named from Service by ServiceID.
    return CardBillLines(compId, cardId, QStringLiteral("V.ServiceName"), QStringLiteral("SettleService"),
                         QStringLiteral("Service V"), QStringLiteral("ServiceID"));
}

ReportStatement CardGoodsRecordStatement(int compId, qint64 cardId) {
    // Goods lines of the card's bills, with name and specification from Inventory by InvCode.
    return CardBillLines(compId, cardId, QStringLiteral("V.InvName, V.InvStd"), QStringLiteral("SettleInv"),
                         QStringLiteral("Inventory V"), QStringLiteral("InvCode"));
}

ReportStatement CardItemRecordStatement(int compId, qint64 cardId) {
    // Lists every item of the card, erased ones included, with IsErase shown as 'N' when it is
    // unset.
    return {QStringLiteral(R"(SELECT ServiceID, ServiceName, ConsumeType, RemainConsumeCount, BeginDate,
                EndDate, ConsumeCount, HaveConsumeCount, InitCount, COALESCE(IsErase, 'N') AS IsErase, Memo
            FROM VipCardItem
            WHERE CompID = :CompID AND CardID = :CardID
            ORDER BY ServiceID)"),
            {{QStringLiteral("CompID"), compId}, {QStringLiteral("CardID"), cardId}}};
}
