#pragma once

#include <QString>

namespace testsupport {

// Whether this process holds a POSIX lock on the file, as the kernel lists them in /proc/locks. A
// process loses its locks on a file when it closes any descriptor of it, so a lock gone is a file that
// something of the process opened and closed behind the database engine.
bool HoldsLock(const QString& path);

} // namespace testsupport
