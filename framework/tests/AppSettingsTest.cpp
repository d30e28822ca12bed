/*
 * Tests that loading a settings file replaces the built-in scramble key and digest constants, and
 * that a missing file or a malformed key keeps the defaults. LoadAppSettings returns one entry per
 * rejected value and nothing on success.
 */
#include "AppSettings.h"

#include "DigestPassword.h"
#include "TextUtils.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class AppSettingsTest : public testing::Test {
protected:
    // Loading a file that doesn't exist puts the built-in values back, so one test's file can't
    // leak into the next.
    void TearDown() override { LoadAppSettings(dir.filePath("none.ini")); }
    QString write(const QByteArray& text) {
        // A new file each time: QSettings keeps a parsed file while its size and time look unchanged.
        const QString path = dir.filePath(QStringLiteral("settings%1.ini").arg(++files));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        // f closes when write returns, so the text is flushed before the caller loads the path.
        return path;
    }
    QTemporaryDir dir;
    int files = 0;
};

TEST_F(AppSettingsTest, TheFileOverridesBuiltInValues) {
    const QString path = write("[Layout]\nScrambleKey=0102030405060708\n[Digest]\nC1=3\nC2=5\n");
    EXPECT_TRUE(LoadAppSettings(path).isEmpty());
    EXPECT_EQ(ScrambleKey(), QByteArray::fromHex("0102030405060708"));
    EXPECT_EQ(double(digestConstants().c1), 3.0);
    EXPECT_EQ(double(digestConstants().c2), 5.0);
}

TEST_F(AppSettingsTest, MissingFileOrMalformedValuesKeepTheDefaults) {
    EXPECT_TRUE(LoadAppSettings(dir.filePath("absent.ini")).isEmpty());
    EXPECT_EQ(ScrambleKey(), DefaultScrambleKey());
    // The three keys are too short, not hex, and too long. Each is rejected on its own with
    // exactly one reported problem.
    for (const QByteArray& bad :
         {QByteArray("0102"), QByteArray("zz02030405060708"), QByteArray("010203040506070809")}) {
        SCOPED_TRACE(bad.toStdString());
        const QString path = write("[Layout]\nScrambleKey=" + bad + "\n");
        EXPECT_EQ(LoadAppSettings(path).size(), 1);
        EXPECT_EQ(ScrambleKey(), DefaultScrambleKey());
    }
}

} // namespace
