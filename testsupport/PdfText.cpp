/*
 * Reads printed text back from PDFs by running the external pdftotext tool: printedText first
 * exports a report to a temporary PDF, and pdfPages splits the text at form feeds.
 */
#include "PdfText.h"

#include "ReportEngine.h"

#include <QProcess>
#include <QTemporaryDir>

namespace testsupport {

QString pdfText(const QString& pdfPath) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                          QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
    // A timeout, crash or non-zero exit yields a marked error text instead of an empty one, so a
    // failed comparison shows the tool's error output.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList pdfPages(const QString& pdfPath) {
    QStringList pages = pdfText(pdfPath).split(QLatin1Char('\f'));
    // A trailing form feed leaves an empty last piece, which is not a page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString printedText(report::ReportEngine& engine) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
    if (!engine.exportPdf(pdf))
        return QStringLiteral("<no pdf: %1>").arg(engine.errorText());
    return pdfText(pdf);
}

} // namespace testsupport
