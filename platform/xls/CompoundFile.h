#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace xls {

// An OLE2 compound file (512-byte sectors) written with libgsf.
class CompoundFile {
public:
    // The bytes of a compound file whose root holds one stream, streamName, with data.
    static QByteArray build(const QString& streamName, const QByteArray& data);

    // The root stream of the compound file at path named like one of names (letter case ignored,
    // the first name found wins); its name goes to foundName. Throws XlsError: Damaged when the
    // file is no readable compound file, NotAWorkbook when it holds none of the streams.
    static QByteArray readStream(const QString& path, const QStringList& names, QString* foundName = nullptr);
};

} // namespace xls
