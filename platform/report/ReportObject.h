#pragma once

#include <QColor>
#include <QLineF>
#include <QRectF>
#include <QString>

namespace report {

// One object placed on a band. Geometry is in millimetres from the band's top-left corner (the
// left page margin). Font sizes are in points.
struct ReportObject {
    enum class Kind { Text, Picture, Line };
    // How an object follows its contents: None keeps the designed height; Text grows to the text's
    // height (and the band with it); Band grows to its text and then to the band's final height.
    enum class Stretch { None, Text, Band };
    // How a picture fills its box: Shrink keeps the picture's own size unless it is larger than
    // the box, then scales it down keeping its proportions (the box takes the result); Fit scales
    // it up or down into the box keeping proportions; Fill fills the box; None draws it at its own
    // size, clipped to the box.
    enum class Scale { Shrink, Fit, Fill, None };
    enum FrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

    Kind kind = Kind::Text;
    QString name;
    QRectF rect; // text and picture
    QLineF line; // line
    bool visible = true;

    // text
    QString text; // literal text with [expressions]
    bool expressions = true;
    QString fontFamily;  // empty: the report's font
    double fontSize = 0; // 0: the report's size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString format; // display format of the values of the expressions
    bool wordWrap = true;
    Stretch stretch = Stretch::None;
    double padding = 0.5;

    // frame and background (text and picture)
    int frameSides = 0;
    double frameWidth = 0.2;
    QColor frameColor = Qt::black;
    QColor fill; // invalid: transparent

    // picture
    QString file; // file path, may hold [expressions]
    Scale scale = Scale::Shrink;
    bool center = false;

    // line
    double lineWidth = 0.2;
};

} // namespace report
