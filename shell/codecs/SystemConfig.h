#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// system.config beside the program: Name=Value lines encrypted with single DES in ECB mode. The key
// is folded from the key material of the settings file; the installation tool that writes the
// file uses the same key and padding.
class SystemConfig {
public:
    // The 8-byte key: the first key text XOR the second, character by character (the first text's
    // length governs), each result XORed into the constant at position i mod 8.
    static QByteArray BuildKey(const QByteArray& text1, const QByteArray& text2, const QByteArray& constant);
    // The key from the installed settings.
    static QByteArray Key();

    // Transforms the bytes in place, block by block. A tail shorter than a block is padded with
    // spaces before the transformation and the padding is dropped afterwards, so the result is as
    // long as the input.
    static void DESCryptECB(QByteArray& data, const QByteArray& key, bool encrypt);

    // The decrypted text of the file: its bytes up to the first zero byte. Empty when the file
    // cannot be read.
    static QByteArray DecryptConfigFile(const QString& fileName, const QByteArray& key = Key());
    // The value of a Name=Value line (name compared without regard to case); empty when absent.
    static QString Value(const QByteArray& plainText, const QString& name);

    // What the installation tool writes: the lines, each ended by CR LF, space-padded to whole
    // blocks so that every byte survives decryption, then encrypted.
    static QByteArray Encode(const QStringList& lines, const QByteArray& key = Key());

    // The login-server address: the ServerAddress of the file when it exists, else the default.
    static QString ServerAddress(const QString& fileName, const QString& defaultServer);
};
