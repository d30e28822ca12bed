#include "XlsxReader.h"

#include "XlsError.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>
#include <algorithm>
#include <zip.h>

namespace xls {

namespace {

// A part that inflates beyond this is taken for a damaged or hostile package.
constexpr qint64 kMaxPartSize = qint64(512) << 20;
// No tag, text, comment or run of spaces of a real part comes near this; a larger piece is refused
// before the XML reader has to hold it.
constexpr qint64 kMaxPieceSize = qint64(1) << 20;
// Sheets, relationships, number formats and cell formats a workbook may name.
constexpr qsizetype kMaxEntries = 65536;
constexpr int kMaxRows = 1048576;
constexpr int kXlsxReaderMaxColumns = 16384;
constexpr qint64 kMaxCells = qint64(65536) * 256;
// Characters of text kept: the shared texts of the workbook, and the own texts of a sheet read.
constexpr qint64 kMaxTextChars = qint64(64) << 20;

// One part of the package, inflated a block at a time as the XML reader asks for it. It counts
// what it hands out: in all, and since the reader last completed a token (mark()); beyond either
// bound it hands out nothing more and remembers why.
class PartDevice : public QIODevice {
public:
    enum class Fault { None, Damaged, TooLarge };

    explicit PartDevice(zip_file_t* file) : m_file(file) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~PartDevice() override { zip_fclose(m_file); }

    bool isSequential() const override { return true; }
    Fault fault() const { return m_fault; }
    void mark() { m_sinceMark = 0; }
    qint64 total() const { return m_total; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (m_fault != Fault::None || m_ended)
            return -1;
        if (m_total > kMaxPartSize || m_sinceMark > kMaxPieceSize) {
            m_fault = Fault::TooLarge;
            return -1;
        }
        // Reading on to the end lets libzip check the entry's checksum.
        const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(maxSize));
        if (n < 0) {
            m_fault = Fault::Damaged;
            return -1;
        }
        m_ended = n == 0;
        m_total += n;
        m_sinceMark += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* m_file;
    qint64 m_total = 0;
    qint64 m_sinceMark = 0;
    Fault m_fault = Fault::None;
    bool m_ended = false;
};

// A part read as XML, token by token, without recursion; every failure throws the reader's error.
class XmlPart {
public:
    XmlPart(zip_t* zip, qint64 index, const QString& path) : m_path(path) {
        zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(index), 0);
        if (!file)
            throw XlsError::damaged(path);
        m_device = std::make_unique<PartDevice>(file);
        m_xml.setDevice(m_device.get());
    }

    // Moves to the next token; false at the end of the part.
    bool next() {
        m_xml.readNext();
        m_device->mark();
        if (m_device->fault() == PartDevice::Fault::TooLarge)
            throw XlsError::tooLarge(m_path);
        if (m_xml.hasError() || m_device->fault() != PartDevice::Fault::None)
            throw XlsError::damaged(m_path);
        return !m_xml.atEnd();
    }
    bool isStart(QLatin1String name) const { return m_xml.isStartElement() && m_xml.name() == name; }
    bool isEnd(QLatin1String name) const { return m_xml.isEndElement() && m_xml.name() == name; }
    QXmlStreamAttributes attributes() const { return m_xml.attributes(); }
    QStringView name() const { return m_xml.name(); }
    // The bytes of the part inflated so far.
    qint64 done() const { return m_device->total(); }

    // Moves to the next child element of the current element: false at the current element's end.
    bool nextChild() {
        while (next()) {
            if (m_xml.isStartElement())
                return true;
            if (m_xml.isEndElement())
                return false;
        }
        throw XlsError::damaged(m_path);
    }
    // Moves past the end of the current element.
    void skip() { readToEnd(nullptr); }
    // The text of the current element (<t>, <v>); elements inside are skipped.
    QString text() {
        QString text;
        readToEnd(&text);
        return text;
    }
    // The text of the <t> elements of the current element (a shared text item or an inline
    // string), in runs or not, leaving out phonetic runs. Runs do not nest in a real workbook: one
    // inside another is damage.
    QString richText() {
        QString text;
        bool inRun = false;
        while (true) {
            if (!nextChild()) {
                if (!inRun)
                    return text;
                inRun = false;
            } else if (m_xml.name() == QLatin1String("t")) {
                append(text, this->text());
            } else if (m_xml.name() == QLatin1String("r")) {
                if (inRun)
                    throw XlsError::damaged(m_path);
                inRun = true;
            } else {
                skip();
            }
        }
    }

private:
    // Moves past the end of the current element, collecting its own text when asked to.
    void readToEnd(QString* text) {
        for (qint64 depth = 1; depth > 0;) {
            if (!next())
                throw XlsError::damaged(m_path);
            if (m_xml.isStartElement())
                ++depth;
            else if (m_xml.isEndElement())
                --depth;
            else if (text && depth == 1 && m_xml.isCharacters())
                append(*text, m_xml.text());
        }
    }
    void append(QString& text, QStringView more) const {
        if (text.size() + more.size() > kMaxPieceSize)
            throw XlsError::tooLarge(m_path);
        text += more;
    }

