#include "BillPrinting.h"

#include "ClientDataSet.h"
#include "ReportEngine.h"

#include <QFileInfo>
#include <QImageReader>

namespace {

// Templates measure in millimetres; the logo rule counts screen pixels at 96 per inch.
constexpr double kPixelsPerMm = 96.0 / 25.4;
constexpr int kLogoEdge = 70;

} // namespace

void SetRowVariables(report::ReportEngine& engine, const db::ClientDataSet& row) {
    for (int i = 0; i < row.fieldCount(); ++i)
        engine.setVariable(row.field(i)->fieldName(), row.field(i)->displayText());
}

QSize FitLogoBox(const QSize& image, const QSize& box) {
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0)
        return box;
    if (h < box.height())
        return image;
    if (w == h)
        return {kLogoEdge, kLogoEdge};
    const int widthAtEdge = int(double(w) / h * kLogoEdge);
    if (w < h)
        return {widthAtEdge, kLogoEdge};
    if (w < box.width())
        return box;
    const int height = int(double(h) / w * box.width());
    if (height > kLogoEdge)
        return {widthAtEdge, kLogoEdge};
    return {box.width(), height};
}

void FillBillHeading(report::ReportEngine& engine, const QString& printName, const QString& printTitle,
                     const QString& logoPath) {
    if (const report::ReportObject* title = engine.findObject(QStringLiteral("MEMTITLE"));
        title && title->kind == report::ReportObject::Kind::Text && title->text.trimmed() == printName)
        engine.setObjectText(QStringLiteral("MEMTITLE"), printTitle.trimmed() + printName);
    if (logoPath.isEmpty() || !QFileInfo::exists(logoPath))
        return;
    report::ReportObject* logo = engine.findObject(QStringLiteral("PICTLOGO"));
    if (!logo || logo->kind != report::ReportObject::Kind::Picture)
        return;
    const QSize image = QImageReader(logoPath).size();
    const QSize designed(qRound(logo->rect.width() * kPixelsPerMm),
                         qRound(logo->rect.height() * kPixelsPerMm));
    const QSize fitted = FitLogoBox(image, designed);
    logo->rect.setSize(QSizeF(fitted.width() / kPixelsPerMm, fitted.height() / kPixelsPerMm));
    engine.setPictureFile(QStringLiteral("PICTLOGO"), logoPath);
}
