#pragma once

#include "TColumnNode.h"

#include <QString>
#include <QVector>
#include <optional>

// The column scheme of a list window: the INI file "layout/<function ID>.ini" beside the program,
// one section per grid ("<window name>.<grid name>"), one key per grid column (its field name), each
// value the scrambled record "design title,custom title,visible,fixed,sort,width,position" (flags
// "1"/"0", position from 0). Items holding a comma, a double quote or outer blanks are written in
// double quotes with inner quotes doubled. The scramble key is the program's setting (TextUtils).
//
// Reading never fails a window: a missing or unreadable file, a line that is no INI line, and an
// entry that does not unscramble or has too few items or no numeric position are skipped.
class ColumnSchemeFile {
public:
    // A stored column and its position in the saved order.
    struct Entry {
        TColumnNode Node;
        int Position = 0;
    };

    explicit ColumnSchemeFile(const QString& path);
    // GetAppFolder() + "layout/" + the function ID + ".ini".
    static QString PathFor(int functionId);
    // "<window name>.<grid name>", e.g. "frmVipCard.grdEdit".
    static QString SectionFor(const QString& windowName, const QString& gridName);

    const QString& Path() const { return m_path; }
    bool Exists() const;

    // Writes one key per node, its position the node's index, into the section; other sections and
    // keys of the file stay. Creates the folder when missing. False, with the reason in `error`,
    // when the file cannot be written.
    bool Save(const QString& section, const QVector<TColumnNode>& nodes, QString* error = nullptr) const;
    // The entries of a section that read back whole, in file order.
    QVector<Entry> Load(const QString& section) const;
    // Deletes the file (every grid of the window loses its scheme); true when it is gone.
    bool Remove() const;

    // One scrambled record, and its inverse (nothing for a damaged value).
    static QString EncodeRecord(const TColumnNode& node, int position);
    static std::optional<Entry> DecodeRecord(const QString& fieldName, const QString& value);

private:
    QString m_path;
};
