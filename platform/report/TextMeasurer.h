#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <QTextOption>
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
        QFont font;            // the font the lines were broken in
        bool overflow = false; // a line is wider than the width (a word that does not fit)
        double widest = 0;     // the widest line's text
    };

    // The smallest share of its size a text shrinks to so that its widest word fits.
    static constexpr double kMinShrink = 0.5;

    TextMeasurer();

    // The lines of text in width. With wordWrap, lines break only at a space or between two Chinese
    // characters, never inside a number, a code, a plate, a telephone number or a date:
    // when a word is wider than the width, the whole text shrinks until the widest word fits, down
    // to kMinShrink of its size; only a word too wide even then is broken. Without wordWrap each
    // paragraph is one line (cut off when drawn).
    Result fit(const QString& text, const QFont& font, double width, bool wordWrap) const;
    // The lines of text in width, broken as mode says, in font as it is.
    Result measure(const QString& text, const QFont& font, double width, QTextOption::WrapMode mode) const;
    // The width of the widest paragraph on one line.
    double naturalWidth(const QString& text, const QFont& font) const;
    // The width of the widest word: the widest piece between two places where a line may break.
    double widestWord(const QString& text, const QFont& font) const;
    // families: a comma-separated list, the first available one used.
    static QFont makeFont(const QString& families, double pointSize, bool bold, bool italic, bool underline);

private:
    QImage m_reference;
};

} // namespace report
