/*
 * Tests the .xls WorkbookReader against workbook streams assembled byte by byte and wrapped in a
 * compound file by the fixture. Small helpers encode records, BOFs, cell heads and strings.
 * fontsAndFormats and globalsHead give the globals each test needs, assemble joins globals and
 * sheet substreams and patches in the sheet offsets, and sharedStrings and mainSheet supply the
 * record shapes under test. One test also feeds the file to XlrdProbe, and the last checks that
 * each damaged stream throws an XlsError of the expected kind naming the file.
 */
#include "BiffRecord.h"
#include "CompoundFile.h"
#include "WorkbookReader.h"
#include "XlrdProbe.h"
#include "XlsError.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace xls;
using namespace xls::biff;
using Row = WorkbookReader::Row;

// Workbook streams built record by record, with records our writer never writes (RK, MULRK,
// LABEL, formulas, rich and phonetic shared texts split over CONTINUE records, BIFF5 texts).
namespace {

// Returns a fresh array holding the record header and body written by putRecord, so calls can be
// joined with +.
QByteArray record(quint16 type, const QByteArray& body) {
    QByteArray out;
    putRecord(out, type, body);
    return out;
}

// The tests pass 0x0600 or 0x0500 as the version and 0x0005, 0x0010 or 0x0020 as the kind, for
// globals, worksheets and the chart inside mainSheet.
QByteArray bof(quint16 version, quint16 kind) {
    QByteArray b;
    putU16(b, version);
    putU16(b, kind);
    putU16(b, 0x0DBB);
    putU16(b, 0x07CC);
    // Only the 0x0600 form carries these eight further bytes; the 0x0500 BOF ends after its four
    // 16-bit fields.
    if (version == 0x0600) {
        putU32(b, 0);
        putU32(b, 6);
    }
    return record(0x0809, b);
}

QByteArray eof() {
    return record(0x000A, {});
}

// A record whose body is one 16-bit value, as the code page and date-system records below are.
QByteArray u16Record(quint16 type, quint16 value) {
    QByteArray b;
    putU16(b, value);
    return record(type, b);
}

// The row, column and XF index that open each single-cell record built here; the casts keep only
// 16 bits of each.
QByteArray cellHead(int row, int column, int xf) {
    QByteArray b;
    putU16(b, quint16(row));
    putU16(b, quint16(column));
    putU16(b, quint16(xf));
    return b;
}

QByteArray utf16(const QString& s) {
    QByteArray b;
    for (QChar c : s)
        putU16(b, c.unicode());
    return b;
}

// BIFF8 string with a two-byte length, in UTF-16.
QByteArray unicode(const QString& s) {
    // Length in characters, then a flags byte of 1 for 16-bit characters: "标签" gives 2, then 1,
    // then four bytes of text.
    QByteArray b;
    putU16(b, quint16(s.size()));
    putU8(b, 1);
    return b + utf16(s);
}

// Writes four identical font records, one number format and eighteen XF records. Bodies differ
// with biff8 only in the extra font byte, the format string's header and the XF padding.
QByteArray fontsAndFormats(bool biff8) {
    QByteArray out;
    QByteArray font;
    putU16(font, 200);
    putU16(font, 0);
    putU16(font, 0x7FFF);
    putU16(font, 400);
    putU16(font, 0);
    putU8(font, 0);
    putU8(font, 0);
    putU8(font, 0);
    putU8(font, 0);
    putU8(font, 5);
    if (biff8)
        putU8(font, 0);
    font += "Arial";
    for (int i = 0; i < 4; ++i)
        out += record(0x0031, font);
    QByteArray format;
    // Format 164 holds "yyyy/mm/dd", 10 characters. BIFF8 writes the length in 16 bits followed by
    // a flags byte of 0 for 8-bit text, while BIFF5 writes it in one byte.
    putU16(format, 164);
    if (biff8) {
        putU16(format, 10);
        putU8(format, 0);
    } else {
        putU8(format, 10);
    }
    format += "yyyy/mm/dd";
    out += record(0x041E, format);
    // 15 style formats, then cell formats 15 (General), 16 (format 164) and 17 (format 14).
    const int formats[] = {0, 164, 14};
    for (int i = 0; i < 18; ++i) {
        QByteArray xf;
        putU16(xf, 0);
        putU16(xf, quint16(i < 15 ? 0 : formats[i - 15]));
        // Cells below use XF 15 for plain values, 16 for dates shown through format 164 and 17 for
        // dates through built-in format 14.
        putU16(xf, i < 15 ? 0xFFF5 : 0x0001);
        xf += QByteArray(biff8 ? 14 : 10, '\0');
        out += record(0x00E0, xf);
    }
    return out;
}

// Globals (head, one BOUNDSHEET per sheet, tail) followed by the sheets; sheet positions are
// filled in. An 8-bit sheet name is given as its bytes.
QByteArray assemble(const QByteArray& head, const QList<QPair<QByteArray, QByteArray>>& sheets,
                    const QByteArray& tail, bool biff8 = true) {
    QByteArray globals = head;
    QList<qsizetype> positions;
    for (const auto& [name, substream] : sheets) {
        QByteArray b;
        putU32(b, 0);
        putU8(b, 0);
        putU8(b, 0);
        // The name length counts characters. A BIFF8 name arrives as UTF-16 bytes, so its byte
        // count is halved, and a flags byte of 1 follows. A BIFF5 name is counted in bytes.
        putU8(b, quint8(biff8 ? name.size() / 2 : name.size()));
        if (biff8)
            putU8(b, 1);
        b += name;
        // Remembers where the zero offset placeholder sits, just past the record's 4-byte header.
        positions.append(globals.size() + 4);
        globals += record(0x0085, b);
    }
    globals += tail + eof();
    // Sheets follow the globals' EOF back to back. Each offset is the globals' size plus the sizes
    // of the sheets before it: with 900 bytes of globals and a 300-byte first sheet, the second
    // starts at 1200.
    qsizetype at = globals.size();
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        setU32(globals, positions[i], quint32(at));
        at += sheets[i].second.size();
    }
    for (const auto& sheet : sheets)
        globals += sheet.second;
    return globals;
}

