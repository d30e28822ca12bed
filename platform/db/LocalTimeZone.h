#pragma once

#include <QDateTime>

namespace db {

// Makes the C library read the local time zone once instead of on every conversion. Without TZ in
// the environment glibc looks at /etc/localtime again for every local date-time it builds, which
// makes each date-time value read from the database cost microseconds; naming the same file in TZ
// keeps the zone the machine uses and lets the library cache it. A TZ that is already set stays.
// Call at the start of main, before any thread starts.
void cacheLocalTimeZone();

// The local date-time QDateTime(date, time) builds - equal to it, shown and converted alike, with the
// same daylight-saving status - for less. QDateTime asks the C library to map every wall-clock time
// to its instant (mktime, which looks the zone up several times); here the zone's offset is learned
// once per day, and a day with no transition on it or the days either side maps its times by that
// offset, so the C library only turns the instant back (one look-up). Days near a transition, and
// dates outside 1971-2099, are built by QDateTime itself. The offsets follow the zone the C library
// uses; after changing TZ while running, call forgetLocalTimeOffsets().
QDateTime localDateTime(QDate date, QTime time);

// Drops the offsets localDateTime() learned, in every thread.
void forgetLocalTimeOffsets();

} // namespace db
