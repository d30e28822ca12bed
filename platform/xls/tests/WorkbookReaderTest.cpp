/*
 * Builds workbooks on disk and checks what WorkbookReader::open and rows return. The .xlsx files
 * come from hand-written parts, the .xls files from Workbook. The tests cover typed values, sheet
 * lists, the date system, and an XlsError of the right kind and text for damaged, foreign,
 * oversized and cancelled files. replaced swaps one part of the good package at a time, and
 * writeZipWithHugePart writes a package under a megabyte whose part inflates to hundreds. failure
 * opens a file, reads its first sheet and returns what was thrown. The last tests check that
 * ReadLimits keeps only the asked-for rows and columns, and that progress can stop a read.
 */
#include "WorkbookReader.h"

#include "CompoundFile.h"
#include "Workbook.h"
#include "XlsError.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <zip.h>
#include <zlib.h>

using namespace xls;
using Row = WorkbookReader::Row;

namespace {

// The content types list each part that workbookParts puts in the package.
const char* const kContentTypes = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>
<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>
</Types>)";

const char* const kPackageRels = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";

// Three sheets in order, the middle one a chart sheet bound to rId5. The sheetIds are out of
// order, so sheets are taken by position: index 1 is 第二页 and its sheet2.xml, and the chart sheet
// is left out of sheetNames.
const char* const kWorkbook = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<workbookPr/>
<sheets>
<sheet name="商品" sheetId="1" r:id="rId1"/>
<sheet name="图表" sheetId="3" r:id="rId5"/>
<sheet name="第二页" sheetId="2" r:id="rId2"/>
</sheets>
</workbook>)";

// Targets mix a path relative to xl/ with one absolute from the package root, and both must
// resolve. rId3 and rId4 give the shared texts and the styles.
const char* const kWorkbookRels = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
<Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet" Target="chartsheets/sheet1.xml"/>
</Relationships>)";

// The third entry is rich text of two runs plus a phonetic run. Only the runs' texts join, giving
// 机油 with the preserved leading space of " 5W-30". The empty last entry gives no value in A4.
const char* const kSharedStrings = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="5" uniqueCount="5">
<si><t>商品编码</t></si>
<si><t>名称</t></si>
<si><r><rPr><b/></rPr><t>机油</t></r><r><t xml:space="preserve"> 5W-30</t></r><rPh sb="0" eb="2"><t>ジユ</t></rPh></si>
<si><t>CH000001</t></si>
<si><t/></si>
</sst>)";

// Cell styles 0 to 4 point at formats 0, 14, 164, 4 and 20. That is general, a built-in date, the
// custom date-time, a built-in number and a built-in time. Cells' s attributes index this cellXfs
// list.
const char* const kStyles = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy-mm-dd hh:mm"/></numFmts>
<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>
<cellXfs count="5">
<xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="4"/><xf numFmtId="20"/>
</cellXfs>
</styleSheet>)";

// Row 3 is missing, so the reader gives an empty row there. The last row and its cells carry no r,
// so they take the next row and the next columns. E2, F2 and G2 become a date, a date-time and a
// time, while C2 with style 3 stays a number. C4 gives its cached formula result and E4 its error
// text. F4 has no value, and H4 holds text that is not a number.
const char* const kSheet1 = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>
<row r="2"><c r="A2" t="s"><v>3</v></c><c r="B2" t="s"><v>2</v></c><c r="C2" s="3"><v>12.5</v></c><c r="D2" t="b"><v>1</v></c><c r="E2" s="1"><v>45292</v></c><c r="F2" s="2"><v>45292.75</v></c><c r="G2" s="4"><v>0.5</v></c></row>
<row r="4"><c r="A4" t="s"><v>4</v></c><c r="B4" t="inlineStr"><is><t>内联</t></is></c><c r="C4" t="str"><f>A1&amp;B1</f><v>商品编码名称</v></c><c r="E4" t="e"><v>#DIV/0!</v></c><c r="F4" s="3"/><c r="H4"><v>abc</v></c></row>
<row><c><v>1</v></c><c><v>-2</v></c></row>
</sheetData></worksheet>)";

// The one cell at C3 makes this sheet start with two empty rows and two empty cells.
const char* const kSheet2 = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="3"><c r="C3"><v>7</v></c></row>
</sheetData></worksheet>)";

using Parts = std::vector<std::pair<QString, QByteArray>>;

// The full, well-formed package; most cases take it and replace single parts.
Parts workbookParts() {
    return {{"[Content_Types].xml", kContentTypes},   {"_rels/.rels", kPackageRels},
            {"xl/workbook.xml", kWorkbook},           {"xl/_rels/workbook.xml.rels", kWorkbookRels},
            {"xl/sharedStrings.xml", kSharedStrings}, {"xl/styles.xml", kStyles},
            {"xl/worksheets/sheet1.xml", kSheet1},    {"xl/worksheets/sheet2.xml", kSheet2}};
}

