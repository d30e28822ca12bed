// The stored password form: salted PBKDF2 values, the older digest accepted once, empty passwords
// never matching.
#include "PasswordHash.h"

#include "DigestPassword.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Lowers the PBKDF2 iteration count to 1000 to keep each test fast, and restores
// kDefaultIterations afterwards because the count is program-wide.
class PasswordHashTest : public ::testing::Test {
protected:
    void SetUp() override { PasswordHash::SetIterations(1000); }
    void TearDown() override { PasswordHash::SetIterations(PasswordHash::kDefaultIterations); }
};

TEST_F(PasswordHashTest, NewValuesAreSaltedAndVerify) {
    const QString a = PasswordHash::Make(QStringLiteral("秘密pw1"));
    const QString b = PasswordHash::Make(QStringLiteral("秘密pw1"));
    // The stored value has four '$'-separated fields: scheme, iteration count, salt and derived
    // value; the count here is the one set in SetUp.
    EXPECT_TRUE(a.startsWith(QLatin1String("pbkdf2-sha256$1000$"))) << a.toStdString();
    EXPECT_NE(a, b); // a salt of its own per value
    EXPECT_LE(a.size(), 128);
    // Starts true, so the check shows Verify clears the flag for a value already in the current
    // form and count.
    bool upgrade = true;
    EXPECT_TRUE(PasswordHash::Verify(a, QStringLiteral("W7"), QStringLiteral("秘密pw1"), &upgrade));
    EXPECT_FALSE(upgrade);
    // The user ID plays no part in the new form: only the password counts.
    EXPECT_TRUE(PasswordHash::Verify(a, QStringLiteral("OTHER"), QStringLiteral("秘密pw1")));
    // Upper case, a shorter text, a trailing blank and the empty text must all fail: the password
    // is neither trimmed nor case-folded before comparison.
    for (const char* wrong : {"秘密PW1", "秘密pw", "秘密pw1 ", ""})
        EXPECT_FALSE(PasswordHash::Verify(a, QStringLiteral("W7"), QString::fromUtf8(wrong))) << wrong;
}

TEST_F(PasswordHashTest, EmptyPasswordIsNeverStoredNorMatched) {
    EXPECT_TRUE(PasswordHash::Make(QString()).isEmpty());
    // The older form of a new user: the digest of the ID alone.
    EXPECT_FALSE(PasswordHash::Verify(DigestPassword(QStringLiteral("W7")), QStringLiteral("W7"), QString()));
    // An empty stored value never matches, whether the offered password is empty or not.
    EXPECT_FALSE(PasswordHash::Verify(QString(), QStringLiteral("W7"), QString()));
    EXPECT_FALSE(PasswordHash::Verify(QString(), QStringLiteral("W7"), QStringLiteral("x")));
}

// The older form is DigestPassword of the user ID followed by the password; Verify accepts it and
// sets upgrade so the caller can store a new value, and IsCurrentForm rejects it.
TEST_F(PasswordHashTest, OlderDigestMatchesAndAsksForUpgrade) {
    const QString old = DigestPassword(QStringLiteral("W7") + QStringLiteral("abc"));
    bool upgrade = false;
    EXPECT_TRUE(PasswordHash::Verify(old, QStringLiteral("W7"), QStringLiteral("abc"), &upgrade));
    EXPECT_TRUE(upgrade);
    EXPECT_FALSE(PasswordHash::Verify(old, QStringLiteral("W7"), QStringLiteral("abd")));
    EXPECT_FALSE(PasswordHash::IsCurrentForm(old));
}

// A value made with 1000 rounds still verifies after the count becomes 2000, so Verify must take
// the count from the value; upgrade is set because that count differs from the current one.
TEST_F(PasswordHashTest, ValuesOfAnotherIterationCountStillVerifyAndAskForUpgrade) {
    const QString value = PasswordHash::Make(QStringLiteral("pw"));
    PasswordHash::SetIterations(2000);
    bool upgrade = false;
    EXPECT_TRUE(PasswordHash::Verify(value, QStringLiteral("U"), QStringLiteral("pw"), &upgrade));
    EXPECT_TRUE(upgrade);
}

// Each variant reuses the good salt and hash, so only one field is wrong: no fields, a non-numeric
// count, a count too large to compute, a missing hash, an empty salt and a truncated hash. Every
// one must simply return false.
TEST_F(PasswordHashTest, DamagedValuesNeverMatch) {
    const QString good = PasswordHash::Make(QStringLiteral("pw"));
    const QStringList parts = good.split(QLatin1Char('$'));
    ASSERT_EQ(parts.size(), 4);
    const QStringList damaged = {
        QStringLiteral("pbkdf2-sha256$"),
        QStringLiteral("pbkdf2-sha256$abc$%1$%2").arg(parts[2], parts[3]),
        QStringLiteral("pbkdf2-sha256$999999999$%1$%2").arg(parts[2], parts[3]), // too much work
        QStringLiteral("pbkdf2-sha256$1000$%1").arg(parts[2]),
        QStringLiteral("pbkdf2-sha256$1000$$%1").arg(parts[3]),
        QStringLiteral("pbkdf2-sha256$1000$%1$%2").arg(parts[2], parts[3].left(10)),
    };
    for (const QString& value : damaged)
        EXPECT_FALSE(PasswordHash::Verify(value, QStringLiteral("U"), QStringLiteral("pw")))
            << value.toStdString();
}

TEST_F(PasswordHashTest, KnownValueOfTheDerivation) {
    // PBKDF2-HMAC-SHA256 of "password" with salt "salt" and 4096 rounds (the published test value).
    const QString stored =
        QStringLiteral("pbkdf2-sha256$4096$%1$%2")
            .arg(QString::fromLatin1(QByteArray("salt").toBase64()),
                 QString::fromLatin1(
                     QByteArray::fromHex("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a")
                         .toBase64()));
    EXPECT_TRUE(PasswordHash::Verify(stored, QStringLiteral("U"), QStringLiteral("password")));
    EXPECT_FALSE(PasswordHash::Verify(stored, QStringLiteral("U"), QStringLiteral("passwore")));
}

// Texts of different lengths compare unequal, and two empty arrays compare equal.
TEST(PasswordHashCompare, ConstantTimeEqualsComparesWholeTexts) {
    EXPECT_TRUE(PasswordHash::ConstantTimeEquals("abc", "abc"));
    EXPECT_FALSE(PasswordHash::ConstantTimeEquals("abc", "abd"));
    EXPECT_FALSE(PasswordHash::ConstantTimeEquals("abc", "ab"));
    EXPECT_TRUE(PasswordHash::ConstantTimeEquals(QByteArray(), QByteArray()));
}

} // namespace
