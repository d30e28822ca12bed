#pragma once

#include <QByteArray>
#include <QString>

// The one way into and out of GBK (code page 936) in this code base. Texts are Unicode everywhere
// else; GBK bytes are used only where bytes are counted (spell codes, padded widths) or a peer
// speaks GBK (the login line protocol).

// Converts a text to GBK. A character that GBK cannot hold becomes one '?', as the Windows
// conversion does; when ok is given it is set to false in that case and to true otherwise.
QByteArray toGbk(const QString& text, bool* ok = nullptr);

// Converts GBK bytes to a text. A byte that starts no valid sequence, or an incomplete sequence
// at the end, becomes U+FFFD.
QString fromGbk(const QByteArray& bytes);

// Whether a GBK byte opens a two-byte character (0x81-0xFE; 0x80 is the one-byte euro sign).
inline bool isGbkLeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

// Number of QChars of the character at index (2 for a surrogate pair, else 1).
inline qsizetype charSizeAt(const QString& text, qsizetype index) {
    return index + 1 < text.size() && text[index].isHighSurrogate() && text[index + 1].isLowSurrogate() ? 2
                                                                                                        : 1;
}

// Length of a text in GBK bytes (a character GBK cannot hold counts as its one '?').
qsizetype gbkLength(const QString& text);

// The longest head of whole characters of a text that takes at most maxBytes GBK bytes; a
// double-byte character is never split. byteCount (when given) receives its length in bytes.
QString gbkLeft(const QString& text, qsizetype maxBytes, qsizetype* byteCount = nullptr);