// parts is taken by value, so the caller's list is left as it was. A name not in the list changes
// nothing.
Parts replaced(Parts parts, const QString& name, const QByteArray& data) {
    for (auto& [n, d] : parts)
        if (n == name)
            d = data;
    return parts;
}

// zip_source_buffer is given 0 as its last argument, so libzip borrows the bytes without freeing
// them. They are read at zip_close, so parts must outlive this function's call to it.
void writeZip(const QString& path, const Parts& parts) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << error;
    for (const auto& [name, data] : parts) {
        zip_source_t* source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        ASSERT_NE(source, nullptr);
        ASSERT_GE(zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// A package written byte by byte, for parts far larger than the file: one part is deflated from
// a run of one character between a head and a tail, the others are stored as they are.
struct HugePart {
    QString name;
    QByteArray head;
    char fill;
    // Number of fill bytes between head and tail. The entry's size, head plus count plus tail, is
    // written as a 32-bit value.
    qint64 count;
    QByteArray tail;
};

// Stored parts keep their own bytes, with a CRC-32 and method 0. The huge part is deflated as one
// stream, with its CRC taken over every input byte, and gets method 8. Each entry then gets a
// local header followed by its data, and a matching central record. An end record points at the
// central directory.
void writeZipWithHugePart(const QString& path, const Parts& parts, const HugePart& huge) {
    struct Entry {
        QByteArray name;
        QByteArray data;
        quint32 crc;
        quint32 size;
        quint16 method;
    };
    std::vector<Entry> entries;
    for (const auto& [name, data] : parts)
        if (name != huge.name)
            entries.push_back(
                {name.toUtf8(), data,
                 quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()))),
                 quint32(data.size()), 0});

    z_stream z{};
    // Negative window bits give raw deflate without a zlib header, as zip entries hold it. Z_RLE
    // makes a long run of one byte shrink to almost nothing.
    ASSERT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_RLE), Z_OK);
    QByteArray out;
    uLong crc = crc32(0, nullptr, 0);
    const QByteArray block(1 << 20, huge.fill);
    // Output is drained in 64 KiB pieces until a call leaves room in the buffer, which means
    // deflate has taken in all the input. The CRC is updated before compressing, so it covers the
    // uncompressed bytes.
    const auto feed = [&](const QByteArray& bytes, int flush) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
        z.avail_in = uInt(bytes.size());
        char buffer[1 << 16];
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
    };
    feed(huge.head, Z_NO_FLUSH);
    // The fill goes in a megabyte at a time, and the last piece is cut to what is left. For
    // example, 500 << 20 bytes is exactly 500 full blocks.
    for (qint64 left = huge.count; left > 0; left -= block.size())
        feed(left >= block.size() ? block : block.left(left), Z_NO_FLUSH);
    feed(huge.tail, Z_FINISH);
    deflateEnd(&z);
    entries.push_back({huge.name.toUtf8(), out, quint32(crc),
                       quint32(huge.head.size() + huge.count + huge.tail.size()), 8});

    QByteArray file;
    QByteArray directory;
    // Appends value as the given number of little-endian bytes, the order zip headers use.
    const auto le = [](QByteArray& to, quint64 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            to.append(char(value >> (8 * i) & 0xFF));
    };
    for (const Entry& e : entries) {
        const quint64 offset = quint64(file.size());
        // The same fields go to the local header and to the central record. Only the central
        // record adds the made-by version, comment, disk, attributes and the local header's
        // offset.
        for (QByteArray* to : {&file, &directory}) {
            const bool central = to == &directory;
            le(*to, central ? 0x02014b50 : 0x04034b50, 4);
            if (central)
                le(*to, 20, 2); // made by
            le(*to, 20, 2);     // needed
            le(*to, 0x0800, 2); // UTF-8 names
            le(*to, e.method, 2);
            le(*to, 0, 4); // time and date
            le(*to, e.crc, 4);
            // The compressed size comes first, then the uncompressed size. They differ only for
            // the deflated part.
            le(*to, quint64(e.data.size()), 4);
            le(*to, e.size, 4);
            le(*to, quint64(e.name.size()), 2);
            le(*to, 0, 2); // extra field
            if (central) {
                le(*to, 0, 2); // comment
                le(*to, 0, 2); // disk
                le(*to, 0, 2); // internal attributes
                le(*to, 0, 4); // external attributes
                le(*to, offset, 4);
            }
            to->append(e.name);
        }
        file.append(e.data);
    }
    const quint64 directoryOffset = quint64(file.size());
    file.append(directory);
    // End record: no disk numbers, the entry count twice, then the directory's size and offset,
    // and no comment.
    le(file, 0x06054b50, 4);
    le(file, 0, 4);
    le(file, entries.size(), 2);
    le(file, entries.size(), 2);
    le(file, quint64(directory.size()), 4);
    le(file, directoryOffset, 4);
    le(file, 0, 2);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
}

