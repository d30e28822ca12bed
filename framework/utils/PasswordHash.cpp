/*
 * Makes and checks stored password values. Make draws a random salt, derives a 32-byte
 * PBKDF2-HMAC-SHA256 key from the UTF-8 password and writes the prefix, iteration count, salt and
 * key separated by '$'. Verify parses that form back, derives again with the stored salt and count
 * and compares in constant time. It falls back to the older DigestPassword form for any value
 * without the prefix. The iteration count for new values is shared atomic state set by
 * SetIterations.
 */
#include "PasswordHash.h"

#include "DigestPassword.h"

#include <QRandomGenerator>
#include <QStringList>
#include <atomic>
#include <nettle/memops.h>
#include <nettle/pbkdf2.h>

namespace {

constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
constexpr int kMinIterations = 1000;
// Values claiming more work than this are refused rather than computed (a damaged row must not
// hang the login).
constexpr int kMaxIterations = 10000000;

std::atomic<int> g_iterations{PasswordHash::kDefaultIterations};

QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
    const QByteArray secret = password.toUtf8();
    QByteArray key(kKeyBytes, '\0');
    pbkdf2_hmac_sha256(size_t(secret.size()), reinterpret_cast<const uint8_t*>(secret.constData()),
                       unsigned(iterations), size_t(salt.size()),
                       reinterpret_cast<const uint8_t*>(salt.constData()), size_t(key.size()),
                       reinterpret_cast<uint8_t*>(key.data()));
    return key;
}

} // namespace

namespace PasswordHash {

void SetIterations(int iterations) {
    // Values below kMinIterations are raised to it, so 500 becomes 1000.
    g_iterations = qMax(iterations, kMinIterations);
}

int Iterations() {
    return g_iterations;
}

bool ConstantTimeEquals(const QByteArray& a, const QByteArray& b) {
    // The length is not secret (both sides have a fixed length per form).
    if (a.size() != b.size())
        return false;
    // memeql_sec gives nonzero for equal buffers; two empty arrays count as equal without calling
    // it.
    return a.isEmpty() || memeql_sec(a.constData(), b.constData(), size_t(a.size())) != 0;
}

QString Make(const QString& password) {
    if (password.isEmpty())
        return {};
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    // Read once, so the count written into the value is the one used for the derivation even if
    // SetIterations runs meanwhile.
    const int iterations = Iterations();
    return QLatin1String(kPrefix) + QString::number(iterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') +
           QString::fromLatin1(derive(password, salt, iterations).toBase64());
}

bool IsCurrentForm(const QString& stored) {
    return stored.startsWith(QLatin1String(kPrefix));
}

bool Verify(const QString& stored, const QString& userId, const QString& password, bool* needsUpgrade) {
    if (needsUpgrade)
        *needsUpgrade = false;
    if (password.isEmpty() || stored.trimmed().isEmpty())
        return false;
    if (IsCurrentForm(stored)) {
        // sizeof kPrefix counts the terminating NUL, so minus one skips exactly the prefix;
        // "120000$<salt>$<key>" then splits into the three parts.
        const QStringList parts = stored.mid(qsizetype(sizeof kPrefix) - 1).split(QLatin1Char('$'));
        if (parts.size() != 3)
            return false;
        bool ok = false;
        const int iterations = parts[0].toInt(&ok);
        if (!ok || iterations < kMinIterations || iterations > kMaxIterations)
            return false;
        const QByteArray salt = QByteArray::fromBase64(parts[1].toLatin1());
        const QByteArray key = QByteArray::fromBase64(parts[2].toLatin1());
        if (salt.isEmpty() || key.size() != kKeyBytes)
            return false;
        const bool match = ConstantTimeEquals(derive(password, salt, iterations), key);
        if (match && needsUpgrade)
            *needsUpgrade = iterations != Iterations();
        return match;
    }
    // The older digest of the ID followed by the password.
    const bool match =
        ConstantTimeEquals(DigestPassword(userId + password).toUtf8(), stored.trimmed().toUtf8());
    if (match && needsUpgrade)
        *needsUpgrade = true;
    return match;
}

} // namespace PasswordHash