    QString m_path;
    std::unique_ptr<PartDevice> m_device;
    QXmlStreamReader m_xml;
};

struct Relationship {
    QString type;
    QString target;
};

QString folderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// A relationship target as a package path: relative to the folder of the part that names it, or
// from the package's root when it starts with '/'; "." and ".." steps are resolved either way.
QString resolve(const QString& folder, const QString& target) {
    QStringList parts;
    if (!target.startsWith(u'/') && !folder.isEmpty())
        parts = folder.split(u'/');
    for (const QString& step : target.split(u'/')) {
        if (step == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (!step.isEmpty() && step != QLatin1String(".")) {
            parts.append(step);
        }
    }
    return parts.join(u'/');
}

QString relationshipsOf(const QString& part) {
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") + file +
           QStringLiteral(".rels");
}

QHash<QString, Relationship> readRelationships(XmlPart& xml, const QString& path) {
    QHash<QString, Relationship> result;
    while (xml.next()) {
        if (!xml.isStart(QLatin1String("Relationship")))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
            continue;
        if (result.size() >= kMaxEntries)
            throw XlsError::tooLarge(path);
        result.insert(a.value(QLatin1String("Id")).toString(), {a.value(QLatin1String("Type")).toString(),
                                                                a.value(QLatin1String("Target")).toString()});
    }
    return result;
}

bool typeIs(const QString& type, QLatin1String kind) {
    return type.endsWith(u'/' + QString(kind));
}

// The relationship id of a <sheet>: the "id" attribute of the relationships namespace.
QString relationshipId(const QXmlStreamAttributes& attributes) {
    for (const QXmlStreamAttribute& a : attributes)
        if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
            return a.value().toString();
    return {};
}

// A row or column number from 1 to limit as an index from 0; false for anything else, checked
// before any arithmetic.
bool parseIndex(QStringView text, qint64 limit, int& index) {
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok || number < 1 || number > limit)
        return false;
    index = int(number - 1);
    return true;
}

// "BC12" → column 54, row 11 (both from 0); false for a malformed reference.
bool parseReference(QStringView ref, int& row, int& column) {
    qsizetype i = 0;
    qint64 c = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        const char16_t ch = ref[i].toUpper().unicode();
        if (ch < u'A' || ch > u'Z')
            return false;
        c = c * 26 + (ch - u'A' + 1);
        if (c > kXlsxReaderMaxColumns)
            return false;
        ++i;
    }
    if (c == 0)
        return false;
    if (!parseIndex(ref.mid(i), kMaxRows, row))
        return false;
    column = int(c - 1);
    return true;
}

} // namespace