// Wraps inner in depth copies of open and close; for example, depth 2 gives <r><r>inner</r></r>.
QByteArray nested(const QByteArray& open, const QByteArray& inner, const QByteArray& close, int depth) {
    return open.repeated(depth) + inner + close.repeated(depth);
}

class WorkbookReaderTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Overwrites any file of that name, so the same name can be reused between cases.
    QString writeFile(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(name);
    }
    QString writeXlsx(const QString& name, const Parts& parts) const {
        writeZip(path(name), parts);
        return path(name);
    }
    QString writeXlsx(const QString& name, const HugePart& huge) const {
        writeZipWithHugePart(path(name), workbookParts(), huge);
        return path(name);
    }
    // A real .xls of 400 rows, text in column A and the row number in B, for cases that need a
    // valid compound file to cut or to rename.
    static QByteArray sampleXls() {
        Workbook book;
        Worksheet& sheet = book.addSheet("goods");
        for (int r = 0; r < 400; ++r) {
            sheet.setText(r, 0, QStringLiteral("商品%1").arg(r));
            sheet.setNumber(r, 1, r);
        }
        return book.toBytes();
    }

    // Opens the workbook and reads its first sheet, which must fail, at the opening unless
    // failsOnRows; the reader's error.
    static std::optional<XlsError> failure(const QString& file, bool failsOnRows) {
        try {
            const auto reader = WorkbookReader::open(file);
            // A case expected to fail at opening records a failure here, then still goes on to
            // read the rows.
            EXPECT_TRUE(failsOnRows) << "opened";
            reader->rows(0);
        } catch (const XlsError& e) {
            return e;
        }
        // Reached only when neither opening nor reading threw.
        ADD_FAILURE() << "read";
        return std::nullopt;
    }

    QTemporaryDir m_dir;
};

TEST_F(WorkbookReaderTest, XlsxValuesByType) {
    const auto reader = WorkbookReader::open(writeXlsx("goods.xlsx", workbookParts()));
    EXPECT_EQ(reader->sheetNames(), (QStringList{"商品", "第二页"})); // no chart sheet
    const QList<Row> rows = reader->rows(0);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0], (Row{"商品编码", "名称"}));
    // Shared texts, rich text, a plain number, a boolean, and values that become QDate, QDateTime
    // or QTime because of their style.
    EXPECT_EQ(rows[1], (Row{"CH000001", "机油 5W-30", 12.5, true, QDate(2024, 1, 1),
                            QDateTime(QDate(2024, 1, 1), QTime(18, 0)), QTime(12, 0)}));
    EXPECT_TRUE(rows[2].isEmpty());
    EXPECT_EQ(rows[3], (Row{QVariant(), "内联", "商品编码名称", QVariant(), "#DIV/0!", QVariant(), QVariant(),
                            "abc"}));
    EXPECT_EQ(rows[4], (Row{1.0, -2.0}));
    // An index past the sheet list is Invalid, not Damaged.
    EXPECT_EQ(reader->rows(1), (QList<Row>{{}, {}, {QVariant(), QVariant(), 7.0}}));
    try {
        reader->rows(2);
        ADD_FAILURE() << "a third sheet";
    } catch (const XlsError& e) {
        EXPECT_EQ(e.kind(), XlsErrorKind::Invalid);
    }
}

TEST_F(WorkbookReaderTest, ContentDecidesNotTheName) {
    // The content decides the format: a zip named .xls reads as .xlsx, and a compound file named
    // .xlsx reads as .xls.
    const auto xlsx = WorkbookReader::open(writeXlsx("really-xlsx.xls", workbookParts()));
    EXPECT_EQ(xlsx->sheetNames().value(0), "商品");
    const auto xls = WorkbookReader::open(writeFile("really-xls.xlsx", sampleXls()));
    EXPECT_EQ(xls->sheetNames(), QStringList{"goods"});
    EXPECT_EQ(xls->rows(0).value(399), (Row{"商品399", 399.0}));
}

