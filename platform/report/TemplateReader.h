#pragma once

#include "ReportTemplate.h"

#include <QByteArray>
#include <QString>
#include <optional>

class QXmlStreamReader;

namespace report {

// Reads the XML template format described in report/FORMAT.md. Unknown elements and attributes
// are errors, so that a misspelt name does not silently print something else.
class TemplateReader {
public:
    static constexpr int MaxDataDepth = 8; // <data> inside <data>, counting the outermost

    std::optional<ReportTemplate> read(const QByteArray& xml);
    std::optional<ReportTemplate> readFile(const QString& path);
    // "line N: what is wrong"; empty after a successful read.
    QString errorText() const { return m_error; }

private:
    bool fail(QXmlStreamReader& xml, const QString& message);
    bool readReport(QXmlStreamReader& xml, ReportTemplate& t);
    bool readPage(QXmlStreamReader& xml, ReportTemplate& t);
    bool readBand(QXmlStreamReader& xml, ReportBand& band);
    bool readData(QXmlStreamReader& xml, DataBand& data, int depth);
    bool readGroup(QXmlStreamReader& xml, DataBand::Group& group);
    bool readObject(QXmlStreamReader& xml, ReportObject& object);
    bool checkAttributes(QXmlStreamReader& xml, const QStringList& allowed);

    QString m_error;
};

} // namespace report
