#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <QVector>

namespace report {

// Breaks texts into lines and measures them once, at a fixed high resolution with design metrics,
// so that a report lays out the same on screen, printer and PDF. Sizes are in millimetres.
class TextMeasurer {
public:
    struct Line {
        QString text;
        double height = 0;
    };
    struct Result {
        QVector<Line> lines;
        double height = 0;
    };

    TextMeasurer();

    Result measure(const QString& text, const QFont& font, double width, bool wordWrap) const;
    // families: a comma-separated list, the first available one used.
    static QFont makeFont(const QString& families, double pointSize, bool bold, bool italic, bool underline);

private:
    QImage m_reference;
};

} // namespace report
