#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace xls {

// The workbook's table of cell texts (SST): each distinct text once, cells refer to it by index.
class SharedStringTable {
public:
    // The text's index; counts one more reference.
    quint32 add(const QString& text);
    quint32 uniqueCount() const { return quint32(m_strings.size()); }
    quint32 totalCount() const { return m_total; }
    const QStringList& strings() const { return m_strings; }

    // Appends the SST record with the CONTINUE records it needs and the EXTSST index; stream
    // positions in the index count from the start of stream, which is the workbook stream.
    void write(QByteArray& stream) const;

private:
    QHash<QString, quint32> m_index;
    QStringList m_strings;
    quint32 m_total = 0;
};

} // namespace xls
