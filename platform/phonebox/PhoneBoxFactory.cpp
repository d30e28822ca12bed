/*
 * Chooses between the simulated box and the box maker's library from PhoneBoxOptions. A simulated
 * box is returned only once it listens; the library branch passes on UsbPhoneBoxDriver::Load's
 * result and problem text unchanged.
 */
#include "PhoneBoxFactory.h"

#include "SimulatedPhoneBox.h"
#include "UsbPhoneBoxDriver.h"

namespace phonebox {

std::unique_ptr<PhoneBoxDriver> PhoneBoxFactory::Create(const PhoneBoxOptions& options, QString* problem) {
    if (options.simulate) {
        auto box = std::make_unique<SimulatedPhoneBox>();
        // An empty socket name falls back to the per-user default.
        const QString name =
            options.socketName.isEmpty() ? SimulatedPhoneBox::DefaultSocketName() : options.socketName;
        QString error;
        if (!box->Listen(name, &error)) {
            if (problem)
                *problem =
                    QStringLiteral("the simulated telephone box cannot listen on %1: %2").arg(name, error);
            return nullptr;
        }
        return box;
    }
    return UsbPhoneBoxDriver::Load(options.library, options.sysfsRoot, problem);
}

} // namespace phonebox
