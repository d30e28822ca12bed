#pragma once

#include "PhoneBoxDriver.h"

#include <QLibrary>
#include <memory>

namespace phonebox {

// The box maker's driver library (usbdll), looked up at run time so that the program also starts
// without it. On Windows the library reports a call by sending the bound window the message
// WM_USER + 0x2C1 with the number as zero-terminated 8-bit text; that message becomes
// IncomingCall.
class UsbPhoneBoxDriver : public PhoneBoxDriver {
    Q_OBJECT
public:
    static constexpr unsigned kCallMessage = 0x0400 + 0x2C1; // WM_USER + $2C1

    // Loads the library with its five calls; none when the library or one of the calls is
    // missing (the reason in problem). sysfsRoot is where DetectPhoneBox looks for the box.
    static std::unique_ptr<UsbPhoneBoxDriver> Load(const QString& library, const QString& sysfsRoot,
                                                   QString* problem = nullptr);
    ~UsbPhoneBoxDriver() override;

    bool DetectPhoneBox() const override;
    void InitDll() override;
    void BindWindow(QWidget* window) override;
    void UnBindWindow() override;
    void OffHookCtrl(int line) override;
    void HangUpCtrl(int line) override;

private:
    class CallFilter;
    struct Calls;

    UsbPhoneBoxDriver(std::unique_ptr<QLibrary> library, std::unique_ptr<Calls> calls,
                      const QString& sysfsRoot);

    std::unique_ptr<QLibrary> library_;
    std::unique_ptr<Calls> calls_;
    std::unique_ptr<CallFilter> filter_;
    QString sysfsRoot_;
};

} // namespace phonebox