TEST_F(WorkbookReaderTest, AbsoluteTargetWithDotStepsIsNormalised) {
    // The target steps through "." and ".." but must still resolve to xl/worksheets/sheet2.xml.
    const QByteArray rels = QByteArray(kWorkbookRels)
                                .replace("Target=\"/xl/worksheets/sheet2.xml\"",
                                         "Target=\"/xl/./worksheets/../../xl/worksheets/sheet2.xml\"");
    const auto reader = WorkbookReader::open(
        writeXlsx("dots.xlsx", replaced(workbookParts(), "xl/_rels/workbook.xml.rels", rels)));
    EXPECT_EQ(reader->rows(1), (QList<Row>{{}, {}, {QVariant(), QVariant(), 7.0}}));
}

TEST_F(WorkbookReaderTest, Date1904System) {
    // With date1904 the same 45292 in E2 counts from 1904-01-01, 1462 days later than in the 1900
    // system: 2028-01-02 instead of 2024-01-01.
    const QByteArray workbook =
        QByteArray(kWorkbook).replace("<workbookPr/>", "<workbookPr date1904=\"1\"/>");
    const auto reader =
        WorkbookReader::open(writeXlsx("1904.xlsx", replaced(workbookParts(), "xl/workbook.xml", workbook)));
    EXPECT_EQ(reader->rows(0)[1][4], QVariant(QDate(2028, 1, 2)));
}

// One damaged-file case: how to make it, the error kind expected, and whether opening succeeds so
// that only reading the first sheet fails.
struct BadFile {
    const char* name;
    std::function<QString(const WorkbookReaderTest&)> make;
    XlsErrorKind kind;
    bool failsOnRows = false; // the sheet list reads, the sheet does not
};

// Public wrappers, so the case lambdas can reach the protected writers through a cast of the
// fixture they are given.
class BadWorkbookTest : public WorkbookReaderTest {
public:
    QString text(const QString& name, const QByteArray& bytes) const { return writeFile(name, bytes); }
    QString xlsx(const QString& name, const Parts& parts) const { return writeXlsx(name, parts); }
    QString missing() const { return path("nowhere.xls"); }
};

