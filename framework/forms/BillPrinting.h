#pragma once

#include <QSize>
#include <QString>
#include <functional>

class QWidget;

namespace db {
class ClientDataSet;
}
namespace report {
class ReportEngine;
}

// What every bill printout shares: the header of the document on screen, the company's print title
// in front of the title memo and the company's logo in its picture box.

// The document a window shows is the current row of its header data set, which may hold a whole
// list of documents: that row alone is bound under dataSetName, so the template's header fields,
// which read its first row, are the document's own, and every field of it is a report variable of
// the same name (its display text).
void BindBillHeader(report::ReportEngine& engine, const QString& dataSetName,
                    const db::ClientDataSet& header);

// The size a logo's picture box takes, in the designer's pixels, from the image's own size and the
// box as designed: an image lower than the box keeps its own size; a square image at least as high
// gets 70 x 70; an image at least as wide and as high as the box that is wider than high keeps the
// box's width and gets the proportional height (truncated), or, when that exceeds 70, the height 70
// and the proportional width; such an image higher than wide gets the height 70 and the proportional
// width. Any other image leaves the box as designed.
QSize FitLogoBox(const QSize& image, const QSize& box);

// The logo box of the settle bills' A4 sheets, from the image's size W x H and the box VW x VH as
// designed, by the first row that matches:
//   VH > H: the image's own size;
//   square image: 70 x 70;
//   wider than high, VW <= W: height t = H / W * VW truncated, or, when t exceeds 70, 70 high and
//     W / H * 70 wide;
//   wider than high, VW > W: t = H / W * H truncated; t above 70 as before; else when VH < t the
//     height t; else the width W / H * VH;
//   higher than wide, VW <= W: 70 high, W / H * 70 wide;
//   higher than wide, VW > W: t = H / W * VW truncated; t above 70: 70 high, W / H * 70 wide; else
//     the height t.
// A side the row does not name keeps the box's.
QSize FitA4LogoBox(const QSize& image, const QSize& box);

using LogoFit = QSize (*)(const QSize& image, const QSize& box);

// The title memo "MEMTITLE" whose trimmed text is printName gets the print title (trimmed) in front;
// the picture "PICTLOGO" gets the logo file when it exists, its box resized by fit (without one the
// box stays as designed and the picture is shrunk into it when larger). Object names are compared
// without regard to case.
void FillBillHeading(report::ReportEngine& engine, const QString& printName, const QString& printTitle,
                     const QString& logoPath, LogoFit fit = FitLogoBox);

// Loads the template report/<name>.fr3 into engine. False, after the information box, when the file
// is missing ("【<name>】打印格式不存在，请联系管理员增加此打印格式！", or missingText when given) or
// cannot be read (the engine's error text).
bool LoadBillTemplate(report::ReportEngine& engine, const QString& name, const QString& missingText = {});

// Shows a prepared print: through hook when it is set (tests take the print there), else in the modal
// preview over parent.
void PresentReport(report::ReportEngine& engine, QWidget* parent,
                   const std::function<void(report::ReportEngine& engine)>& hook);
