#pragma once

#include <QString>

namespace phonebox {

// Finds the telephone box among the machine's USB devices by its vendor ID (0x1267), as Linux
// lists them below /sys/bus/usb/devices (one folder per device with its idVendor file).
class PhoneBoxDetector {
public:
    static constexpr quint16 kVendorID = 0x1267;
    static QString DefaultRoot() { return QStringLiteral("/sys/bus/usb/devices"); }

    // True when some device below root has the vendor ID; a missing or unreadable tree is false.
    static bool DetectPhoneBox(const QString& root = DefaultRoot(), quint16 vendorId = kVendorID);
};

} // namespace phonebox