// Shared texts split over records as a writer may: a text whose characters change from 8-bit to
// UTF-16 at a record boundary, phonetic data and a text's formatting runs crossing boundaries.
QByteArray sharedStrings() {
    QByteArray sst;
    // The two counts, 6 and 5, come before the texts. Five texts follow, spread over this record
    // and three continuation records.
    putU32(sst, 6);
    putU32(sst, 5);
    sst += unicode("普通");
    putU16(sst, 3); // rich text with two runs
    putU8(sst, 0x09);
    putU16(sst, 2);
    sst += utf16("富文本");
    // Eight bytes of run data, four for each of the two runs declared above.
    sst += QByteArray(8, '\x01');
    putU16(sst, 3); // phonetic data of 6 bytes, split 2 + 4
    putU8(sst, 0x04);
    putU32(sst, 6);
    sst += "ext";
    // Only 2 of the 6 phonetic bytes fit before this record ends; the other 4 open c1.
    sst += QByteArray(2, '\x02');
    QByteArray c1 = QByteArray(4, '\x02');
    putU16(c1, 8); // "ABCDEF" 8-bit, then "长长" in UTF-16 after the boundary
    putU8(c1, 0x00);
    c1 += "ABCDEF";
    QByteArray c2;
    // A continuation that resumes a text's characters starts with its own flags byte; 0x01
    // switches the rest of "ABCDEF长长" to UTF-16.
    putU8(c2, 0x01);
    c2 += utf16("长长");
    putU16(c2, 2); // two runs, one on each side of the boundary
    putU8(c2, 0x08);
    putU16(c2, 2);
    c2 += "hi";
    // Of the 8 bytes of run data for "hi", 4 end c2 and the last 4 make up c3.
    c2 += QByteArray(4, '\x03');
    const QByteArray c3 = QByteArray(4, '\x03');
    return record(0x00FC, sst) + record(0x003C, c1) + record(0x003C, c2) + record(0x003C, c3);
}

// Shifts the integer two bits left and sets 0x02, so 42 becomes 170. Setting 0x01 as well divides
// by 100, as the 150 read back as 1.5 shows.
quint32 rkInteger(int v) {
    return quint32(v) << 2 | 0x02;
}

