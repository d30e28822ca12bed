/*
 * Tests UsbPhoneBoxDriver against a fake driver library that records each call in a log. The tests
 * cover forwarding of the five calls, refusal of a library that lacks a call, the factory's result
 * when no library loads, and box detection below a given device tree.
 */
#include "UsbPhoneBoxDriver.h"

#include "PhoneBoxFactory.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using phonebox::UsbPhoneBoxDriver;

namespace {

QString fakeLog() {
    using LogFn = const char* (*)();
    // Loading the same library file again reaches the instance the driver loaded, so this reads
    // the same log.
    QLibrary lib(QStringLiteral(VT_FAKE_USBDLL));
    const auto fn = reinterpret_cast<LogFn>(lib.resolve("FakeDriverLog"));
    return fn ? QString::fromLatin1(fn()) : QString();
}

} // namespace

TEST(UsbPhoneBoxDriverTest, ForwardsTheFiveCallsToTheLibrary) {
    QString problem;
    auto driver = UsbPhoneBoxDriver::Load(QStringLiteral(VT_FAKE_USBDLL), QString(), &problem);
    ASSERT_NE(driver, nullptr) << problem.toStdString();
    // The log lasts as long as the process, so only what these calls add is compared.
    const QString before = fakeLog();
    QWidget window;
    driver->UnBindWindow();
    driver->InitDll();
    driver->BindWindow(&window);
    driver->OffHookCtrl(0);
    driver->HangUpCtrl(0);
    EXPECT_EQ(fakeLog().mid(before.size()),
              QStringLiteral("UnBindWindow;InitDll;BindWindow;OffHookCtrl(0);HangUpCtrl(0);"));
}

TEST(UsbPhoneBoxDriverTest, LibraryLackingACallIsNotUsed) {
    QString problem;
    EXPECT_EQ(UsbPhoneBoxDriver::Load(QStringLiteral(VT_FAKE_USBDLL_INCOMPLETE), QString(), &problem),
              nullptr);
    // Load refuses the library, and problem names the calls it needs.
    EXPECT_TRUE(problem.contains(QStringLiteral("HangUpCtrl")));
}

TEST(UsbPhoneBoxDriverTest, MissingLibraryLeavesNoDriver) {
    phonebox::PhoneBoxOptions options;
    // No library exists at this path, so Load fails and problem holds QLibrary's error text.
    options.library = QDir::tempPath() + QStringLiteral("/vt-no-usbdll");
    QString problem;
    EXPECT_EQ(phonebox::PhoneBoxFactory::Create(options, &problem), nullptr);
    EXPECT_FALSE(problem.isEmpty());
}

TEST(UsbPhoneBoxDriverTest, DetectsTheBoxBelowItsDeviceTree) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    auto driver = UsbPhoneBoxDriver::Load(QStringLiteral(VT_FAKE_USBDLL), root.path());
    ASSERT_NE(driver, nullptr);
    // The empty tree holds no device folder, so nothing is found.
    EXPECT_FALSE(driver->DetectPhoneBox());
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("1-4"))));
    QFile vendor(root.filePath(QStringLiteral("1-4/idVendor")));
    ASSERT_TRUE(vendor.open(QIODevice::WriteOnly));
    vendor.write("1267\n");
    // Closed before detecting so the vendor text is on disk.
    vendor.close();
    EXPECT_TRUE(driver->DetectPhoneBox());
}
