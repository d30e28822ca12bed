/*
 * Helpers shared by the bill printouts, each acting on a report engine the caller owns.
 * BindBillHeader exposes the current header row as a data source and as same-named variables;
 * FillBillHeading prefixes the title memo and fits the logo box, taking either fit rule as a plain
 * function pointer; LoadBillTemplate reports a missing or unreadable template in an information
 * box; PresentReport hands the prepared print to a hook or the preview. A caller loads the
 * template before binding and filling, since those find objects in the loaded report.
 */
#include "BillPrinting.h"

#include "ClientDataSet.h"
#include "ClientDataSetSource.h"
#include "MessageBoxes.h"
#include "ReportEngine.h"

#include <QFileInfo>
#include <QImageReader>

namespace {

// Templates measure in millimetres; the logo rule counts screen pixels at 96 per inch.
constexpr double kPixelsPerMm = 96.0 / 25.4;
// The fixed logo edge in designer pixels that both fit rules clamp to.
constexpr int kLogoEdge = 70;

} // namespace

void BindBillHeader(report::ReportEngine& engine, const QString& dataSetName,
                    const db::ClientDataSet& header) {
    for (int i = 0; i < header.fieldCount(); ++i)
        engine.setVariable(header.field(i)->fieldName(), header.field(i)->displayText());
    // Rows::Current limits the source to the header's current row, so a list of documents still
    // prints as the one shown.
    engine.bindDataSource(dataSetName, std::make_shared<report::ClientDataSetSource>(
                                           &header, report::ClientDataSetSource::Rows::Current));
}

QSize FitLogoBox(const QSize& image, const QSize& box) {
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0)
        return box;
    // Image lower than the box: kept at its own size, e.g. a 40 px high image in a 60 px box stays
    // as it is.
    if (h < box.height())
        return image;
    if (w == h)
        return {kLogoEdge, kLogoEdge};
    const int widthAtEdge = int(double(w) / h * kLogoEdge);
    if (w < h)
        return {widthAtEdge, kLogoEdge};
    if (w < box.width())
        return box;
    // Example: a 200 x 100 image in a 150 x 60 box gives the height int(0.5 * 150) = 75, above 70,
    // so the result is 140 x 70 (widthAtEdge = 2.0 * 70).
    const int height = int(double(h) / w * box.width());
    if (height > kLogoEdge)
        return {widthAtEdge, kLogoEdge};
    return {box.width(), height};
}

QSize FitA4LogoBox(const QSize& image, const QSize& box) {
    const int w = image.width(), h = image.height(), vw = box.width(), vh = box.height();
    if (w <= 0 || h <= 0)
        return box;
    if (vh > h)
        return image;
    if (w == h)
        return {kLogoEdge, kLogoEdge};
    // Integer arithmetic throughout, so each quotient truncates: a 200 x 100 image gives 200 * 70
    // / 100 = 140 x 70.
    const QSize atEdge(w * kLogoEdge / h, kLogoEdge);
    if (w > h) {
        if (vw <= w) {
            const int t = h * vw / w;
            return t > kLogoEdge ? atEdge : QSize(vw, t);
        }
        // Example: a 100 x 80 image in a 120 x 60 box gives t = 80 * 80 / 100 = 64, not above 70,
        // and since 60 < 64 the result is 120 x 64.
        const int t = h * h / w;
        if (t > kLogoEdge)
            return atEdge;
        return vh < t ? QSize(vw, t) : QSize(w * vh / h, vh);
    }
    if (vw <= w)
        return atEdge;
    const int t = h * vw / w;
    return t > kLogoEdge ? atEdge : QSize(vw, t);
}

void FillBillHeading(report::ReportEngine& engine, const QString& printName, const QString& printTitle,
                     const QString& logoPath, LogoFit fit) {
    if (const report::ReportObject* title = engine.findObject(QStringLiteral("MEMTITLE"));
        title && title->kind == report::ReportObject::Kind::Text && title->text.trimmed() == printName)
        engine.setObjectText(QStringLiteral("MEMTITLE"), printTitle.trimmed() + printName);
    // The title is already set when the logo is missing; only the picture is skipped.
    if (logoPath.isEmpty() || !QFileInfo::exists(logoPath))
        return;
    report::ReportObject* logo = engine.findObject(QStringLiteral("PICTLOGO"));
    if (!logo || logo->kind != report::ReportObject::Kind::Picture)
        return;
    if (fit) {
        const QSize image = QImageReader(logoPath).size();
        // The box is measured in millimetres, the fit rules in pixels: a 20 mm side becomes
        // qRound(20 * 3.78) = 76 px, and the fitted size is converted back before being stored.
        const QSize designed(qRound(logo->rect.width() * kPixelsPerMm),
                             qRound(logo->rect.height() * kPixelsPerMm));
        const QSize fitted = fit(image, designed);
        logo->rect.setSize(QSizeF(fitted.width() / kPixelsPerMm, fitted.height() / kPixelsPerMm));
    } else {
        // Without a fit rule the box keeps its designed size and only the scaling mode changes.
        logo->scale = report::ReportObject::Scale::Shrink;
    }
    engine.setPictureFile(QStringLiteral("PICTLOGO"), logoPath);
}

bool LoadBillTemplate(report::ReportEngine& engine, const QString& name, const QString& missingText) {
    const QString path = report::ReportEngine::templatePath(name);
    // Checked before loading so the user sees a message naming the template rather than the
    // engine's generic error.
    if (!QFileInfo::exists(path)) {
        ShowInfoBox(missingText.isEmpty()
                        ? QStringLiteral("【%1】打印格式不存在，请联系管理员增加此打印格式！").arg(name)
                        : missingText);
        return false;
    }
    if (engine.loadFile(path, name))
        return true;
    ShowInfoBox(engine.errorText());
    return false;
}

void PresentReport(report::ReportEngine& engine, QWidget* parent,
                   const std::function<void(report::ReportEngine& engine)>& hook) {
    if (hook)
        hook(engine);
    else
        engine.preview(parent);
}
