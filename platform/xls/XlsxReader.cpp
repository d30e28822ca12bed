#include "XlsxReader.h"

#include "XlsError.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <zip.h>

namespace xls {

namespace {

// A part larger than this is taken for a damaged or hostile package.
constexpr zip_uint64_t kMaxPartSize = 512ull << 20;
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr qint64 kMaxCells = qint64(65536) * 256;

struct Relationship {
    QString type;
    QString target;
};

QString folderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// A relationship target relative to the folder of the part that names it, as a package path.
QString resolve(const QString& folder, const QString& target) {
    if (target.startsWith(u'/'))
        return target.mid(1);
    QStringList parts = folder.isEmpty() ? QStringList() : folder.split(u'/');
    for (const QString& step : target.split(u'/')) {
        if (step == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (!step.isEmpty() && step != QLatin1String("."))
            parts.append(step);
    }
    return parts.join(u'/');
}

QString relationshipsOf(const QString& part) {
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") + file +
           QStringLiteral(".rels");
}

QHash<QString, Relationship> readRelationships(const QByteArray& xml, bool& ok) {
    QHash<QString, Relationship> result;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("Relationship")) {
            const QXmlStreamAttributes a = reader.attributes();
            if (a.value(QLatin1String("TargetMode")) != QLatin1String("External"))
                result.insert(
                    a.value(QLatin1String("Id")).toString(),
                    {a.value(QLatin1String("Type")).toString(), a.value(QLatin1String("Target")).toString()});
        }
    }
    ok = !reader.hasError();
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

// Text of <t> elements inside the current element (a shared string item or an inline string),
// leaving out phonetic runs.
QString readRichText(QXmlStreamReader& reader) {
    QString text;
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("t"))
            text += reader.readElementText();
        else if (reader.name() == QLatin1String("r"))
            text += readRichText(reader);
        else
            reader.skipCurrentElement();
    }
    return text;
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
        if (c > kMaxColumns)
            return false;
        ++i;
    }
    if (c == 0)
        return false;
    bool ok = false;
    const qint64 r = ref.mid(i).toLongLong(&ok);
    if (!ok || r < 1 || r > kMaxRows)
        return false;
    row = int(r - 1);
    column = int(c - 1);
    return true;
}

} // namespace

XlsxReader::XlsxReader(const QString& path) : m_path(path) {
    int error = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!m_zip) {
        if (error == ZIP_ER_NOENT || error == ZIP_ER_OPEN || error == ZIP_ER_READ)
            throw XlsError(XlsErrorKind::FileAccess, QStringLiteral("无法打开文件【%1】。").arg(path));
        throw XlsError::damaged(path);
    }
    try {
        bool ok = true;
        QString workbookPart;
        const QByteArray packageRels = part(QStringLiteral("_rels/.rels"), false);
        if (!packageRels.isEmpty()) {
            for (const Relationship& r : readRelationships(packageRels, ok))
                if (typeIs(r.type, QLatin1String("officeDocument")))
                    workbookPart = resolve(QString(), r.target);
            if (!ok)
                throw XlsError::damaged(path);
        }
        if (workbookPart.isEmpty())
            workbookPart = QStringLiteral("xl/workbook.xml");
        const QByteArray workbook = part(workbookPart, false);
        if (workbook.isEmpty())
            throw XlsError::notAWorkbook(path);
        const QString folder = folderOf(workbookPart);
        const QHash<QString, Relationship> rels =
            readRelationships(part(relationshipsOf(workbookPart), true), ok);
        if (!ok)
            throw XlsError::damaged(path);

        QXmlStreamReader reader(workbook);
        bool sawWorkbook = false;
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement())
                continue;
            if (reader.name() == QLatin1String("workbook"))
                sawWorkbook = true;
            else if (reader.name() == QLatin1String("workbookPr")) {
                const QStringView v = reader.attributes().value(QLatin1String("date1904"));
                m_date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (reader.name() == QLatin1String("sheet")) {
                const auto rel = rels.constFind(relationshipId(reader.attributes()));
                if (rel == rels.cend() || !typeIs(rel->type, QLatin1String("worksheet")))
                    continue; // chart sheets and dialog sheets hold no cells
                m_sheetNames.append(reader.attributes().value(QLatin1String("name")).toString());
                m_sheetParts.append(resolve(folder, rel->target));
            }
        }
        if (reader.hasError())
            throw XlsError::damaged(path);
        if (!sawWorkbook)
            throw XlsError::notAWorkbook(path);
        if (m_sheetNames.isEmpty())
            throw XlsError(XlsErrorKind::Damaged,
                           QStringLiteral("【%1】无法读取：工作簿中没有可读取的工作表。")
                               .arg(QFileInfo(path).fileName()));
        for (const Relationship& r : rels) {
            if (typeIs(r.type, QLatin1String("sharedStrings")))
                readSharedStrings(resolve(folder, r.target));
            else if (typeIs(r.type, QLatin1String("styles")))
                readStyles(resolve(folder, r.target));
        }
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

