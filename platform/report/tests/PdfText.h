#pragma once

#include <QString>
#include <QStringList>

namespace report::test {

// The text of a PDF as pdftotext reads it (layout kept), one entry per page.
QStringList pdfPages(const QString& pdfPath);
QString pdfText(const QString& pdfPath);

} // namespace report::test
