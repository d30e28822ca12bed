/*
 * Binds the box maker's library at run time: Load resolves five exported functions into a Calls
 * table before the driver exists, so the forwarding methods call their pointers unchecked. A
 * CallFilter on the application watches native messages for kCallMessage sent to the bound window
 * and emits IncomingCall; BindWindow and UnBindWindow keep its window handle in step with the
 * library. The constructor installs the filter and the destructor removes it.
 */
#include "UsbPhoneBoxDriver.h"

#include "PhoneBoxDetector.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
// Windows builds call the library with the stdcall convention, and the pointer types in Calls
// carry it; elsewhere the default convention applies.
#define VT_DRIVER_CALL __stdcall
#else
#define VT_DRIVER_CALL
#endif

namespace phonebox {

struct UsbPhoneBoxDriver::Calls {
    using NoArgument = int(VT_DRIVER_CALL*)();
    using WindowArgument = int(VT_DRIVER_CALL*)(void* window);
    using LineArgument = int(VT_DRIVER_CALL*)(int line);

    NoArgument initDll = nullptr;
    WindowArgument bindWindow = nullptr;
    NoArgument unBindWindow = nullptr;
    LineArgument offHookCtrl = nullptr;
    LineArgument hangUpCtrl = nullptr;
};

// Turns the driver's window message into IncomingCall (Windows only; elsewhere the library has
// no way to report a call).
class UsbPhoneBoxDriver::CallFilter : public QAbstractNativeEventFilter {
public:
    explicit CallFilter(UsbPhoneBoxDriver* driver) : driver_(driver) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override {
#ifdef Q_OS_WIN
        // Only plain Windows messages are examined, and none while no window is bound.
        if (eventType != "windows_generic_MSG" || !window_)
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message != kCallMessage || reinterpret_cast<quintptr>(msg->hwnd) != window_)
            return false;
        // lParam points to the caller's number as zero-terminated 8-bit text, decoded in the local
        // 8-bit encoding; a null pointer reports an empty number.
        const char* number = reinterpret_cast<const char*>(msg->lParam);
        emit driver_->IncomingCall(number ? QString::fromLocal8Bit(number) : QString());
        if (result)
            *result = 0;
        // Returning true with a result of 0 marks the message as handled, so Qt does not pass it
        // on.
        return true;
#else
        Q_UNUSED(eventType);
        Q_UNUSED(message);
        Q_UNUSED(result);
        return false;
#endif
    }

    void SetWindow(quintptr window) {
        window_ = window;
    }

private:
    [[maybe_unused]] UsbPhoneBoxDriver* driver_;
    quintptr window_ = 0;
};

std::unique_ptr<UsbPhoneBoxDriver> UsbPhoneBoxDriver::Load(const QString& library, const QString& sysfsRoot,
                                                           QString* problem) {
    auto lib = std::make_unique<QLibrary>(library);
    if (!lib->load()) {
        if (problem)
            *problem = lib->errorString();
        return nullptr;
    }
    auto calls = std::make_unique<Calls>();
    calls->initDll = reinterpret_cast<Calls::NoArgument>(lib->resolve("InitDll"));
    calls->bindWindow = reinterpret_cast<Calls::WindowArgument>(lib->resolve("BindWindow"));
    calls->unBindWindow = reinterpret_cast<Calls::NoArgument>(lib->resolve("UnBindWindow"));
    calls->offHookCtrl = reinterpret_cast<Calls::LineArgument>(lib->resolve("OffHookCtrl"));
    calls->hangUpCtrl = reinterpret_cast<Calls::LineArgument>(lib->resolve("HangUpCtrl"));
    // A library missing any of the five is unloaded and refused, so a driver never holds a null
    // function pointer.
    if (!calls->initDll || !calls->bindWindow || !calls->unBindWindow || !calls->offHookCtrl ||
        !calls->hangUpCtrl) {
        if (problem)
            *problem =
                QStringLiteral("%1 lacks one of InitDll, BindWindow, UnBindWindow, OffHookCtrl, HangUpCtrl")
                    .arg(lib->fileName());
        lib->unload();
        return nullptr;
    }
    // The constructor is private, so the driver is made with new rather than std::make_unique.
    return std::unique_ptr<UsbPhoneBoxDriver>(
        new UsbPhoneBoxDriver(std::move(lib), std::move(calls), sysfsRoot));
}

UsbPhoneBoxDriver::UsbPhoneBoxDriver(std::unique_ptr<QLibrary> library, std::unique_ptr<Calls> calls,
                                     const QString& sysfsRoot)
    : library_(std::move(library)), calls_(std::move(calls)), filter_(std::make_unique<CallFilter>(this)),
      sysfsRoot_(sysfsRoot) {
    // Without an application object no filter is installed, and no call is reported.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installNativeEventFilter(filter_.get());
}

UsbPhoneBoxDriver::~UsbPhoneBoxDriver() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(filter_.get());
}

bool UsbPhoneBoxDriver::DetectPhoneBox() const {
    return PhoneBoxDetector::DetectPhoneBox(sysfsRoot_);
}

void UsbPhoneBoxDriver::InitDll() {
    calls_->initDll();
}

void UsbPhoneBoxDriver::BindWindow(QWidget* window) {
    // winId gives the native handle that Windows addresses messages to; a null window binds handle
    // 0. The filter learns the handle before the library is bound, so a call reported during
    // binding is already recognised.
    const quintptr handle = window ? quintptr(window->winId()) : 0;
    filter_->SetWindow(handle);
    calls_->bindWindow(reinterpret_cast<void*>(handle));
}

void UsbPhoneBoxDriver::UnBindWindow() {
    // The library is unbound first; until the filter forgets the handle, messages still sent to
    // that window become calls.
    calls_->unBindWindow();
    filter_->SetWindow(0);
}

void UsbPhoneBoxDriver::OffHookCtrl(int line) {
    calls_->offHookCtrl(line);
}

void UsbPhoneBoxDriver::HangUpCtrl(int line) {
    calls_->hangUpCtrl(line);
}

} // namespace phonebox

#include "moc_UsbPhoneBoxDriver.cpp"