QByteArray XlsxReader::part(const QString& name, bool required) const {
    const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0) {
        if (required)
            throw XlsError::damaged(m_path);
        return {};
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        st.size > kMaxPartSize)
        throw XlsError::damaged(m_path);
    zip_file_t* file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file)
        throw XlsError::damaged(m_path);
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    zip_int64_t done = 0;
    while (done < zip_int64_t(st.size)) {
        const zip_int64_t n = zip_fread(file, data.data() + done, st.size - zip_uint64_t(done));
        if (n <= 0)
            break;
        done += n;
    }
    // Reading on to the end lets libzip check the entry's checksum.
    char extra;
    const bool intact = done == zip_int64_t(st.size) && zip_fread(file, &extra, 1) == 0;
    zip_fclose(file);
    if (!intact)
        throw XlsError::damaged(m_path);
    return data;
}

void XlsxReader::readSharedStrings(const QString& name) {
    QXmlStreamReader reader(part(name, true));
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("si"))
            m_sharedStrings.append(readRichText(reader));
    }
    if (reader.hasError())
        throw XlsError::damaged(m_path);
}

void XlsxReader::readStyles(const QString& name) {
    QHash<int, QString> customFormats;
    QList<int> xfFormats;
    QXmlStreamReader reader(part(name, true));
    bool inCellFormats = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QXmlStreamAttributes a = reader.attributes();
            if (reader.name() == QLatin1String("numFmt"))
                customFormats.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                     a.value(QLatin1String("formatCode")).toString());
            else if (reader.name() == QLatin1String("cellXfs"))
                inCellFormats = true;
            else if (inCellFormats && reader.name() == QLatin1String("xf"))
                xfFormats.append(a.value(QLatin1String("numFmtId")).toInt());
        } else if (reader.isEndElement() && reader.name() == QLatin1String("cellXfs")) {
            inCellFormats = false;
        }
    }
    if (reader.hasError())
        throw XlsError::damaged(m_path);
    for (int id : xfFormats) {
        const auto custom = customFormats.constFind(id);
        m_styleKinds.push_back(custom != customFormats.cend() ? ExcelDate::formatKind(*custom)
                                                              : ExcelDate::builtInFormatKind(id));
    }
}

QVariant XlsxReader::value(const QString& type, const QString& text, int style) const {
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = text.trimmed().toInt(&ok);
        if (!ok || index < 0 || index >= m_sharedStrings.size())
            throw XlsError::damaged(m_path);
        const QString& s = m_sharedStrings.at(index);
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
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

QList<WorkbookReader::Row> XlsxReader::rows(int sheet) {
    if (sheet < 0 || sheet >= m_sheetParts.size())
        throw XlsError(XlsErrorKind::Invalid, QStringLiteral("工作簿【%1】没有第%2张工作表。")
                                                  .arg(QFileInfo(m_path).fileName())
                                                  .arg(sheet + 1));
    QList<Row> rows;
    QXmlStreamReader reader(part(m_sheetParts.at(sheet), true));
    int row = -1;
    int column = -1;
    qint64 cells = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("row")) {
            const QStringView r = reader.attributes().value(QLatin1String("r"));
            bool ok = true;
            row = r.isEmpty() ? row + 1 : r.toInt(&ok) - 1;
            if (!ok || row < 0 || row >= kMaxRows)
                throw XlsError::damaged(m_path);
            column = -1;
        } else if (reader.name() == QLatin1String("c")) {
            const QXmlStreamAttributes a = reader.attributes();
            const QStringView ref = a.value(QLatin1String("r"));
            if (ref.isEmpty()) {
                row = std::max(row, 0);
                ++column;
            } else if (!parseReference(ref, row, column)) {
                throw XlsError::damaged(m_path);
            }
            if (column >= kMaxColumns)
                throw XlsError::damaged(m_path);
            const QString type = a.value(QLatin1String("t")).toString();
            const int style = a.value(QLatin1String("s")).toInt();
            QString text;
            while (reader.readNextStartElement()) {
                if (reader.name() == QLatin1String("v"))
                    text = reader.readElementText();
                else if (reader.name() == QLatin1String("is"))
                    text = readRichText(reader);
                else
                    reader.skipCurrentElement();
            }
            if (reader.hasError())
                break;
            const QVariant v = value(type, text, style);
            if (!v.isValid())
                continue;
            // A sheet holds no more cells than the largest .xls sheet; sparse far-off cells
            // would otherwise fill memory with empty ones.
            cells += std::max<qint64>(1, qint64(column) + 1 - (row < rows.size() ? rows[row].size() : 0)) +
                     std::max<qint64>(0, qint64(row) - rows.size());
            if (cells > kMaxCells)
                throw XlsError(
                    XlsErrorKind::Damaged,
                    QStringLiteral("【%1】的工作表太大，无法读取。").arg(QFileInfo(m_path).fileName()));
            place(rows, row, column, v);
        }
    }
    if (reader.hasError())
        throw XlsError::damaged(m_path);
    return rows;
}

} // namespace xls
