#pragma once

#include <QString>
#include <QStringList>

namespace report {
class ReportEngine;
}

namespace testsupport {

// The text of a PDF as pdftotext reads it (layout kept), one entry per page.
QStringList pdfPages(const QString& pdfPath);
QString pdfText(const QString& pdfPath);
// What a prepared report prints: written to a temporary PDF and read back as above.
QString printedText(report::ReportEngine& engine);

} // namespace testsupport
