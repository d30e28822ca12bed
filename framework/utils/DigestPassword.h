#pragma once

#include <QString>

class QSettings;

// The mixing constants of the password digest. They are settings: the program reads them once at
// start-up from its settings file (group "Digest", keys "C1" and "C2") and hands them to
// setDigestConstants; without settings the built-in values hold. Digests stored in PERSON are only
// valid under the constants they were made with.
struct DigestConstants {
    long double c1;
    long double c2;

    static DigestConstants builtIn();
    // The constants of a settings file; a missing or malformed key keeps its built-in value.
    static DigestConstants fromSettings(const QSettings& settings);
};

void setDigestConstants(const DigestConstants& constants);
DigestConstants digestConstants();

// The 10-character digest stored in PERSON.PERSON_PASSWORD: the text (user ID followed by the
// password) is folded byte by byte into an extended-precision accumulator, x := (b * C1 + x) * C2,
// whose 18-digit general format gives the characters after its first '.'. The bytes are the
// text's GBK bytes, or its UTF-8 bytes when GBK cannot hold it (so distinct passwords never
// collapse into '?'). An empty text gives "0".
QString DigestPassword(const QString& text);
QString DigestPassword(const QString& text, const DigestConstants& constants);
