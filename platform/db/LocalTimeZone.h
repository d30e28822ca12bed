#pragma once

namespace db {

// Makes the C library read the local time zone once instead of on every conversion. Without TZ in
// the environment glibc looks at /etc/localtime again for every local date-time it builds, which
// makes each date-time value read from the database cost microseconds; naming the same file in TZ
// keeps the zone the machine uses and lets the library cache it. A TZ that is already set stays.
// Call at the start of main, before any thread starts.
void cacheLocalTimeZone();

} // namespace db
