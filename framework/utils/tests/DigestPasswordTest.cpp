/*
 * Pins the behaviour of DigestPassword: fixed digests for the built-in constants, constants read
 * from a settings file, the program-wide constants used by the one-argument overload, and
 * independence from the C numeric locale. Golden values are compared exactly, so any change to the
 * digest arithmetic or the built-in constants shows up here first. Tests that change program-wide
 * state (setDigestConstants, setlocale) restore it before their final checks, so later tests see
 * the defaults.
 */
#include "DigestPassword.h"

#include <QSettings>
#include <QTemporaryDir>
#include <clocale>
#include <gtest/gtest.h>

namespace {

// One row of the golden table: the text is UTF-8 and goes through QString::fromUtf8 before
// digesting, and the digest is compared as Latin-1 text.
struct Golden {
    const char* text;
    const char* digest;
};

// Digests of the built-in constants. Stored passwords depend on them: a change here locks every
// user out.
const Golden kGolden[] = {
    {"", "0"},
    {"A", "3936954901"},
    {"ADMIN", "9715619873"},
    {"ADMIN123456", "9045477948"},
    {"0001", "2625627720"},
    {"宝马", "6112324248"},
    {"a😀", "0756613473"},
};

// SCOPED_TRACE makes a failure name its text; the empty text gives "0", so the ten-digit length
// checked below does not hold for it.
TEST(DigestPassword, BuiltInConstantsGiveTheFrozenDigests) {
    for (const Golden& g : kGolden) {
        SCOPED_TRACE(g.text);
        EXPECT_EQ(DigestPassword(QString::fromUtf8(g.text), DigestConstants::builtIn()),
                  QLatin1String(g.digest));
    }
}

// Lengths from 1 to 100000 of one letter show the result stays ten decimal digits with the
// built-in constants; other constants can give fewer, as the "625" case below shows.
TEST(DigestPassword, DigestsHaveTenCharactersWhateverTheLength) {
    for (int n : {1, 2, 8, 64, 1000, 100000}) {
        SCOPED_TRACE(n);
        const QString digest = DigestPassword(QString(n, QLatin1Char('Z')), DigestConstants::builtIn());
        EXPECT_EQ(digest.size(), 10);
        for (const QChar c : digest)
            EXPECT_TRUE(c.isDigit()) << digest.toStdString();
    }
}

// The caller puts the password after the user ID, so these pairs check that an added suffix, a
// swapped order and letter case each change the digest.
TEST(DigestPassword, PasswordsOfOneUserDiffer) {
    const DigestConstants k = DigestConstants::builtIn();
    EXPECT_NE(DigestPassword(QStringLiteral("ADMIN"), k), DigestPassword(QStringLiteral("ADMINsecret"), k));
    EXPECT_NE(DigestPassword(QStringLiteral("ADMINab"), k), DigestPassword(QStringLiteral("ADMINba"), k));
    EXPECT_NE(DigestPassword(QStringLiteral("admin"), k), DigestPassword(QStringLiteral("ADMIN"), k))
        << "the caller upper-cases the user ID";
}

// Characters GBK cannot hold must still count: two different emoji, and an emoji against a literal
// '?', give different digests.
TEST(DigestPassword, CharactersOutsideGbkDoNotCollapse) {
    const DigestConstants k = DigestConstants::builtIn();
    EXPECT_NE(DigestPassword(QStringLiteral("ADMIN😀"), k), DigestPassword(QStringLiteral("ADMIN😎"), k));
    EXPECT_NE(DigestPassword(QStringLiteral("ADMIN😀"), k), DigestPassword(QStringLiteral("ADMIN?"), k));
}

// The inner block ends the writing QSettings, which flushes the file before the second QSettings
// reads it back.
TEST(DigestPassword, ConstantsComeFromTheSettings) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    {
        QSettings s(file, QSettings::IniFormat);
        s.setValue(QStringLiteral("Digest/C1"), QStringLiteral("7.25"));
        s.setValue(QStringLiteral("Digest/C2"), QStringLiteral("0.5"));
    }
    const QSettings s(file, QSettings::IniFormat);
    const DigestConstants k = DigestConstants::fromSettings(s);
    EXPECT_EQ(k.c1, 7.25L);
    EXPECT_EQ(k.c2, 0.5L);
    // 'A' = 65: 65 * 7.25 * 0.5 = 235.625.
    EXPECT_EQ(DigestPassword(QStringLiteral("A"), k), QStringLiteral("625"));
    EXPECT_NE(DigestPassword(QStringLiteral("ADMIN"), k),
              DigestPassword(QStringLiteral("ADMIN"), DigestConstants::builtIn()));
}

// "3,5" uses a decimal comma that fromSettings does not parse, and C2 is absent; both end up at
// the built-in values.
TEST(DigestPassword, MissingOrMalformedSettingsKeepTheBuiltInValues) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    {
        QSettings s(file, QSettings::IniFormat);
        s.setValue(QStringLiteral("Digest/C1"), QStringLiteral("3,5"));
    }
    const QSettings s(file, QSettings::IniFormat);
    const DigestConstants k = DigestConstants::fromSettings(s);
    EXPECT_EQ(k.c1, DigestConstants::builtIn().c1);
    EXPECT_EQ(k.c2, DigestConstants::builtIn().c2);
}

// The one-argument DigestPassword reads the program-wide constants; the saved values are put back,
// and the last check proves the restore took effect.
TEST(DigestPassword, TheProgramWideConstantsAreUsedByDefault) {
    const DigestConstants before = digestConstants();
    setDigestConstants({7.25L, 0.5L});
    EXPECT_EQ(DigestPassword(QStringLiteral("A")), QStringLiteral("625"));
    setDigestConstants(before);
    EXPECT_EQ(DigestPassword(QStringLiteral("A")), QStringLiteral("3936954901"));
}

// Switches LC_NUMERIC to a locale with a decimal comma and expects the built-in digest of ADMIN
// unchanged; the old locale name is copied into a std::string because the next setlocale call may
// overwrite the returned text.
TEST(DigestPassword, TheDecimalSeparatorOfTheLocaleDoesNotMatter) {
    const char* const previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    const QString digest = DigestPassword(QStringLiteral("ADMIN"), DigestConstants::builtIn());
    // Restored before the expectation, so a failure does not leave the comma locale in place for
    // other tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(digest, QStringLiteral("9715619873"));
}

} // namespace
