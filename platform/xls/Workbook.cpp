/*
 * Keeps the workbook's sheets and its table of distinct cell formats, and turns them into file
 * bytes. addSheet makes each name valid and unique before it creates the sheet. addFormat returns
 * one index per distinct format, so cells can share it. toBytes passes the whole workbook to
 * BiffWriter and wraps the stream it builds in a compound file, which save writes out.
 */
#include "Workbook.h"

#include "BiffWriter.h"
#include "CompoundFile.h"
#include "XlsError.h"

#include <QSaveFile>

namespace xls {

namespace {

constexpr int kMaxSheetName = 31;
constexpr int kMaxNumberFormat = 255;

// Two fonts share a key only when every field here matches; the four style flags become adjacent
// digits, so bold alone gives "1000".
QString fontKey(const CellFont& f) {
    return QStringLiteral("%1|%2|%3%4%5%6|%7|%8")
        .arg(f.name)
        .arg(f.size)
        .arg(int(f.bold))
        .arg(int(f.italic))
        .arg(int(f.strikeOut))
        .arg(int(f.underline))
        .arg(f.colour)
        .arg(f.charset);
}

QString borderKey(const CellBorder& b) {
    return QStringLiteral("%1:%2").arg(int(b.style)).arg(b.colour);
}

// The dedup key of a format: a missing font is "-", and the fields are joined with U+001F between
// them.
QString formatKey(const CellFormat& f) {
    return QStringList{f.font ? fontKey(*f.font) : QStringLiteral("-"),
                       QString::number(int(f.horizontal)),
                       QString::number(int(f.vertical)),
                       QString::number(int(f.wrap)),
                       borderKey(f.left),
                       borderKey(f.right),
                       borderKey(f.top),
                       borderKey(f.bottom),
                       QString::number(f.fillColour),
                       f.numberFormat}
        .join(QChar(0x1F));
}

// Keeps at most length code units without ending on a lone high surrogate: with length 31 and a
// pair at indexes 30 and 31, 30 units are kept.
QString cutTo(const QString& text, qsizetype length) {
    if (text.size() <= length)
        return text;
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

QString trimApostrophes(QString s) {
    while (s.startsWith(u'\''))
        s.remove(0, 1);
    while (s.endsWith(u'\''))
        s.chop(1);
    return s;
}

} // namespace

Workbook::Workbook() {
    // Format 0 is the default CellFormat, so the default format argument of every Worksheet setter
    // always exists.
    addFormat(CellFormat{});
}

Workbook::~Workbook() = default;

QString Workbook::validSheetName(const QString& name) {
    QString s = name;
    for (QChar& c : s)
        if (c == u':' || c == u'\\' || c == u'/' || c == u'?' || c == u'*' || c == u'[' || c == u']')
            c = u'_';
    // Trimmed before cutting so the 31 units go to kept characters, and trimmed again because the
    // cut can end on an apostrophe.
    s = trimApostrophes(cutTo(trimApostrophes(s), kMaxSheetName));
    if (s.isEmpty())
        return QStringLiteral("Sheet1");
    if (s.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        s += u'_';
    return s;
}

Worksheet& Workbook::addSheet(const QString& name) {
    const QString base = validSheetName(name);
    auto taken = [this](const QString& candidate) {
        for (const auto& sheet : m_sheets)
            if (sheet->name().compare(candidate, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QString unique = base;
    // Counts up from 2 until no sheet has the name, ignoring case: "Data", then "Data (2)", then
    // "Data (3)".
    for (int n = 2; taken(unique); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        // The base is cut so that name and suffix stay within 31: a 31-unit base with " (2)" keeps
        // 27 units.
        unique = trimApostrophes(cutTo(base, kMaxSheetName - suffix.size())) + suffix;
    }
    m_sheets.push_back(std::unique_ptr<Worksheet>(new Worksheet(*this, unique)));
    return *m_sheets.back();
}

int Workbook::addFormat(const CellFormat& format) {
    if (format.numberFormat.size() > kMaxNumberFormat)
        throw XlsError(XlsErrorKind::Invalid, QStringLiteral("数字格式【%1】超过%2个字符。")
                                                  .arg(format.numberFormat.left(40))
                                                  .arg(kMaxNumberFormat));
    const QString key = formatKey(format);
    const auto found = m_formatIndex.constFind(key);
    if (found != m_formatIndex.cend())
        return *found;
    // The limit counts format 0 too, so 3999 formats can be added.
    if (int(m_formats.size()) >= kMaxFormats)
        throw XlsError(XlsErrorKind::Invalid,
                       QStringLiteral("单元格格式超过Excel允许的最大数目%1。").arg(kMaxFormats));
    m_formats.push_back(format);
    const int index = int(m_formats.size()) - 1;
    m_formatIndex.insert(key, index);
    return index;
}

QByteArray Workbook::toBytes() const {
    return CompoundFile::build(QStringLiteral("Workbook"), BiffWriter(*this).workbookStream());
}

void Workbook::save(const QString& path) const {
    const QByteArray bytes = toBytes();
    QSaveFile file(path);
    // QSaveFile replaces path only on commit; a failed open, a short write or a failed commit
    // throws FileAccess with its error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw XlsError(XlsErrorKind::FileAccess,
                       QStringLiteral("无法写入文件【%1】：%2").arg(path, file.errorString()));
}

} // namespace xls
