/*
 * Looks through each directory entry under root for an idVendor file whose text is exactly four
 * hex digits equal to vendorId. It returns true at the first match, and false when root is missing
 * or no entry matches.
 */
#include "PhoneBoxDetector.h"

#include <QDir>
#include <QFile>

namespace phonebox {

bool PhoneBoxDetector::DetectPhoneBox(const QString& root, quint16 vendorId) {
    const QDir devices(root);
    if (!devices.exists())
        return false;
    const QStringList entries = devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString& entry : entries) {
        QFile file(devices.filePath(entry) + QStringLiteral("/idVendor"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Trimming drops the line end: "1a2b\n" becomes "1a2b", which parses as 0x1a2b. The length
        // check refuses any other width.
        const QByteArray text = file.read(16).trimmed();
        bool ok = false;
        const uint vendor = text.toUInt(&ok, 16);
        if (ok && text.size() == 4 && vendor == vendorId)
            return true;
    }
    return false;
}

} // namespace phonebox
