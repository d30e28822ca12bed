/*
 * Helpers that append integers, doubles, record headers and BIFF8 strings to a QByteArray with the
 * low byte first, plus the record type numbers. Every put function appends to the end of the
 * buffer. setU16 and setU32 overwrite bytes already written, so a caller can reserve a field and
 * fill it once its value is known.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <cstring>

// Little-endian building blocks of BIFF8 records.
namespace xls::biff {

// The record types that the writer and the reader use.
enum Record : quint16 {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kFont = 0x0031,
    kContinue = 0x003C,
    kWindow1 = 0x003D,
    kCodePage = 0x0042,
    kDefColWidth = 0x0055,
    kColInfo = 0x007D,
    kBoundSheet = 0x0085,
    kPalette = 0x0092,
    kMulRk = 0x00BD,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kMergedCells = 0x00E5,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kExtSst = 0x00FF,
    kDimensions = 0x0200,
    kBlank = 0x0201,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRow = 0x0208,
    kDefaultRowHeight = 0x0225,
    kWindow2 = 0x023E,
    kRk = 0x027E,
    kStyle = 0x0293,
    kFormat = 0x041E,
    kBof = 0x0809,
};

// Longest record body; longer data goes on in CONTINUE records.
inline constexpr int kMaxRecordData = 8224;

inline void putU8(QByteArray& out, quint8 v) {
    out.append(char(v));
}

inline void putU16(QByteArray& out, quint16 v) {
    // Low byte first: 0x1234 becomes the bytes 34 12.
    const char b[2] = {char(v & 0xFF), char(v >> 8)};
    out.append(b, 2);
}

inline void putU32(QByteArray& out, quint32 v) {
    const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    out.append(b, 4);
}

inline void putF64(QByteArray& out, double v) {
    quint64 bits;
    // memcpy takes the double's bit pattern as it is; the low 32 bits are written before the high
    // ones, giving the full 8-byte little-endian value.
    std::memcpy(&bits, &v, sizeof bits);
    putU32(out, quint32(bits & 0xFFFFFFFFu));
    putU32(out, quint32(bits >> 32));
}

// Overwrites bytes at an existing position without appending, so at + 1 must already lie inside
// the buffer.
inline void setU16(QByteArray& out, qsizetype at, quint16 v) {
    out[at] = char(v & 0xFF);
    out[at + 1] = char(v >> 8);
}

inline void setU32(QByteArray& out, qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = char((v >> (8 * i)) & 0xFF);
}

inline void putHeader(QByteArray& out, quint16 type, quint16 length) {
    putU16(out, type);
    putU16(out, length);
}

inline void putRecord(QByteArray& out, quint16 type, const QByteArray& body) {
    putHeader(out, type, quint16(body.size()));
    out.append(body);
}

// Whether every character fits in one byte (the "compressed" form of BIFF8 strings).
inline bool isCompressible(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

// The compressed form writes only the low byte of each character and the other form two bytes
// each, so compressed must only be passed when isCompressible holds, or the high bytes are lost.
inline void putCharacters(QByteArray& out, const QChar* chars, qsizetype count, bool compressed) {
    if (compressed) {
        for (qsizetype i = 0; i < count; ++i)
            putU8(out, quint8(chars[i].unicode()));
    } else {
        for (qsizetype i = 0; i < count; ++i)
            putU16(out, chars[i].unicode());
    }
}

// A string with a one-byte (short) or two-byte length, an option byte and its characters.
inline void putString(QByteArray& out, const QString& s, bool shortLength) {
    // Example: "abc" with a short length is written as 03 00 61 62 63; a string with any character
    // above 0xFF takes option byte 01 and two bytes per character.
    const bool compressed = isCompressible(s);
    if (shortLength)
        putU8(out, quint8(s.size()));
    else
        putU16(out, quint16(s.size()));
    putU8(out, compressed ? 0x00 : 0x01);
    putCharacters(out, s.constData(), s.size(), compressed);
}

} // namespace xls::biff
