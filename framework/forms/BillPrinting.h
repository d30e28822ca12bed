#pragma once

#include <QSize>
#include <QString>

namespace db {
class ClientDataSet;
}
namespace report {
class ReportEngine;
}

// What every bill printout shares: the header row as variables, the company's print title in front
// of the title memo and the company's logo in its picture box.

// Every field of the data set's current row as a report variable of the same name (its display text).
void SetRowVariables(report::ReportEngine& engine, const db::ClientDataSet& row);

// The size a logo's picture box takes, in the designer's pixels, from the image's own size and the
// box as designed: an image lower than the box keeps its own size; a square image at least as high
// gets 70 x 70; an image at least as wide and as high as the box that is wider than high keeps the
// box's width and gets the proportional height (truncated), or, when that exceeds 70, the height 70
// and the proportional width; such an image higher than wide gets the height 70 and the proportional
// width. Any other image leaves the box as designed.
QSize FitLogoBox(const QSize& image, const QSize& box);

// The title memo "MEMTITLE" whose trimmed text is printName gets the print title (trimmed) in front;
// the picture "PICTLOGO" gets the logo file when it exists, its box resized by FitLogoBox. Object names
// are compared without regard to case.
void FillBillHeading(report::ReportEngine& engine, const QString& printName, const QString& printTitle,
                     const QString& logoPath);
