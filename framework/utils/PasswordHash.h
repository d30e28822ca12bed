#pragma once

#include <QString>

// The stored form of a user's password in PERSON.PERSON_PASSWORD: PBKDF2-HMAC-SHA256 over the
// password with a random salt per stored value, written as
//   "pbkdf2-sha256$<iterations>$<salt, base64>$<derived key, base64>".
// The iteration count travels with the value, so raising it later keeps older values valid.
// The older digest form (DigestPassword of the upper-cased user ID followed by the password) is
// still accepted by Verify and reported as needing an upgrade. An empty password is never stored
// and never matches.
namespace PasswordHash {

inline constexpr char kPrefix[] = "pbkdf2-sha256$";
inline constexpr int kDefaultIterations = 120000;

// The iteration count of new values (tests lower it to stay quick); at least 1000.
void SetIterations(int iterations);
int Iterations();

// A new stored value for the password; an empty password gives an empty text (no usable
// password).
QString Make(const QString& password);

// Whether the stored value holds the password of the user. userId is the ID as PERSON keeps it
// (upper case); the older digest form is made of it. *needsUpgrade (when given) is set when the
// value matched in a form other than the current one with the current iteration count.
bool Verify(const QString& stored, const QString& userId, const QString& password,
            bool* needsUpgrade = nullptr);

// True for a value of the current form.
bool IsCurrentForm(const QString& stored);

// Byte-wise comparison whose time does not depend on where the texts differ.
bool ConstantTimeEquals(const QByteArray& a, const QByteArray& b);

} // namespace PasswordHash
