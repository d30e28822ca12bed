/*
 * Keeps the digest constants as process-wide state behind a mutex and folds a text's bytes into a
 * long double under them to make the short password digest. fromSettings reads each constant with
 * the built-in value as fallback, and setDigestConstants installs a set. The one-argument
 * DigestPassword works on a copy taken under the lock, so the fold itself runs unlocked.
 */
#include "DigestPassword.h"

#include "Gbk.h"

#include <QSettings>
#include <charconv>
#include <mutex>

namespace {

std::mutex g_mutex;
DigestConstants g_constants = DigestConstants::builtIn();

// The whole trimmed text must parse as a number: an empty key, text such as "0.5x" or an
// out-of-range value all return fallback.
long double readConstant(const QSettings& settings, const QString& key, long double fallback) {
    const QByteArray text = settings.value(key).toString().trimmed().toLatin1();
    if (text.isEmpty())
        return fallback;
    long double value = 0;
    const auto [end, ec] = std::from_chars(text.constData(), text.constData() + text.size(), value);
    if (ec != std::errc() || end != text.constData() + text.size())
        return fallback;
    return value;
}

} // namespace

DigestConstants DigestConstants::builtIn() {
    // C2 below 1 keeps the accumulator bounded for texts of any length.
    return {3.14159265358979323846L, 0.70710678118654752440L};
}

DigestConstants DigestConstants::fromSettings(const QSettings& settings) {
    const DigestConstants d = builtIn();
    return {readConstant(settings, QStringLiteral("Digest/C1"), d.c1),
            readConstant(settings, QStringLiteral("Digest/C2"), d.c2)};
}

void setDigestConstants(const DigestConstants& constants) {
    std::lock_guard lock(g_mutex);
    g_constants = constants;
}

DigestConstants digestConstants() {
    std::lock_guard lock(g_mutex);
    return g_constants;
}

QString DigestPassword(const QString& text) {
    return DigestPassword(text, digestConstants());
}

QString DigestPassword(const QString& text, const DigestConstants& constants) {
    bool exact = false;
    QByteArray bytes = toGbk(text, &exact);
    if (!exact)
        bytes = text.toUtf8();
    // Starting at 0 means an empty text formats as "0", which has no '.', so the text is returned
    // as it is.
    long double x = 0;
    for (const char ch : bytes)
        x = (static_cast<unsigned char>(ch) * constants.c1 + x) * constants.c2;
    // General format with 18 significant digits and '.' whatever the locale.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 18);
    const QString formatted = QString::fromLatin1(buffer, result.ptr - buffer);
    const qsizetype dot = formatted.indexOf(QLatin1Char('.'));
    return dot < 0 ? formatted.left(10) : formatted.mid(dot + 1, 10);
}