XlsxReader::XlsxReader(const QString& path, Limits limits)
    : WorkbookReader(path, std::move(limits)), m_path(path) {
    int error = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!m_zip) {
        if (error == ZIP_ER_NOENT || error == ZIP_ER_OPEN || error == ZIP_ER_READ)
            throw XlsError(XlsErrorKind::FileAccess, QStringLiteral("无法打开文件【%1】。").arg(path));
        throw XlsError::damaged(path);
    }
    try {
        QString workbookPart;
        if (const qint64 index = locate(QStringLiteral("_rels/.rels"), false); index >= 0) {
            XmlPart xml(m_zip, index, path);
            for (const Relationship& r : readRelationships(xml, path))
                if (typeIs(r.type, QLatin1String("officeDocument")))
                    workbookPart = resolve(QString(), r.target);
        }
        if (workbookPart.isEmpty())
            workbookPart = QStringLiteral("xl/workbook.xml");
        const qint64 workbookIndex = locate(workbookPart, false);
        if (workbookIndex < 0)
            throw XlsError::notAWorkbook(path);
        const QString folder = folderOf(workbookPart);
        XmlPart relsXml(m_zip, locate(relationshipsOf(workbookPart), true), path);
        const QHash<QString, Relationship> rels = readRelationships(relsXml, path);

        XmlPart xml(m_zip, workbookIndex, path);
        bool sawWorkbook = false;
        while (xml.next()) {
            if (xml.isStart(QLatin1String("workbook"))) {
                sawWorkbook = true;
            } else if (xml.isStart(QLatin1String("workbookPr"))) {
                const QStringView v = xml.attributes().value(QLatin1String("date1904"));
                m_date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (xml.isStart(QLatin1String("sheet"))) {
                const QXmlStreamAttributes a = xml.attributes();
                const auto rel = rels.constFind(relationshipId(a));
                if (rel == rels.cend() || !typeIs(rel->type, QLatin1String("worksheet")))
                    continue; // chart sheets and dialog sheets hold no cells
                if (m_sheetNames.size() >= kMaxEntries)
                    throw XlsError::tooLarge(path);
                m_sheetNames.append(a.value(QLatin1String("name")).toString());
                m_sheetParts.append(resolve(folder, rel->target));
            }
        }
        if (!sawWorkbook)
            throw XlsError::notAWorkbook(path);
        if (m_sheetNames.isEmpty())
            throw XlsError(XlsErrorKind::Damaged,
                           QStringLiteral("【%1】无法读取：工作簿中没有可读取的工作表。")
                               .arg(QFileInfo(path).fileName()));
        // One table of shared texts and one of styles; further ones would only repeat the cost. The
        // shared texts are read with a sheet, and only those its kept cells use.
        QString styles;
        for (const Relationship& r : rels) {
            if (m_sharedStringsPart.isEmpty() && typeIs(r.type, QLatin1String("sharedStrings")))
                m_sharedStringsPart = resolve(folder, r.target);
            else if (styles.isEmpty() && typeIs(r.type, QLatin1String("styles")))
                styles = resolve(folder, r.target);
        }
        if (!styles.isEmpty())
            readStyles(styles);
    } catch (...) {
        zip_discard(m_zip);
        m_zip = nullptr;
        throw;
    }
}

XlsxReader::~XlsxReader() {
    if (m_zip)
        zip_discard(m_zip);
}

qint64 XlsxReader::locate(const QString& name, bool required) const {
    const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
    zip_stat_t st;
    zip_stat_init(&st);
    if (index >= 0 && zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0)
        throw XlsError::damaged(m_path);
    if (index < 0 || ((st.valid & ZIP_STAT_SIZE) && st.size == 0)) {
        if (required)
            throw XlsError::damaged(m_path);
        return -1;
    }
    // The size the package states; the part's stream counts what really inflates.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(kMaxPartSize))
        throw XlsError::tooLarge(m_path);
    return index;
}

qint64 XlsxReader::partSize(qint64 index) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return 0;
    return qint64(st.size);
}

void XlsxReader::readSharedStrings(QList<Row>& rows, std::vector<SharedCell>& cells) {
    if (cells.empty())
        return;
    if (m_sharedStringsPart.isEmpty())
        throw XlsError::damaged(m_path);
    // The table is read in one pass, keeping only the texts of the cells kept.
    std::sort(cells.begin(), cells.end(),
              [](const SharedCell& a, const SharedCell& b) { return a.index < b.index; });
    const qint64 index = locate(m_sharedStringsPart, true);
    const qint64 size = partSize(index);
    XmlPart xml(m_zip, index, m_path);
    qint64 item = -1;
    qint64 chars = 0;
    size_t next = 0;
    while (next < cells.size() && xml.next()) {
        step(xml.done(), size);
        if (!xml.isStart(QLatin1String("si")))
            continue;
        if (++item < cells[next].index) {
            xml.skip();
            continue;
        }
        const QString text = xml.richText();
        for (; next < cells.size() && cells[next].index == item; ++next) {
            chars += text.size();
            if (chars > kMaxTextChars)
                throw XlsError::tooLarge(m_path);
            if (!text.isEmpty())
                place(rows, cells[next].row, cells[next].column, text);
        }
    }
    if (next < cells.size())
        throw XlsError::damaged(m_path); // a cell names a text the table does not have
}

void XlsxReader::readStyles(const QString& name) {
    QHash<int, QString> customFormats;
    QList<int> xfFormats;
    XmlPart xml(m_zip, locate(name, true), m_path);
    bool inCellFormats = false;
    while (xml.next()) {
        if (xml.isStart(QLatin1String("numFmt"))) {
            const QXmlStreamAttributes a = xml.attributes();
            if (customFormats.size() >= kMaxEntries)
                throw XlsError::tooLarge(m_path);
            customFormats.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                 a.value(QLatin1String("formatCode")).toString());
        } else if (xml.isStart(QLatin1String("cellXfs"))) {
            inCellFormats = true;
        } else if (inCellFormats && xml.isStart(QLatin1String("xf"))) {
            if (xfFormats.size() >= kMaxEntries)
                throw XlsError::tooLarge(m_path);
            xfFormats.append(xml.attributes().value(QLatin1String("numFmtId")).toInt());
        } else if (xml.isEnd(QLatin1String("cellXfs"))) {
            inCellFormats = false;
        }
    }
    for (int id : xfFormats) {
        const auto custom = customFormats.constFind(id);
        m_styleKinds.push_back(custom != customFormats.cend() ? ExcelDate::formatKind(*custom)
                                                              : ExcelDate::builtInFormatKind(id));
    }
}