TEST_F(BadWorkbookTest, ClearErrorNeverACrash) {
    const QByteArray xls = sampleXls();
    // A workbook that opens, with a damaged first sheet.
    const auto damagedSheet = [](const char* name, const char* file, const QByteArray& sheet) {
        return BadFile{name,
                       [=](auto& t) {
                           return static_cast<const BadWorkbookTest&>(t).xlsx(
                               file, replaced(workbookParts(), "xl/worksheets/sheet1.xml", sheet));
                       },
                       XlsErrorKind::Damaged, true};
    };
    // The cases cover files that are not workbooks, damage found at opening, and damage found only
    // when the first sheet is read. That last group includes malformed XML, a shared-text index
    // past the table, cell references beyond the sheet, 200,000-deep nesting, and row numbers of
    // -2147483648.
    const std::vector<BadFile> cases = {
        {"text named .xls",
         [](auto& t) {
             // Plain text is NotAWorkbook whatever its extension.
             return static_cast<const BadWorkbookTest&>(t).text("notes.xls", "编号,名称\n1,机油\n");
         },
         XlsErrorKind::NotAWorkbook},
        {"empty file", [](auto& t) { return static_cast<const BadWorkbookTest&>(t).text("empty.xls", ""); },
         XlsErrorKind::NotAWorkbook},
        {"truncated .xls",
         [&](auto& t) {
             // Half of a real .xls keeps its compound file header, so it is Damaged rather than
             // foreign.
             return static_cast<const BadWorkbookTest&>(t).text("cut.xls", xls.left(xls.size() / 2));
         },
         XlsErrorKind::Damaged},
        {"compound file header only",
         [&](auto& t) { return static_cast<const BadWorkbookTest&>(t).text("head.xls", xls.left(512)); },
         XlsErrorKind::Damaged},
        {"compound file without a workbook",
         [](auto& t) {
             // A compound file whose only stream is not a workbook is NotAWorkbook, not Damaged.
             return static_cast<const BadWorkbookTest&>(t).text(
                 "word.xls", CompoundFile::build("WordDocument", QByteArray(6000, 'w')));
         },
         XlsErrorKind::NotAWorkbook},
        {"password-protected .xlsx",
         [](auto& t) {
             // A compound file holding an EncryptedPackage stream, the way a password-protected
             // .xlsx is stored, is reported as Protected.
             return static_cast<const BadWorkbookTest&>(t).text(
                 "secret.xlsx", CompoundFile::build("EncryptedPackage", QByteArray(5000, 'e')));
         },
         XlsErrorKind::Protected},
        {"package without a worksheet",
         [](auto& t) {
             // When the only sheet listed is a chart sheet, no worksheet is left and opening fails
             // as Damaged.
             return static_cast<const BadWorkbookTest&>(t).xlsx(
                 "charts-only.xlsx",
                 replaced(workbookParts(), "xl/workbook.xml",
                          "<workbook "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                          "<sheets><sheet name=\"图表\" sheetId=\"3\" r:id=\"rId5\"/></sheets></workbook>"));
         },
         XlsErrorKind::Damaged},
        {"truncated .xlsx",
         [](auto& t) {
             const auto& self = static_cast<const BadWorkbookTest&>(t);
             // Cut to two thirds, the zip loses the central directory at its end, so the package
             // cannot be opened.
             QFile whole(self.xlsx("whole.xlsx", workbookParts()));
             whole.open(QIODevice::ReadOnly);
             const QByteArray bytes = whole.readAll();
             return self.text("cut.xlsx", bytes.left(bytes.size() * 2 / 3));
         },
         XlsErrorKind::Damaged},
        {"zip without a workbook",
         [](auto& t) {
             // A valid zip without workbook parts is not a workbook.
             return static_cast<const BadWorkbookTest&>(t).xlsx("other.xlsx", {{"readme.txt", "hello"}});
         },
         XlsErrorKind::NotAWorkbook},
        {"malformed sheet",
         [](auto& t) {
             // Opening succeeds; the unclosed XML of the first sheet fails in rows(0).
             return static_cast<const BadWorkbookTest&>(t).xlsx(
                 "bad-sheet.xlsx", replaced(workbookParts(), "xl/worksheets/sheet1.xml",
                                            "<worksheet><sheetData><row r=\"1\"><c>"));
         },
         XlsErrorKind::Damaged, true},
        {"shared text out of range",
         [](auto& t) {
             // Index 99 into a table of five entries is Damaged.
             return static_cast<const BadWorkbookTest&>(t).xlsx(
                 "bad-index.xlsx",
                 replaced(workbookParts(), "xl/worksheets/sheet1.xml",
                          "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>99</v></c>"
                          "</row></sheetData></worksheet>"));
         },
         XlsErrorKind::Damaged, true},
        {"cell reference beyond the sheet",
         [](auto& t) {
             return static_cast<const BadWorkbookTest&>(t).xlsx(
                 "bad-ref.xlsx", replaced(workbookParts(), "xl/worksheets/sheet1.xml",
                                          "<worksheet><sheetData><row><c r=\"ZZZZ1\"><v>1</v></c>"
                                          "</row></sheetData></worksheet>"));
         },
         XlsErrorKind::Damaged, true},
        {"far-off cells beyond the largest sheet",
         [](auto& t) {
             QByteArray sheet = "<worksheet><sheetData>";
             // One cell in column XFD on each of 1,100 rows: a small part that must still be
             // refused as Damaged.
             for (int r = 1; r <= 1100; ++r)
                 sheet += QStringLiteral("<row r=\"%1\"><c r=\"XFD%1\"><v>1</v></c></row>").arg(r).toUtf8();
             sheet += "</sheetData></worksheet>";
             return static_cast<const BadWorkbookTest&>(t).xlsx(
                 "sparse.xlsx", replaced(workbookParts(), "xl/worksheets/sheet1.xml", sheet));
         },
         XlsErrorKind::Damaged, true},
        {"runs nested 200,000 deep in the shared texts",
         [](auto& t) {
             return static_cast<const BadWorkbookTest&>(t).xlsx(
                 "nested-sst.xlsx",
                 replaced(workbookParts(), "xl/sharedStrings.xml",
                          "<sst><si>" + nested("<r>", "<t>x</t>", "</r>", 200000) + "</si></sst>"));
         },
         XlsErrorKind::Damaged, true},
        damagedSheet("runs nested 200,000 deep in an inline text", "nested-inline.xlsx",
                     "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is>" +
                         nested("<r>", "<t>x</t>", "</r>", 200000) +
                         "</is></c></row></sheetData></worksheet>"),
        damagedSheet(
            "row number below the first row", "row-min.xlsx",
            "<worksheet><sheetData><row r=\"-2147483648\"><c><v>1</v></c></row></sheetData></worksheet>"),
        damagedSheet(
            "cell reference below the first row", "ref-min.xlsx",
            "<worksheet><sheetData><row><c r=\"A-2147483648\"><v>1</v></c></row></sheetData></worksheet>"),
        {"malformed shared texts",
         [](auto& t) {
             // A text element never closed inside its <si> makes the shared texts malformed when
             // the sheet is read.
             return static_cast<const BadWorkbookTest&>(t).xlsx(
                 "bad-sst.xlsx", replaced(workbookParts(), "xl/sharedStrings.xml", "<sst><si><t>x</si>"));
         },
         XlsErrorKind::Damaged, true},
        {"missing file", [](auto& t) { return static_cast<const BadWorkbookTest&>(t).missing(); },
         XlsErrorKind::FileAccess},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = c.make(*this);
        // Each error text must contain the file's name, so the user can tell which workbook
        // failed.
        if (const std::optional<XlsError> e = failure(file, c.failsOnRows)) {
            EXPECT_EQ(e->kind(), c.kind) << e->what();
            EXPECT_TRUE(e->text().contains(QFileInfo(file).fileName())) << e->what();
        }
    }
}

