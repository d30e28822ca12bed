/*
 * Reads cell values from the workbook stream of a compound file, in the BIFF8 or BIFF5 layout. The
 * constructor loads the whole stream and runs readGlobals, which collects the code page, the date
 * mode, the date-or-time kind of each XF and the shared strings, and records where each
 * worksheet's substream starts. readRows later walks one substream from that position and passes
 * each cell value to place(). The bounded helpers throw Malformed, which the constructor and
 * readRows turn into a Damaged XlsError.
 */
#include "XlsReader.h"

#include "BiffRecord.h"
#include "CompoundFile.h"
#include "XlsError.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <iconv.h>
#include <map>

namespace xls {

using namespace biff;

namespace {

// A length or position that points outside its record or stream.
struct Malformed {};

// Values checked in the BOF record: the BIFF version and the substream kind.
constexpr quint16 kBiff8 = 0x0600;
constexpr quint16 kBiff5 = 0x0500;
constexpr quint16 kGlobals = 0x0005;
constexpr quint16 kWorksheet = 0x0010;
constexpr int kXlsReaderMaxColumns = 256;

// Written as size - at < n so that a large n cannot overflow at + n; a negative position or count
// fails as well.
void need(QByteArrayView data, qsizetype at, qsizetype n) {
    if (at < 0 || n < 0 || data.size() - at < n)
        throw Malformed{};
}

quint8 u8(QByteArrayView data, qsizetype& at) {
    need(data, at, 1);
    return quint8(data[at++]);
}

quint16 u16(QByteArrayView data, qsizetype& at) {
    need(data, at, 2);
    const quint16 v = quint16(quint8(data[at]) | quint8(data[at + 1]) << 8);
    at += 2;
    return v;
}

quint32 u32(QByteArrayView data, qsizetype& at) {
    const quint32 low = u16(data, at);
    return low | quint32(u16(data, at)) << 16;
}

// The 8 bytes are little-endian: byte 7 is shifted in first and ends as the top byte, and memcpy
// moves the bits into the double unconverted.
double f64(QByteArrayView data, qsizetype& at) {
    need(data, at, 8);
    quint64 bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | quint8(data[at + i]);
    at += 8;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// With bit 1 set, the upper 30 bits are a signed integer; otherwise they are the top of a double
// whose low 34 bits are zero. Bit 0 divides by 100, so rk 0x0E gives 3 and 0x0F gives 0.03.
double rkValue(quint32 rk) {
    double v;
    if (rk & 0x02) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 0x01) ? v / 100 : v;
}

// Two bytes per character, low byte first, when highByte is set, otherwise one Latin-1 byte each;
// an odd last byte is dropped.
QString characters(QByteArrayView bytes, bool highByte) {
    if (!highByte)
        return QString::fromLatin1(bytes);
    QString s(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        s[i] = QChar(char16_t(quint8(bytes[2 * i]) | quint8(bytes[2 * i + 1]) << 8));
    return s;
}

struct RecordHeader {
    quint16 type;
    QByteArrayView body;
};

// The record at position at of the stream; at moves past it.
RecordHeader nextRecord(QByteArrayView stream, qsizetype& at) {
    const quint16 type = u16(stream, at);
    const quint16 length = u16(stream, at);
    // The whole body must lie inside the stream, so the returned view never reaches past it.
    need(stream, at, length);
    const QByteArrayView body = stream.sliced(at, length);
    at += length;
    return {type, body};
}

// Codes not listed give "#ERROR!" instead of failing.
QString errorText(quint8 code) {
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    case 0x2A:
        return QStringLiteral("#N/A");
    default:
        return QStringLiteral("#ERROR!");
    }
}

// An empty text becomes an invalid QVariant, so place() drops it like an empty cell.
QVariant textValue(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

} // namespace

namespace {

// Tries the workbook stream names first; only NotAWorkbook leads on, and every other XlsError
// passes through unchanged.
QByteArray workbookStream(const QString& path) {
    try {
        return CompoundFile::readStream(path, {QStringLiteral("Workbook"), QStringLiteral("Book")});
    } catch (const XlsError& e) {
        if (e.kind() != XlsErrorKind::NotAWorkbook)
            throw;
    }
    // A workbook saved with a password by Excel 2007 and later is a compound file too.
    try {
        // Its content is not used: the presence of this stream alone makes the file Protected, and
        // without it the file is not a workbook.
        CompoundFile::readStream(path, {QStringLiteral("EncryptedPackage")});
    } catch (const XlsError&) {
        throw XlsError::notAWorkbook(path);
    }
    throw XlsError(XlsErrorKind::Protected,
                   QStringLiteral("【%1】受密码保护，无法读取。").arg(QFileInfo(path).fileName()));
}

} // namespace

XlsReader::XlsReader(const QString& path, Limits limits)
    : WorkbookReader(path, std::move(limits)), m_path(path), m_stream(workbookStream(path)) {
    // Failures of workbookStream arise in the initializer list as XlsErrors already; only
    // Malformed from the globals needs turning into Damaged.
    try {
        readGlobals();
    } catch (const Malformed&) {
        throw XlsError::damaged(path);
    }
}

// A few code page numbers map to named iconv encodings; any other n is asked for as "CP" followed
// by n, so 1252 gives "CP1252".
QString XlsReader::decode(QByteArrayView bytes) const {
    QByteArray name;
    switch (m_codePage) {
    case 367:
        name = "ASCII";
        break;
    case 1200:
        name = "UTF-16LE";
        break;
    case 10000:
    case 0x8000:
        name = "MACINTOSH";
        break;
    case 0x8001:
        name = "CP1252";
        break;
    case 1361:
        name = "JOHAB";
        break;
    default:
        name = "CP" + QByteArray::number(m_codePage);
        break;
    }
    iconv_t cd = iconv_open("UTF-8", name.constData());
    // A code page iconv does not know, or bytes it cannot convert, fall back to Latin-1 of the
    // whole text.
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes);
    QByteArray in(bytes.data(), bytes.size());
    // One iconv call gets four output bytes per input byte plus 4; the unused tail is cut off
    // afterwards.
    QByteArray out(bytes.size() * 4 + 4, Qt::Uninitialized);
    char* inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == size_t(-1))
        return QString::fromLatin1(bytes);
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

// The count takes lengthBytes bytes, 1 or 2, and the text follows it; at ends just after the
// characters.
QString XlsReader::text(QByteArrayView data, qsizetype& at, int lengthBytes) const {
    const int count = lengthBytes == 1 ? u8(data, at) : u16(data, at);
    if (!m_biff8) {
        // BIFF5 texts are count bytes in the workbook's code page, cut to what the record holds.
        const qsizetype n = std::min<qsizetype>(count, data.size() - at);
        const QString s = decode(data.sliced(at, n));
        at += n;
        return s;
    }
    // The counts of formatting runs and phonetic bytes are read only to step past them; the data
    // they count lies after the characters and is not read here.
    const quint8 flags = u8(data, at);
    if (flags & 0x08)
        u16(data, at); // formatting runs, after the characters
    if (flags & 0x04)
        u32(data, at); // phonetic data, after the runs
    const bool highByte = flags & 0x01;
    // A text cut short by its record keeps what the record holds.
    const qsizetype n = std::min<qsizetype>(count, (data.size() - at) / (highByte ? 2 : 1));
    const QString s = characters(data.sliced(at, n * (highByte ? 2 : 1)), highByte);
    at += n * (highByte ? 2 : 1);
    return s;
}

// Walks the globals substream from its BOF up to its EOF or the end of the stream, and needs the
// first record to be a BOF for BIFF8 or BIFF5 globals.
void XlsReader::readGlobals() {
    const QByteArrayView stream(m_stream);
    qsizetype at = 0;
    const RecordHeader bof = nextRecord(stream, at);
    qsizetype b = 0;
    // BOF types of older formats get their own message, which asks for the file to be saved as an
    // Excel 97-2003 workbook.
    if (bof.type == 0x0009 || bof.type == 0x0209 || bof.type == 0x0409)
        throw XlsError(
            XlsErrorKind::NotAWorkbook,
            QStringLiteral("【%1】是Excel 4.0或更早的格式，请用Excel另存为Excel 97-2003工作簿后再导入。")
                .arg(QFileInfo(m_path).fileName()));
    if (bof.type != kBof)
        throw XlsError::damaged(m_path);
    const quint16 version = u16(bof.body, b);
    const quint16 kind = u16(bof.body, b);
    // BIFF5 switches text reading to the code-page layout; any version besides the two is damage.
    if (version == kBiff5)
        m_biff8 = false;
    else if (version != kBiff8)
        throw XlsError::damaged(m_path);
    if (kind != kGlobals)
        throw XlsError::damaged(m_path);

    std::map<int, QString> formats;
    std::vector<int> xfFormats;
    while (at < stream.size()) {
        const RecordHeader r = nextRecord(stream, at);
        qsizetype p = 0;
        if (r.type == kEof)
            break;
        switch (r.type) {
        // A FILEPASS record marks an encrypted workbook, refused as Protected.
        case kFilePass:
            throw XlsError(XlsErrorKind::Protected,
                           QStringLiteral("【%1】受密码保护，无法读取。").arg(QFileInfo(m_path).fileName()));
        case kCodePage:
            m_codePage = u16(r.body, p);
            break;
        case kDateMode:
            m_date1904 = u16(r.body, p) == 1;
            break;
        // Maps a format id to its text; a later FORMAT with the same id replaces the earlier one.
        case kFormat: {
            const int id = u16(r.body, p);
            formats[id] = text(r.body, p, m_biff8 ? 2 : 1);
            break;
        }
        case kXf:
            // The format id sits at offset 2 of an XF; XFs are kept in record order, so the n-th
            // XF record is XF index n.
            p = 2;
            xfFormats.push_back(u16(r.body, p));
            break;
        case kBoundSheet: {
            // The position counts from the start of the workbook stream, and readRows starts
            // reading there.
            const quint32 position = u32(r.body, p);
            u8(r.body, p); // visibility: hidden sheets are read too
            const quint8 type = u8(r.body, p);
            const QString name = text(r.body, p, 1);
            // Only type 0 entries are listed, which keeps m_sheetNames and m_sheetPositions in
            // step, index by index.
            if (type == 0) {
                m_sheetNames.append(name);
                m_sheetPositions.push_back(position);
            }
            break;
        }
        case kSst: {
            // The SST and the CONTINUE records straight after it form one table; they are found by
            // peeking, and at then moves past them so the loop does not meet them again.
            std::vector<QByteArrayView> segments{r.body};
            qsizetype next = at;
            while (next < stream.size()) {
                qsizetype peek = next;
                const RecordHeader c = nextRecord(stream, peek);
                if (c.type != kContinue)
                    break;
                segments.push_back(c.body);
                next = peek;
            }
            at = next;
            readSharedStrings(segments);
            break;
        }
        default:
            break;
        }
    }
    // Resolved after the loop so that each XF finds its FORMAT whatever the order of the two kinds
    // of record; ids without a FORMAT use the built-in kinds.
    for (int id : xfFormats) {
        const auto custom = formats.find(id);
        m_xfKinds.push_back(custom != formats.end() ? ExcelDate::formatKind(custom->second)
                                                    : ExcelDate::builtInFormatKind(id));
    }
    // A workbook without a single type 0 sheet is refused.
    if (m_sheetNames.isEmpty())
        throw XlsError(
            XlsErrorKind::Damaged,
            QStringLiteral("【%1】无法读取：工作簿中没有可读取的工作表。").arg(QFileInfo(m_path).fileName()));
}

// The shared texts: character data may run on into the next CONTINUE record, which then starts
// with a fresh option byte; lengths, options and the run and phonetic data that follow a text
// may cross records without one.
void XlsReader::readSharedStrings(const std::vector<QByteArrayView>& segments) {
    size_t segment = 0;
    qsizetype at = 0;
    auto atSegmentEnd = [&] { return at >= segments[segment].size(); };
    // Running past the last segment is Malformed, the same as a length beyond a record.
    auto nextSegment = [&] {
        if (segment + 1 >= segments.size())
            throw Malformed{};
        ++segment;
        at = 0;
    };
    // byte and word cross segment ends without reading an option byte, because counts and flags
    // may be split between records.
    auto byte = [&]() -> quint8 {
        while (atSegmentEnd())
            nextSegment();
        return quint8(segments[segment][at++]);
    };
    auto word = [&]() -> quint16 {
        const quint16 low = byte();
        return quint16(low | byte() << 8);
    };
    auto skip = [&](qint64 n) {
        while (n > 0) {
            while (atSegmentEnd())
                nextSegment();
            const qint64 step = std::min<qint64>(n, segments[segment].size() - at);
            at += step;
            n -= step;
        }
    };
    // A BIFF5 workbook gets no shared strings.
    if (!m_biff8)
        return;
    qsizetype p = 0;
    // The first segment starts with the total reference count, which is not used, and the count of
    // distinct texts.
    u32(segments[0], p); // references
    const quint32 unique = u32(segments[0], p);
    at = p;
    for (quint32 i = 0; i < unique; ++i) {
        // Some writers count wrong; the table ends with its data.
        while (atSegmentEnd() && segment + 1 < segments.size())
            nextSegment();
        if (atSegmentEnd())
            break;
        // Each text holds a 2-byte character count and option flags, then a run count and a 4-byte
        // phonetic size when their flags are set.
        const int count = word();
        const quint8 flags = byte();
        bool highByte = flags & 0x01;
        const int runs = (flags & 0x08) ? word() : 0;
        qint64 phonetic = 0;
        if (flags & 0x04) {
            const quint32 low = word();
            phonetic = qint64(low | quint32(word()) << 16);
        }
        QString s;
        s.reserve(count);
        int left = count;
        while (left > 0) {
            // A text that reaches a segment's end goes on in the next one, whose first byte tells
            // afresh the bytes per character. For example, 5 two-byte characters with 6 bytes left
            // take 3, and the next option byte sets the width of the last 2.
            if (atSegmentEnd()) {
                nextSegment();
                highByte = byte() & 0x01;
                continue;
            }
            const qsizetype available = segments[segment].size() - at;
            const qsizetype n = std::min<qsizetype>(left, highByte ? available / 2 : available);
            // A two-byte character split between segments leaves n at 0 and is taken as damage.
            if (n == 0)
                throw Malformed{};
            s += characters(segments[segment].sliced(at, n * (highByte ? 2 : 1)), highByte);
            at += n * (highByte ? 2 : 1);
            left -= int(n);
        }
        // Four bytes per formatting run, then the phonetic bytes, are passed over, across segments
        // if needed.
        skip(4 * qint64(runs) + phonetic);
        m_sharedStrings.append(s);
    }
}

// An XF index outside the table gives Kind::None; the date mode decides how a date or time kind
// converts.
QVariant XlsReader::number(double value, int xf) const {
    const ExcelDate::Kind kind =
        xf >= 0 && size_t(xf) < m_xfKinds.size() ? m_xfKinds[size_t(xf)] : ExcelDate::Kind::None;
    return ExcelDate::cellValue(value, kind, m_date1904);
}

// Reads one worksheet substream, from its BOUNDSHEET position to the EOF that matches its BOF.
QList<WorkbookReader::Row> XlsReader::readRows(int sheet) {
    if (sheet < 0 || sheet >= m_sheetNames.size())
        throw XlsError(XlsErrorKind::Invalid, QStringLiteral("工作簿【%1】没有第%2张工作表。")
                                                  .arg(QFileInfo(m_path).fileName())
                                                  .arg(sheet + 1));
    QList<Row> rows;
    try {
        const QByteArrayView stream(m_stream);
        qsizetype at = m_sheetPositions[size_t(sheet)];
        const RecordHeader bof = nextRecord(stream, at);
        qsizetype b = 2;
        // The BOF must mark a worksheet; its kind follows the version, at offset 2.
        if (bof.type != kBof || u16(bof.body, b) != kWorksheet)
            throw Malformed{};
        int depth = 1; // charts inside a sheet bring their own BOF .. EOF
        int formulaRow = -1, formulaColumn = -1;
        while (depth > 0 && at < stream.size()) {
            // The stream position and size are the progress units, and step may throw cancelled.
            step(at, stream.size());
            const RecordHeader r = nextRecord(stream, at);
            if (r.type == kBof || r.type == 0x0009 || r.type == 0x0209 || r.type == 0x0409) {
                ++depth;
                continue;
            }
            if (r.type == kEof) {
                --depth;
                continue;
            }
            // Records inside a nested BOF .. EOF are skipped, so cells of embedded substreams are
            // never placed.
            if (depth > 1)
                continue;
            qsizetype p = 0;
            const QByteArrayView d = r.body;
            auto cell = [&](int& row, int& column, int& xf) {
                row = u16(d, p);
                column = u16(d, p);
                xf = u16(d, p);
                // A column past 255 is taken as damage.
                if (column >= kXlsReaderMaxColumns)
                    throw Malformed{};
            };
            int row = 0, column = 0, xf = 0;
            switch (r.type) {
            case kLabelSst: {
                cell(row, column, xf);
                const quint32 index = u32(d, p);
                // An index past the table is damage, not an empty cell.
                if (index >= quint32(m_sharedStrings.size()))
                    throw Malformed{};
                place(rows, row, column, textValue(m_sharedStrings[qsizetype(index)]));
                break;
            }
            case kLabel:
            case kRString:
                cell(row, column, xf);
                place(rows, row, column, textValue(text(d, p, 2)));
                break;
            case kNumber:
                cell(row, column, xf);
                place(rows, row, column, number(f64(d, p), xf));
                break;
            case kRk:
                cell(row, column, xf);
                place(rows, row, column, number(rkValue(u32(d, p)), xf));
                break;
            case kMulRk: {
                row = u16(d, p);
                column = u16(d, p);
                // A MULRK holds row and first column, then 6 bytes per cell (XF and RK), then 2
                // bytes at the end: 3 cells make 24 bytes, and (24 - 6) / 6 = 3.
                const qsizetype count = (d.size() - 6) / 6;
                for (qsizetype i = 0; i < count; ++i, ++column) {
                    if (column >= kXlsReaderMaxColumns)
                        throw Malformed{};
                    xf = u16(d, p);
                    place(rows, row, column, number(rkValue(u32(d, p)), xf));
                }
                break;
            }
            case kBoolErr: {
                cell(row, column, xf);
                // The first byte is the boolean or the error code; the second says which one it
                // is.
                const quint8 value = u8(d, p);
                const bool isError = u8(d, p) != 0;
                place(rows, row, column, isError ? QVariant(errorText(value)) : QVariant(value != 0));
                break;
            }
            case kFormula: {
                cell(row, column, xf);
                // When the last two bytes of the 8-byte result are both 0xFF, byte 0 gives the
                // result's type; otherwise the 8 bytes are a double.
                need(d, p, 8);
                // Every FORMULA clears an earlier pending string result.
                formulaRow = -1;
                if (quint8(d[p + 6]) == 0xFF && quint8(d[p + 7]) == 0xFF) {
                    const quint8 type = quint8(d[p]);
                    if (type == 0) { // the text follows in a STRING record
                        formulaRow = row;
                        formulaColumn = column;
                    } else if (type == 1) {
                        place(rows, row, column, quint8(d[p + 2]) != 0);
                    } else if (type == 2) {
                        // Result types other than 0, 1 and 2 place nothing, so the cell stays
                        // empty.
                        place(rows, row, column, errorText(quint8(d[p + 2])));
                    }
                } else {
                    place(rows, row, column, number(f64(d, p), xf));
                }
                break;
            }
            case kString:
                // Fills only the cell of the FORMULA that announced it; a STRING with none pending
                // is ignored, and an empty result leaves the cell empty.
                if (formulaRow >= 0)
                    place(rows, formulaRow, formulaColumn, textValue(text(d, p, 2)));
                formulaRow = -1;
                break;
            default:
                break;
            }
        }
    } catch (const Malformed&) {
        // Any bounds fault while walking the sheet ends as Damaged, and the rows read so far are
        // discarded.
        throw XlsError::damaged(m_path);
    }
    return rows;
}

} // namespace xls
