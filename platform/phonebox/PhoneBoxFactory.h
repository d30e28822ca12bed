#pragma once

#include "PhoneBoxDetector.h"
#include "PhoneBoxDriver.h"

#include <QString>
#include <memory>

namespace phonebox {

struct PhoneBoxOptions {
    // The simulated box instead of the box maker's library.
    bool simulate = false;
    // The simulated box's socket; empty for SimulatedPhoneBox::DefaultSocketName().
    QString socketName;
    // The box maker's library, by name or path (QLibrary adds prefix and suffix).
    QString library = QStringLiteral("usbdll");
    QString sysfsRoot = PhoneBoxDetector::DefaultRoot();
};

// The telephone box driver for this machine.
class PhoneBoxFactory {
public:
    // With simulate: a simulated box answering on its socket. Otherwise the box maker's library
    // when it loads with its five calls. None when neither is available; problem then says why.
    static std::unique_ptr<PhoneBoxDriver> Create(const PhoneBoxOptions& options, QString* problem = nullptr);
};

} // namespace phonebox