// What one workbook may cost is bounded: a small file whose parts inflate to hundreds of
// megabytes of nothing is refused with the reader's own message, long before it fills memory.
TEST_F(WorkbookReaderTest, HugePartsAreRefusedWithTheReadersMessage) {
    struct Case {
        const char* name;
        HugePart part;
        bool failsOnRows;
    };
    // All three are read as far as the first sheet, and each must fail with the same too-large
    // message. The cases are a sheet of spaces, one shared text of 64 MB, and a sheet named as
    // larger than any part may be.
    const Case cases[] = {
        {"a sheet of 500 MB of spaces",
         {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>", ' ', qint64(500) << 20,
          "</sheetData></worksheet>"},
         true},
        {"a shared text of 64 MB",
         {"xl/sharedStrings.xml", "<sst><si><t>", 'x', qint64(64) << 20, "</t></si></sst>"},
         true},
        {"a sheet larger than any part may be",
         {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>", ' ', qint64(600) << 20,
          "</sheetData></worksheet>"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = writeXlsx("huge.xlsx", c.part);
        // The file on disk stays under a megabyte, so the refusal comes from the inflated size,
        // not the file's size.
        EXPECT_LT(QFileInfo(file).size(), 1 << 20);
        if (const std::optional<XlsError> e = failure(file, c.failsOnRows)) {
            EXPECT_EQ(e->text(), "【huge.xlsx】的工作表太大，无法读取。");
        }
    }
}

// Whatever a reader runs into while reading, running out of memory included, reaches the caller
// as the reader's message.
TEST_F(WorkbookReaderTest, EveryFailureIsTheReadersMessage) {
    // A reader whose readRows runs the given failure, to check how rows() turns exceptions other
    // than XlsError into one.
    class Failing : public WorkbookReader {
    public:
        explicit Failing(std::function<void()> fail) : WorkbookReader("book.xlsx"), m_fail(std::move(fail)) {}
        QStringList sheetNames() const override { return {"1"}; }

    protected:
        QList<Row> readRows(int) override {
            m_fail();
            return {};
        }

    private:
        std::function<void()> m_fail;
    };
    // Running out of memory gives the too-large message; another standard exception gives the
    // damaged message.
    const std::pair<std::function<void()>, QString> cases[] = {
        {[] { throw std::bad_alloc(); }, "【book.xlsx】的工作表太大，无法读取。"},
        {[] { throw std::length_error("too long"); }, "【book.xlsx】已损坏或不是有效的Excel工作簿文件。"},
    };
    for (const auto& [fail, text] : cases) {
        try {
            Failing(fail).rows(0);
            ADD_FAILURE() << "read";
        } catch (const XlsError& e) {
            EXPECT_EQ(e.text(), text);
        }
    }
}

TEST_F(WorkbookReaderTest, NotAWorkbookMessage) {
    try {
        WorkbookReader::open(writeFile("notes.xls", "just text"));
        ADD_FAILURE() << "opened";
    } catch (const XlsError& e) {
        EXPECT_EQ(e.text(), "【notes.xls】不是有效的Excel工作簿文件。");
    }
}

// Damage anywhere in a workbook gives either values or a clear error, never reads outside the
// data (the sanitizer build checks that).
TEST_F(WorkbookReaderTest, CorruptedBytesGiveAnErrorOrValues) {
    QFile xlsxFile(writeXlsx("sample.xlsx", workbookParts()));
    ASSERT_TRUE(xlsxFile.open(QIODevice::ReadOnly));
    const std::vector<std::pair<QString, QByteArray>> originals = {{"damaged.xls", sampleXls()},
                                                                   {"damaged.xlsx", xlsxFile.readAll()}};
    for (const auto& [name, original] : originals) {
        int errors = 0;
        // At every 97th offset, a run of eight bytes is XORed with 0x5A. Each damaged copy must
        // either open and read every sheet, or throw XlsError.
        for (qsizetype at = 0; at < original.size(); at += 97) {
            QByteArray bytes = original;
            for (qsizetype i = at; i < std::min(at + 8, bytes.size()); ++i)
                bytes[i] = char(bytes[i] ^ 0x5A);
            const QString file = writeFile(name, bytes);
            try {
                const auto reader = WorkbookReader::open(file);
                for (int s = 0; s < reader->sheetNames().size(); ++s)
                    reader->rows(s);
            } catch (const XlsError&) {
                ++errors;
            }
        }
        // At least one copy must fail, or the damage never reached bytes the reader uses.
        EXPECT_GT(errors, 0) << name.toStdString();
    }
}

} // namespace

namespace {

// A sheet of rows x columns: every cell a shared text "r,c" in the .xlsx, a text in the .xls.
QString writeGrid(const QString& path, bool xlsx, int rows, int columns) {
    if (!xlsx) {
        Workbook book;
        Worksheet& sheet = book.addSheet("grid");
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                sheet.setText(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(book.toBytes());
        return path;
    }
    QByteArray sheet = "<worksheet><sheetData>";
    QByteArray texts = "<sst>";
    for (int r = 0; r < rows; ++r) {
        sheet += "<row>";
        for (int c = 0; c < columns; ++c) {
            // Cell (r, c) uses shared index r * columns + c, and the table is written in the same
            // order, so entry n holds the text "r,c".
            sheet += "<c t=\"s\"><v>" + QByteArray::number(r * columns + c) + "</v></c>";
            texts += "<si><t>" + QByteArray::number(r) + "," + QByteArray::number(c) + "</t></si>";
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    texts += "</sst>";
    writeZip(path, replaced(replaced(workbookParts(), "xl/worksheets/sheet1.xml", sheet),
                            "xl/sharedStrings.xml", texts));
    return path;
}

// An import reads only what it uses: the columns it maps and no more rows than it takes. A longer
// sheet is refused with the limit in the reader's message, long reads report their progress and can
// be stopped; what is kept grows with the rows and columns kept, not with the sheet.
TEST_F(WorkbookReaderTest, ReadsKeepOnlyTheColumnsAndRowsAskedFor) {
    for (const bool xlsx : {true, false}) {
        SCOPED_TRACE(xlsx ? "xlsx" : "xls");
        const QString file = writeGrid(path(xlsx ? "grid.xlsx" : "grid.xls"), xlsx, 300, 40);

        ReadLimits narrow;
        narrow.columns = 3;
        narrow.rows = 300;
        // 300 rows of 40 columns read with three columns kept: every row is kept, cut to three
        // cells, and column C still holds its own "r,2".
        const QList<Row> rows = WorkbookReader::open(file, narrow)->rows(0);
        ASSERT_EQ(rows.size(), 300);
        for (int r : {0, 150, 299}) {
            ASSERT_EQ(rows[r].size(), 3) << r;
            EXPECT_EQ(rows[r][2].toString(), QStringLiteral("%1,2").arg(r));
        }

        ReadLimits shorter = narrow;
        // One row short of the sheet, so the read throws TooManyRows, and 299 appears twice in the
        // message.
        shorter.rows = 299;
        try {
            WorkbookReader::open(file, shorter)->rows(0);
            ADD_FAILURE() << "read";
        } catch (const XlsError& e) {
            EXPECT_EQ(e.kind(), XlsErrorKind::TooManyRows);
            EXPECT_EQ(e.text(),
                      QStringLiteral("【%1】的工作表超过299行，无法读取；请分成几个文件，每个不超过299行。")
                          .arg(QFileInfo(file).fileName()));
        }

        // Progress goes forward within its total; a caller that answers false stops the reading.
        std::vector<std::pair<qint64, qint64>> reports;
        ReadLimits watched;
        watched.progress = [&](qint64 done, qint64 total) {
            reports.emplace_back(done, total);
            // Answers true only for the first report, so the second report stops the read with
            // Cancelled.
            return reports.size() < 2;
        };
        try {
            WorkbookReader::open(file, watched)->rows(0);
            ADD_FAILURE() << "read to the end";
        } catch (const XlsError& e) {
            EXPECT_EQ(e.kind(), XlsErrorKind::Cancelled);
            EXPECT_EQ(e.text(), QStringLiteral("已取消读取【%1】。").arg(QFileInfo(file).fileName()));
        }
        ASSERT_EQ(reports.size(), 2u);
        // Two reports: done rises, and never passes total.
        EXPECT_LT(reports[0].first, reports[1].first);
        EXPECT_LE(reports[1].first, reports[1].second);
    }
}

// The shared texts of an .xlsx are read with the sheet and only those of the cells kept: a sheet
// whose kept columns use a few texts reads them though the table holds many more than are kept.
TEST_F(WorkbookReaderTest, OnlyTheSharedTextsOfKeptCellsAreRead) {
    // 50 rows of 200 texts: the table holds 10,000 entries, while one kept column uses only 50 of
    // them.
    const QString file = writeGrid(path("wide.xlsx"), true, 50, 200);
    ReadLimits first;
    first.columns = 1;
    const QList<Row> rows = WorkbookReader::open(file, first)->rows(0);
    ASSERT_EQ(rows.size(), 50);
    EXPECT_EQ(rows[49], Row{QStringLiteral("49,0")});
    // The whole sheet from the same table.
    const QList<Row> all = WorkbookReader::open(file)->rows(0);
    // Read without limits, the same package gives every cell its own text, up to the last one.
    EXPECT_EQ(all[49][199].toString(), QStringLiteral("49,199"));
}

// A sheet as tall and wide as the old format goes, 65,536 rows from column A to column IV, at the
// size of a test: each row holds numbers in these columns only.
const int kEdgeColumns[] = {0, 1, 2, 128, 255};

// Columns are lettered in bijective base 26. For column 255, c = 256 gives (255 % 26) = 21, which
// is V; then c = 9 gives I, so the result is IV. Column 128 gives DY.
QString columnLetters(int column) {
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

// 65,536 rows with numbers in columns A, B, C, DY and IV only. Each cell holds r * 1000 + c, so
// its value names its position.
QString writeFullExtent(const QString& path, bool xlsx) {
    constexpr int rows = Worksheet::kMaxRows;
    if (!xlsx) {
        Workbook book;
        Worksheet& sheet = book.addSheet("full");
        for (int r = 0; r < rows; ++r)
            for (const int c : kEdgeColumns)
                sheet.setNumber(r, c, r * 1000.0 + c);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(book.toBytes());
        return path;
    }
    // The dimension claims the whole A1:IV65536 range, and the rows carry explicit numbers from 1
    // to 65536. Reserving 160 bytes a row keeps the roughly 10 MB buffer from growing again and
    // again.
    QByteArray sheet = "<worksheet><dimension ref=\"A1:IV65536\"/><sheetData>";
    sheet.reserve(qsizetype(rows) * 160);
    for (int r = 0; r < rows; ++r) {
        const QByteArray row = QByteArray::number(r + 1);
        sheet += "<row r=\"" + row + "\">";
        for (const int c : kEdgeColumns)
            sheet += "<c r=\"" + columnLetters(c).toLatin1() + row + "\"><v>" +
                     QByteArray::number(r * 1000 + c) + "</v></c>";
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    writeZip(path, replaced(workbookParts(), "xl/worksheets/sheet1.xml", sheet));
    return path;
}

// A workbook as large as the old format allows is refused by an import as soon as the reader passes
// the rows the import takes, with the limit in the reader's message; read whole, only the columns
// asked for are kept, so what is kept grows with the rows and those columns, not with the sheet.
TEST_F(WorkbookReaderTest, AFullSheetOfTheOldFormatIsRefusedOrKeptByItsUsedColumns) {
    EXPECT_EQ(columnLetters(255), QStringLiteral("IV"));
    for (const bool xlsx : {true, false}) {
        SCOPED_TRACE(xlsx ? "xlsx" : "xls");
        const QString file = writeFullExtent(path(xlsx ? "full.xlsx" : "full.xls"), xlsx);

        ReadLimits import; // as a goods import reads
        import.columns = 18;
        import.rows = 10002;
        qint64 reports = 0;
        import.progress = [&](qint64 done, qint64 total) { EXPECT_LE(done, total);
        ++reports;
        return true;
    };
    // 65,536 rows against a limit of 10,002: the read must throw TooManyRows, with the message
    // XlsError::tooManyRows builds. At least one progress report must come first, each within its
    // total.
    try {
        WorkbookReader::open(file, import)->rows(0);
        ADD_FAILURE() << "read";
    } catch (const XlsError& e) {
        EXPECT_EQ(e.kind(), XlsErrorKind::TooManyRows);
        EXPECT_EQ(e.text(), XlsError::tooManyRows(file, 10002).text());
    }
    EXPECT_GT(reports, 0);

    ReadLimits used;
    used.columns = 3;
    // With only a column limit every row is read. r * 1000 + 2 in column C shows that no row was
    // shifted or dropped, and no row holds more than the three cells asked for.
    const QList<Row> rows = WorkbookReader::open(file, used)->rows(0);
    ASSERT_EQ(rows.size(), Worksheet::kMaxRows);
    for (const int r : {0, 10001, Worksheet::kMaxRows - 1}) {
        ASSERT_EQ(rows[r].size(), 3) << r;
        EXPECT_EQ(rows[r][2].toDouble(), r * 1000.0 + 2) << r;
    }
    for (const Row& row : rows)
        ASSERT_LE(row.size(), 3);
}
} // namespace

} // namespace
