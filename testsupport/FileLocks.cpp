/*
 * Reports whether this process holds a POSIX lock on a file by matching its own pid and the file's
 * inode against the lines of /proc/locks, and returns false when the file or that list cannot be
 * read.
 */
#include "FileLocks.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

// A line of /proc/locks: "1: POSIX  ADVISORY  WRITE 1234 08:01:5678 120 120", the owner's pid, then
// device:inode.
bool HoldsLock(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pid = QByteArray::number(::getpid());
    // The leading colon keeps an inode such as 15678 from matching 5678, and the device part is
    // not compared.
    const QByteArray inode = ':' + QByteArray::number(qulonglong(st.st_ino));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // After simplified the fields are split by single spaces: field 1 is the lock kind, field
        // 4 the pid and field 5 device:inode.
        if (f.size() >= 6 && f[1] == "POSIX" && f[4] == pid && f[5].endsWith(inode))
            return true;
    }
    return false;
}

} // namespace testsupport
