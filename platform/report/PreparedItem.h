#pragma once

#include "ReportObject.h"

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QStringList>
#include <QVector>

namespace report {

// One thing drawn on a prepared page, positioned in millimetres from the page's top-left corner.
struct PreparedItem {
    enum class Kind { Text, Picture, Line };

    Kind kind = Kind::Text;
    QString name; // the template object's name
    QRectF rect;  // the object's box
    QLineF line;

    // text: lines already broken; each is drawn in its own slot of lineHeights
    QStringList lines;
    QVector<double> lineHeights;
    QRectF textRect; // where the lines go (inside the padding, vertically aligned)
    QFont font;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft;

    int frameSides = 0;
    double frameWidth = 0.2;
    QColor frameColor = Qt::black;
    QColor fill;

    QImage image;     // picture
    QRectF imageRect; // where the picture goes; rect is its box (clip, frame, fill)
    double lineWidth = 0.2;

    QString text() const { return lines.join(QLatin1Char('\n')); }
};

} // namespace report