QVariant XlsxReader::value(const QString& type, const QString& text, int style) const {
    if (text.isEmpty())
        return {};
    if (type == QLatin1String("str") || type == QLatin1String("inlineStr") || type == QLatin1String("e"))
        return text;
    if (type == QLatin1String("b"))
        return text.trimmed() == QLatin1String("1") || text.trimmed() == QLatin1String("true");
    if (type == QLatin1String("d")) {
        const QDateTime dt = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
        return dt.isValid() ? QVariant(dt) : QVariant(text);
    }
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok)
        return text;
    const ExcelDate::Kind kind = style >= 0 && size_t(style) < m_styleKinds.size()
                                     ? m_styleKinds[size_t(style)]
                                     : ExcelDate::Kind::None;
    return ExcelDate::cellValue(number, kind, m_date1904);
}

QList<WorkbookReader::Row> XlsxReader::readRows(int sheet) {
    if (sheet < 0 || sheet >= m_sheetParts.size())
        throw XlsError(XlsErrorKind::Invalid, QStringLiteral("工作簿【%1】没有第%2张工作表。")
                                                  .arg(QFileInfo(m_path).fileName())
                                                  .arg(sheet + 1));
    QList<Row> rows;
    std::vector<SharedCell> shared;
    const qint64 index = locate(m_sheetParts.at(sheet), true);
    const qint64 size = partSize(index);
    XmlPart xml(m_zip, index, m_path);
    int row = -1;
    int column = -1;
    qint64 cells = 0;
    qint64 chars = 0;
    while (xml.next()) {
        step(xml.done(), size);
        if (xml.isStart(QLatin1String("row"))) {
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            if (r.isEmpty()) {
                if (++row >= kMaxRows)
                    throw XlsError::damaged(m_path);
            } else if (!parseIndex(r, kMaxRows, row)) {
                throw XlsError::damaged(m_path);
            }
            column = -1;
        } else if (xml.isStart(QLatin1String("c"))) {
            const QXmlStreamAttributes a = xml.attributes();
            const QStringView ref = a.value(QLatin1String("r"));
            if (ref.isEmpty()) {
                row = std::max(row, 0);
                ++column;
            } else if (!parseReference(ref, row, column)) {
                throw XlsError::damaged(m_path);
            }
            if (column >= kXlsxReaderMaxColumns)
                throw XlsError::damaged(m_path);
            if (!keeps(column)) {
                while (xml.nextChild())
                    xml.skip();
                continue;
            }
            const QString type = a.value(QLatin1String("t")).toString();
            const int style = a.value(QLatin1String("s")).toInt();
            QString text;
            while (xml.nextChild()) {
                if (xml.name() == QLatin1String("v"))
                    text = xml.text();
                else if (xml.name() == QLatin1String("is"))
                    text = xml.richText();
                else
                    xml.skip();
            }
            if (type == QLatin1String("s")) {
                // Placed once the shared texts have been read.
                bool ok = false;
                const qint64 item = text.trimmed().toLongLong(&ok);
                if (!ok || item < 0 || item >= kMaxCells)
                    throw XlsError::damaged(m_path);
                checkRow(row);
                if (qint64(shared.size()) >= kMaxCells)
                    throw XlsError::tooLarge(m_path);
                shared.push_back({row, column, item});
                continue;
            }
            const QVariant v = value(type, text, style);
            if (!v.isValid())
                continue;
            // A sheet holds no more cells than the largest .xls sheet; sparse far-off cells
            // would otherwise fill memory with empty ones.
            cells += std::max<qint64>(1, qint64(column) + 1 - (row < rows.size() ? rows[row].size() : 0)) +
                     std::max<qint64>(0, qint64(row) - rows.size());
            chars += text.size();
            if (cells > kMaxCells || chars > kMaxTextChars)
                throw XlsError::tooLarge(m_path);
            place(rows, row, column, v);
        }
    }
    readSharedStrings(rows, shared);
    return rows;
}

} // namespace xls
