#include "LocalTimeZone.h"

#include <QByteArray>
#include <QStringList>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// Runs the body with the C library set to another zone, and puts the zone back afterwards.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ")) {
        qputenv("TZ", QByteArray(":") + zone);
        tzset();
        db::forgetLocalTimeOffsets();
    }
    ~ZoneScope() {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
        db::forgetLocalTimeOffsets();
    }

private:
    bool m_had;
    QByteArray m_old;
};

// Every way the program looks at a date-time: the instant, the wall clock, the zone it reports.
QString describe(const QDateTime& dt) {
    return QStringLiteral("%1 valid=%2 spec=%3 epoch=%4 offset=%5 dst=%6 zone=%7 text=%8")
        .arg(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")))
        .arg(dt.isValid())
        .arg(int(dt.timeSpec()))
        .arg(dt.isValid() ? dt.toMSecsSinceEpoch() : 0)
        .arg(dt.offsetFromUtc())
        .arg(dt.isDaylightTime())
        .arg(dt.timeZoneAbbreviation(), dt.toString());
}

TEST(LocalDateTime, EqualsWhatQDateTimeBuildsInEveryZone) {
    // Zones without transitions, with transitions at night, at midnight (gaps and repeated hours
    // of midnight), by half an hour, and with a dropped day.
    const struct {
        const char* zone;
        QDate from, to;
    } zones[] = {
        {"Etc/UTC", QDate(2025, 12, 20), QDate(2026, 1, 10)},
        {"Asia/Shanghai", QDate(1990, 3, 1), QDate(1991, 10, 1)},
        {"Europe/Berlin", QDate(2025, 1, 1), QDate(2026, 12, 31)},
        {"America/Sao_Paulo", QDate(2017, 10, 1), QDate(2018, 3, 1)},
        {"Australia/Lord_Howe", QDate(2025, 3, 25), QDate(2025, 10, 15)},
        {"Pacific/Apia", QDate(2011, 12, 25), QDate(2012, 1, 5)},
        {"America/New_York", QDate(1970, 12, 25), QDate(1971, 1, 5)},
        {"Europe/Berlin", QDate(2099, 12, 25), QDate(2100, 1, 5)},
    };
    for (const auto& z : zones) {
        SCOPED_TRACE(z.zone);
        const ZoneScope scope(z.zone);
        QStringList differ;
        for (QDate d = z.from; d <= z.to && differ.size() < 5; d = d.addDays(1))
            for (int s = 0; s < 86400 && differ.size() < 5; s += 7 * 60 + 13) {
                const QTime t = QTime::fromMSecsSinceStartOfDay(s * 1000);
                const QDateTime want(d, t);
                const QDateTime got = db::localDateTime(d, t);
                if (got != want || describe(got) != describe(want))
                    differ << describe(want) + QStringLiteral(" | ") + describe(got);
            }
        EXPECT_TRUE(differ.isEmpty()) << differ.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(LocalDateTime, InvalidPartsStayInvalid) {
    EXPECT_FALSE(db::localDateTime(QDate(), QTime(1, 0)).isValid());
    EXPECT_EQ(db::localDateTime(QDate(2026, 1, 1), QTime()), QDateTime(QDate(2026, 1, 1), QTime()));
}

} // namespace