QByteArray mainSheet() {
    QByteArray s = bof(0x0600, 0x0010);
    // Row 0 refers to the five shared texts by index 0 to 4, matching the first expected row.
    for (int c = 0; c < 5; ++c) {
        QByteArray b = cellHead(0, c, 15);
        putU32(b, quint32(c));
        s += record(0x00FD, b);
    }
    QByteArray rk = cellHead(1, 0, 15);
    putU32(rk, rkInteger(42));
    s += record(0x027E, rk);
    rk = cellHead(1, 1, 15);
    putU32(rk, rkInteger(150) | 0x01); // 1.50
    s += record(0x027E, rk);
    rk = cellHead(1, 2, 15);
    putU32(rk, 0x3FE00000); // 0.5 as the high half of a double
    s += record(0x027E, rk);
    QByteArray mulrk;
    // Row 2 from column 0, then an XF and an RK value for each cell, and the last column, 2, at
    // the end.
    putU16(mulrk, 2);
    putU16(mulrk, 0);
    for (int v : {1, -7, 3}) {
        putU16(mulrk, 15);
        putU32(mulrk, rkInteger(v));
    }
    putU16(mulrk, 2);
    s += record(0x00BD, mulrk);
    s += record(0x0204, cellHead(3, 0, 15) + unicode("标签"));
    QByteArray boolerr = cellHead(3, 1, 15);
    // Value 1 with a second byte of 0 reads back as true. The next record, 0x07 with a second byte
    // of 1, reads back as "#DIV/0!".
    putU8(boolerr, 1);
    putU8(boolerr, 0);
    s += record(0x0205, boolerr);
    boolerr = cellHead(3, 2, 15);
    putU8(boolerr, 0x07);
    putU8(boolerr, 1);
    s += record(0x0205, boolerr);
    // Each formula holds an 8-byte cached result, then a 16-bit and a 32-bit zero and an empty
    // token list, so only the cached result decides the cell.
    auto formula = [](int column, const QByteArray& result) {
        QByteArray b = cellHead(4, column, 15) + result;
        putU16(b, 0);
        putU32(b, 0);
        putU16(b, 0); // no formula tokens
        return record(0x0006, b);
    };
    QByteArray number;
    putF64(number, 3.25);
    s += formula(0, number);
    // Neither result is a number. Per the expected row, the first takes its text from the record
    // that follows it and the second reads as true.
    s += formula(1, QByteArray::fromHex("0000000000000000").replace(6, 2, "\xFF\xFF"));
    s += record(0x0207, unicode("公式文本"));
    s += formula(2, QByteArray::fromHex("0100010000000000").replace(6, 2, "\xFF\xFF"));
    // Serial 45292 and the same plus half a day both read as 2024-01-01, so rows drop the time of
    // day; xlrd gives [2024, 1, 1, 0, 0, 0] for the first.
    QByteArray date = cellHead(5, 0, 16);
    putF64(date, 45292);
    s += record(0x0203, date);
    date = cellHead(5, 1, 17);
    putF64(date, 45292.5);
    s += record(0x0203, date);
    // A chart inside the sheet has its own records.
    s += bof(0x0600, 0x0020) + record(0x0204, cellHead(9, 9, 15) + unicode("图表")) + eof();
    return s + eof();
}

// Globals BOF, code-page record, then fonts and formats. The BIFF8 streams keep the default 1200,
// while the Excel 95 test passes 936.
QByteArray globalsHead(bool biff8 = true, int codePage = 1200) {
    return bof(biff8 ? 0x0600 : 0x0500, 0x0005) + u16Record(0x0042, quint16(codePage)) +
           fontsAndFormats(biff8);
}

class XlsReaderTest : public ::testing::Test {
protected:
    // Stores the stream in a compound file under streamName and returns the path even when the
    // open failed, which is only recorded.
    QString write(const QString& name, const QByteArray& stream, const QString& streamName = "Workbook") {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(CompoundFile::build(streamName, stream));
        return path;
    }
    QTemporaryDir m_dir;
};

TEST_F(XlsReaderTest, RecordsOfOtherWriters) {
    const QString path =
        write("other.xls", assemble(globalsHead(), {{utf16("数据"), mainSheet()}}, sharedStrings()));
    // Each row ends at its last cell. Row 1 has nothing past column 2, and the chart's cell adds
    // no row.
    const QList<Row> expected = {
        {"普通", "富文本", "ext", "ABCDEF长长", "hi"},
        {42.0, 1.5, 0.5},
        {1.0, -7.0, 3.0},
        {"标签", true, "#DIV/0!"},
        {3.25, "公式文本", true},
        {QDate(2024, 1, 1), QDate(2024, 1, 1)},
    };
    const auto reader = WorkbookReader::open(path);
    EXPECT_EQ(reader->sheetNames(), QStringList{"数据"});
    EXPECT_EQ(reader->rows(0), expected);

    // xlrd reads the same stream the same way, so the stream is what a writer may write.
    const QJsonObject s = XlrdProbe::read(path).value("sheets").toArray().at(0).toObject();
    // Cell keys are "row,column" strings, as the probe script writes them.
    const QJsonObject cells = s.value("cells").toObject();
    EXPECT_EQ(s.value("name").toString(), "数据");
    EXPECT_EQ(cells.value("0,3").toObject().value("value").toString(), "ABCDEF长长");
    EXPECT_EQ(cells.value("0,4").toObject().value("value").toString(), "hi");
    EXPECT_EQ(cells.value("2,1").toObject().value("value").toDouble(), -7);
    EXPECT_EQ(cells.value("4,1").toObject().value("value").toString(), "公式文本");
    EXPECT_EQ(cells.value("5,0").toObject().value("value").toArray(), (QJsonArray{2024, 1, 1, 0, 0, 0}));
}

