#include "LocalTimeZone.h"

#include <QByteArray>
#include <QtGlobal>
#include <array>
#include <atomic>
#include <ctime>

namespace db {

namespace {

constexpr qint64 kMSecsPerDay = 86400000;
const qint64 kEpochDay = QDate(1970, 1, 1).toJulianDay();
const qint64 kFirstDay = QDate(1971, 1, 1).toJulianDay();
const qint64 kEndDay = QDate(2100, 1, 1).toJulianDay();

std::atomic<int> g_generation{0};

// What one local day maps to: its offset from UTC in seconds, when the offset holds all day.
struct DayOffset {
    qint64 day = -1;
    int generation = -1;
    int offset = 0;
    bool steady = false;
};

// Offsets of the days seen last, one slot per day number modulo the size; a thread keeps its own.
constexpr size_t kSlots = 1024;
thread_local std::array<DayOffset, kSlots> t_days;

// Offset of local midnight of the day; false when midnight falls in a gap of the zone.
bool midnightOffset(qint64 day, int* offset) {
    const QDateTime midnight(QDate::fromJulianDay(day), QTime(0, 0));
    if (!midnight.isValid() || midnight.time() != QTime(0, 0) || midnight.date().toJulianDay() != day)
        return false;
    *offset = midnight.offsetFromUtc();
    return true;
}

const DayOffset& offsetOf(qint64 day) {
    DayOffset& slot = t_days[size_t(day) % kSlots];
    const int generation = g_generation.load(std::memory_order_relaxed);
    if (slot.day == day && slot.generation == generation)
        return slot;
    slot.day = day;
    slot.generation = generation;
    // No transition between the midnights before and after the day: its every time maps by the
    // offset (zones move their clocks at most once in two days).
    int before = 0, at = 0, after = 0;
    slot.steady = midnightOffset(day - 1, &before) && midnightOffset(day, &at) &&
                  midnightOffset(day + 1, &after) && before == at && at == after;
    slot.offset = at;
    return slot;
}

} // namespace

void cacheLocalTimeZone() {
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    qputenv("TZ", QByteArray(":/etc/localtime"));
    tzset();
}

QDateTime localDateTime(QDate date, QTime time) {
    if (!date.isValid() || !time.isValid())
        return QDateTime(date, time);
    const qint64 day = date.toJulianDay();
    if (day < kFirstDay || day >= kEndDay)
        return QDateTime(date, time);
    const DayOffset& known = offsetOf(day);
    if (!known.steady)
        return QDateTime(date, time);
    const qint64 local = (day - kEpochDay) * kMSecsPerDay + time.msecsSinceStartOfDay();
    return QDateTime::fromMSecsSinceEpoch(local - qint64(known.offset) * 1000, Qt::LocalTime);
}

void forgetLocalTimeOffsets() {
    g_generation.fetch_add(1, std::memory_order_relaxed);
}

} // namespace db
