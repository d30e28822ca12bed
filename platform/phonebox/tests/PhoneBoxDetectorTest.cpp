/*
 * Tests PhoneBoxDetector against folder trees built in temporary directories in place of sysfs.
 * Each TreeCase lists device folders, the text of their idVendor files and whether the box must be
 * found. Further tests cover a missing root and device entries that are symbolic links.
 */
#include "PhoneBoxDetector.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using phonebox::PhoneBoxDetector;

namespace {

// A device folder and the text of its idVendor file (none: the folder has no such file, as the
// interface folders of a device have not).
struct Device {
    const char* folder;
    const char* vendor;
};

struct TreeCase {
    const char* name;
    std::vector<Device> devices;
    bool found;
};

void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    // On failure ASSERT_TRUE records it and returns from this helper only; the calling test goes
    // on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // f closes when it leaves scope, so the text is on disk before DetectPhoneBox reads it.
    f.write(text);
}

} // namespace

class PhoneBoxDetectorTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(PhoneBoxDetectorTest, FindsTheBoxByVendorID) {
    const TreeCase& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const Device& d : c.devices) {
        const QString folder = root.filePath(QString::fromLatin1(d.folder));
        ASSERT_TRUE(QDir().mkpath(folder));
        // A null vendor leaves the folder without an idVendor file.
        if (d.vendor)
            writeFile(folder + QStringLiteral("/idVendor"), d.vendor);
    }
    EXPECT_EQ(PhoneBoxDetector::DetectPhoneBox(root.path()), c.found) << c.name;
}

// The cases show that the trailing newline is ignored but any other extra text prevents a match:
// "12670" and "0x1267" are not the box, and an empty tree finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Trees, PhoneBoxDetectorTest,
    ::testing::Values(
        TreeCase{"box among other devices", {{"usb1", "1d6b\n"}, {"1-1", "8087\n"}, {"1-2", "1267\n"}}, true},
        TreeCase{"no box", {{"usb1", "1d6b\n"}, {"1-1", "8087\n"}}, false},
        TreeCase{"interface folders have no vendor", {{"1-2:1.0", nullptr}, {"1-2", "1267\n"}}, true},
        TreeCase{"only interface folders", {{"1-2:1.0", nullptr}}, false},
        TreeCase{"longer vendor text", {{"1-2", "12670\n"}}, false},
        TreeCase{"vendor with a hex prefix", {{"1-2", "0x1267\n"}}, false},
        TreeCase{"empty tree", {}, false}),
    [](const ::testing::TestParamInfo<TreeCase>& info) {
        // Test names may hold only letters, digits and underscores, so "no box" becomes "no_box".
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

TEST(PhoneBoxDetectorMiscTest, MissingTreeFindsNothing) {
    EXPECT_FALSE(PhoneBoxDetector::DetectPhoneBox(QDir::tempPath() + QStringLiteral("/vt-no-such-sysfs")));
}

// sysfs lists devices as links to their folders elsewhere.
TEST(PhoneBoxDetectorMiscTest, FollowsDeviceLinks) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("devices/pci0000:00/usb1/1-3"))));
    writeFile(root.filePath(QStringLiteral("devices/pci0000:00/usb1/1-3/idVendor")), "1267\n");
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("bus/usb/devices"))));
    // The listed entry links to a folder outside the listed root, as sysfs does, so the box is
    // found only if the detector follows the link.
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("devices/pci0000:00/usb1/1-3")),
                            root.filePath(QStringLiteral("bus/usb/devices/1-3"))));
    EXPECT_TRUE(PhoneBoxDetector::DetectPhoneBox(root.filePath(QStringLiteral("bus/usb/devices"))));
}