TEST_F(XlsReaderTest, Excel95WorkbookInItsCodePage) {
    QByteArray sheet = bof(0x0500, 0x0010);
    QByteArray label = cellHead(0, 0, 15);
    putU16(label, 4);
    label += QByteArray::fromHex("c9ccc6b7"); // 商品 in GBK
    sheet += record(0x0204, label);
    QByteArray number = cellHead(0, 1, 16);
    putF64(number, 45292);
    sheet += record(0x0203, number) + eof();
    // The stream is named "Book", and the sheet name is given as 8-bit bytes in code page 936 that
    // must read back as "表一".
    const QString path = write(
        "95.xls", assemble(globalsHead(false, 936), {{QByteArray::fromHex("b1edd2bb"), sheet}}, {}, false),
        "Book");
    const auto reader = WorkbookReader::open(path);
    EXPECT_EQ(reader->sheetNames(), QStringList{"表一"});
    EXPECT_EQ(reader->rows(0), (QList<Row>{{"商品", QDate(2024, 1, 1)}}));
}

TEST_F(XlsReaderTest, Date1904System) {
    QByteArray sheet = bof(0x0600, 0x0010);
    QByteArray number = cellHead(0, 0, 16);
    putF64(number, 1);
    sheet += record(0x0203, number) + eof();
    // The appended record with value 1 selects the 1904 date system, in which serial 1 is
    // 1904-01-02.
    const QByteArray head = globalsHead() + u16Record(0x0022, 1);
    const auto reader = WorkbookReader::open(write("1904.xls", assemble(head, {{utf16("s"), sheet}}, {})));
    EXPECT_EQ(reader->rows(0), (QList<Row>{{QDate(1904, 1, 2)}}));
}

struct BadStream {
    const char* name;
    QByteArray stream;
    XlsErrorKind kind;
    const char* text; // part of the message
    bool failsOnRows = false;
};

TEST_F(XlsReaderTest, BadStreamsGiveClearErrors) {
    const QByteArray sheet = bof(0x0600, 0x0010) + eof();
    QByteArray badIndex = bof(0x0600, 0x0010);
    QByteArray cell = cellHead(0, 0, 15);
    // Shared text 99 does not exist; sharedStrings holds five.
    putU32(cell, 99);
    badIndex += record(0x00FD, cell) + eof();
    QByteArray wideCell = bof(0x0600, 0x0010);
    // Column 300 lies past the 256 columns a sheet can hold.
    QByteArray wide = cellHead(0, 300, 15);
    putF64(wide, 1);
    wideCell += record(0x0203, wide) + eof();
    QByteArray truncated = assemble(globalsHead(), {{utf16("s"), sheet}}, {});
    // Dropping 3 bytes cuts into the stream's last record, the sheet's EOF.
    truncated.chop(3);
    QByteArray misplaced = assemble(globalsHead(), {{utf16("s"), sheet}}, {});
    misplaced.chop(sheet.size()); // the sheet's position lies beyond the stream
    const std::vector<BadStream> cases = {
        {"password", assemble(globalsHead() + record(0x002F, QByteArray(6, '\0')), {{utf16("s"), sheet}}, {}),
         XlsErrorKind::Protected, "受密码保护"},
        {"Excel 4.0", record(0x0409, QByteArray(6, '\0')) + eof(), XlsErrorKind::NotAWorkbook, "Excel 4.0"},
        {"no worksheet", globalsHead() + eof(), XlsErrorKind::Damaged, "没有可读取的工作表"},
        {"not BIFF", QByteArray("plain text in a stream named Workbook"), XlsErrorKind::Damaged, "已损坏"},
        {"shared text index", assemble(globalsHead(), {{utf16("s"), badIndex}}, sharedStrings()),
         XlsErrorKind::Damaged, "已损坏", true},
        {"column beyond 255", assemble(globalsHead(), {{utf16("s"), wideCell}}, {}), XlsErrorKind::Damaged,
         "已损坏", true},
        {"sheet beyond the stream", misplaced, XlsErrorKind::Damaged, "已损坏", true},
        {"cut inside a sheet", truncated, XlsErrorKind::Damaged, "已损坏", true},
    };
    // Each case rewrites the same bad.xls, so every message must name that file.
    for (const BadStream& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write("bad.xls", c.stream);
        try {
            const auto reader = WorkbookReader::open(path);
            // If a case meant to fail on open opens, the test stops here. A case meant to fail on
            // rows must throw from rows(0).
            ASSERT_TRUE(c.failsOnRows) << "opened";
            reader->rows(0);
            ADD_FAILURE() << "read";
        } catch (const XlsError& e) {
            // The kind and a fragment of the message are checked along with the file name.
            EXPECT_EQ(e.kind(), c.kind) << e.what();
            EXPECT_TRUE(e.text().contains("bad.xls") && e.text().contains(QString::fromUtf8(c.text)))
                << e.what();
        }
    }
}

} // namespace
