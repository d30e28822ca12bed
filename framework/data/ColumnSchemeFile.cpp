/*
 * Reads and writes a grid's column scheme as scrambled records in an INI file. Save parses the
 * whole file, updates or appends one key per named column in the grid's section, and writes
 * everything back as one replacement. Load parses the file, finds the section and keeps the
 * records that decode.
 */
#include "ColumnSchemeFile.h"

#include "PublicUtils.h"
#include "TextUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <algorithm>
#include <exception>

namespace {

// The number of items a record needs; DecodeRecord ignores any items beyond these.
constexpr int kRecordItems = 7;
constexpr int kDefaultWidth = 64;

struct IniSection {
    QString name;
    QVector<QPair<QString, QString>> keys;
};

// Sections and keys of an INI text; lines that are neither are dropped. Names compare without case
// as in the INI files of the old platform.
QVector<IniSection> parseIni(const QByteArray& bytes) {
    QVector<IniSection> sections;
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A repeated section name makes a second section, and findSection only ever returns
            // the first.
            sections.push_back({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Keys before the first section and lines with nothing before '=' are dropped; a value
        // keeps any further '=' signs.
        if (eq <= 0 || sections.isEmpty())
            continue;
        sections.last().keys.push_back({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return sections;
}

// Lines end in CR LF and a blank line parts the sections. Comment lines and dropped lines of the
// file that was read are not written back.
QByteArray writeIni(const QVector<IniSection>& sections) {
    QString out;
    for (const IniSection& s : sections) {
        if (!out.isEmpty())
            out += QLatin1String("\r\n");
        out += QLatin1Char('[') + s.name + QLatin1String("]\r\n");
        for (const auto& [key, value] : s.keys)
            out += key + QLatin1Char('=') + value + QLatin1String("\r\n");
    }
    return out.toUtf8();
}

IniSection* findSection(QVector<IniSection>& sections, const QString& name) {
    for (IniSection& s : sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

QString quoteItem(const QString& item) {
    // An item is quoted when it holds a comma or a double quote, or has blanks at either end. For
    // example, a"b is written as "a""b".
    const bool plain = !item.contains(QLatin1Char(',')) && !item.contains(QLatin1Char('"')) &&
                       item.trimmed().size() == item.size();
    if (plain)
        return item;
    QString s = item;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Splits at commas; an item that starts with a double quote runs to its closing quote (doubled
// quotes stand for one).
QStringList splitItems(const QString& text) {
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Every input gives at least one item: empty text gives one empty item, and "a," splits into a
    // and an empty last item.
    while (true) {
        QString item;
        if (i < n && text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    // Traced: "a""b",x gives a"b, then x.
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
            // Anything between the closing quote and the next comma belongs to the item.
            while (i < n && text[i] != QLatin1Char(','))
                item += text[i++];
        } else {
            while (i < n && text[i] != QLatin1Char(','))
                item += text[i++];
        }
        items << item;
        if (i >= n)
            break;
        ++i; // the comma
    }
    return items;
}

QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

ColumnSchemeFile::ColumnSchemeFile(const QString& path) : m_path(path) {}

QString ColumnSchemeFile::PathFor(int functionId) {
    return GetAppFolder() + QStringLiteral("layout/") + QString::number(functionId) + QStringLiteral(".ini");
}

QString ColumnSchemeFile::SectionFor(const QString& windowName, const QString& gridName) {
    return QStringLiteral("%1.%2").arg(windowName, gridName);
}

bool ColumnSchemeFile::Exists() const {
    return QFileInfo::exists(m_path);
}

QString ColumnSchemeFile::EncodeRecord(const TColumnNode& node, int position) {
    // The flags and numbers never need quoting, so only the two titles go through quoteItem before
    // the joined line is scrambled.
    const QStringList items = {quoteItem(node.DesignTitle),
                               quoteItem(node.CustomTitle),
                               flag(node.Visible),
                               flag(node.Fixed),
                               flag(node.Sort),
                               QString::number(node.Width),
                               QString::number(position)};
    return ScrambleText(items.join(QLatin1Char(',')));
}

std::optional<ColumnSchemeFile::Entry> ColumnSchemeFile::DecodeRecord(const QString& fieldName,
                                                                      const QString& value) {
    if (fieldName.isEmpty() || value.trimmed().isEmpty())
        return std::nullopt;
    QString text;
    // An unscramble that throws counts as a damaged record, the same as one with too few items.
    try {
        text = UnscrambleText(value.trimmed());
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const QStringList items = splitItems(text);
    if (items.size() < kRecordItems)
        return std::nullopt;
    bool ok = false;
    // Position decides whether the record is kept: no number or a negative one drops it, while a
    // bad width only falls back to 64.
    const int position = items[6].trimmed().toInt(&ok);
    if (!ok || position < 0)
        return std::nullopt;
    Entry e;
    e.Position = position;
    e.Node.FieldName = fieldName;
    e.Node.DesignTitle = items[0];
    e.Node.CustomTitle = items[1];
    // Only an exact 1 sets a flag, and any other text reads as off. Titles keep their blanks,
    // since quoted items may carry them.
    e.Node.Visible = items[2].trimmed() == QLatin1String("1");
    e.Node.Fixed = items[3].trimmed() == QLatin1String("1");
    e.Node.Sort = items[4].trimmed() == QLatin1String("1");
    const int width = items[5].trimmed().toInt(&ok);
    e.Node.Width = ok && width >= 0 ? width : kDefaultWidth;
    return e;
}

bool ColumnSchemeFile::Save(const QString& section, const QVector<TColumnNode>& nodes, QString* error) const {
    const auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("无法创建文件夹：%1").arg(info.absolutePath()));

    QVector<IniSection> sections;
    // A file that is absent or cannot be opened for reading counts as empty, and the write below
    // then holds this section alone.
    if (QFile in(m_path); in.open(QIODevice::ReadOnly))
        sections = parseIni(in.readAll());
    IniSection* s = findSection(sections, section);
    if (!s) {
        sections.push_back({section, {}});
        s = &sections.last();
    }
    // Positions are indexes in nodes and count the nodes without a field name, so nodes A,
    // (unnamed), C are stored at 0 and 2.
    for (int i = 0; i < nodes.size(); ++i) {
        const TColumnNode& node = nodes[i];
        if (node.FieldName.isEmpty())
            continue;
        const QString value = EncodeRecord(node, i);
        // The field name matches an existing key without regard to case; that key keeps its
        // spelling and only its value changes. Keys of columns missing from nodes stay in the
        // file.
        auto it = std::find_if(s->keys.begin(), s->keys.end(), [&](const auto& kv) {
            return kv.first.compare(node.FieldName, Qt::CaseInsensitive) == 0;
        });
        if (it != s->keys.end())
            it->second = value;
        else
            s->keys.push_back({node.FieldName, value});
    }

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the previous file whole.
    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly) || out.write(writeIni(sections)) < 0 || !out.commit())
        return fail(out.errorString());
    if (error)
        error->clear();
    return true;
}

QVector<ColumnSchemeFile::Entry> ColumnSchemeFile::Load(const QString& section) const {
    QVector<Entry> entries;
    QFile in(m_path);
    if (!in.open(QIODevice::ReadOnly))
        return entries;
    QVector<IniSection> sections = parseIni(in.readAll());
    const IniSection* s = findSection(sections, section);
    if (!s)
        return entries;
    // Entries come in file order, not sorted by Position.
    for (const auto& [key, value] : s->keys)
        if (std::optional<Entry> e = DecodeRecord(key, value))
            entries << *e;
    return entries;
}

bool ColumnSchemeFile::Remove() const {
    // Also true when there was no file to delete.
    return !Exists() || QFile::remove(m_path);
}
