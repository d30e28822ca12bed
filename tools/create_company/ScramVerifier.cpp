/*
 * Builds the verifier string PostgreSQL stores for a SCRAM-SHA-256 password, using nettle. The
 * UTF-8 password is stretched with PBKDF2-HMAC-SHA-256 over the salt. StoredKey is the SHA-256 of
 * HMAC(salted, "Client Key"), ServerKey is HMAC(salted, "Server Key"), and both are
 * base64-encoded. IsRolePasswordAcceptable holds the password rule; ScramVerifier does not check
 * it itself.
 */
#include "ScramVerifier.h"

#include <QRandomGenerator>
#include <nettle/hmac.h>
#include <nettle/pbkdf2.h>
#include <nettle/sha2.h>

namespace {

// Raw 32-byte HMAC-SHA-256 of text under key.
QByteArray hmac(const QByteArray& key, const QByteArray& text) {
    hmac_sha256_ctx ctx;
    hmac_sha256_set_key(&ctx, size_t(key.size()), reinterpret_cast<const uint8_t*>(key.constData()));
    hmac_sha256_update(&ctx, size_t(text.size()), reinterpret_cast<const uint8_t*>(text.constData()));
    QByteArray out(SHA256_DIGEST_SIZE, '\0');
    hmac_sha256_digest(&ctx, SHA256_DIGEST_SIZE, reinterpret_cast<uint8_t*>(out.data()));
    return out;
}

QByteArray sha256(const QByteArray& text) {
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, size_t(text.size()), reinterpret_cast<const uint8_t*>(text.constData()));
    QByteArray out(SHA256_DIGEST_SIZE, '\0');
    sha256_digest(&ctx, SHA256_DIGEST_SIZE, reinterpret_cast<uint8_t*>(out.data()));
    return out;
}

} // namespace

// Sizes count UTF-16 units; the accepted range 0x21 to 0x7e leaves out space and control
// characters. "abc def12" is refused because of its space.
bool IsRolePasswordAcceptable(const QString& password) {
    if (password.size() < 8 || password.size() > 100)
        return false;
    for (const QChar c : password)
        if (c.unicode() < 0x21 || c.unicode() > 0x7e)
            return false;
    return true;
}

QString ScramVerifier(const QString& password, QByteArray salt, int iterations) {
    // An empty salt becomes 16 random bytes from the system generator.
    if (salt.isEmpty()) {
        salt.resize(16);
        for (char& b : salt)
            b = char(QRandomGenerator::system()->bounded(256));
    }
    const QByteArray secret = password.toUtf8();
    QByteArray salted(SHA256_DIGEST_SIZE, '\0');
    // The 32-byte PBKDF2 key from which both stored keys derive.
    pbkdf2_hmac_sha256(size_t(secret.size()), reinterpret_cast<const uint8_t*>(secret.constData()),
                       unsigned(iterations), size_t(salt.size()),
                       reinterpret_cast<const uint8_t*>(salt.constData()), SHA256_DIGEST_SIZE,
                       reinterpret_cast<uint8_t*>(salted.data()));
    const QByteArray storedKey = sha256(hmac(salted, QByteArrayLiteral("Client Key")));
    const QByteArray serverKey = hmac(salted, QByteArrayLiteral("Server Key"));
    // With the default 4096 iterations this gives "SCRAM-SHA-256$4096:" followed by the salt, then
    // "$StoredKey:ServerKey".
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
             QString::fromLatin1(serverKey.toBase64()));
}
