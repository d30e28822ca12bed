#pragma once

#include "vtVCLExport.h"

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>

class QFontMetrics;
class QPainter;
class TGlyphList;

// Button states, in the order of the glyph columns.
enum class TButtonState { Up = 0, Disabled = 1, Down = 2, Exclusive = 3 };
enum class TButtonLayout { GlyphLeft, GlyphRight, GlyphTop, GlyphBottom };

// A button's glyph: the bitmap holding up to four state images side by side, the state images
// prepared from it (kept in an image list shared by all glyphs of the same size), and the layout
// of glyph and caption inside a button.
class VTVCL_EXPORT TButtonGlyph {
public:
    TButtonGlyph();
    ~TButtonGlyph();
    TButtonGlyph(const TButtonGlyph&) = delete;
    TButtonGlyph& operator=(const TButtonGlyph&) = delete;

    const QImage& Glyph() const { return glyph_; }
    // A bitmap whose width is a whole multiple of its height below 5 holds that many columns;
    // a wider multiple holds one; any other width keeps the number of columns.
    void SetGlyph(const QImage& bitmap);
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int n);
    // The colour that shows the button face: the bitmap's bottom-left pixel (olive without one).
    QColor TransparentColor() const { return transparentColor_; }
    // Fired whenever the glyph's look changes.
    std::function<void()> OnChange;

    // Drops the prepared state images.
    void Invalidate();
    // Index of the state's image in StateList(), prepared on first use; -1 without a glyph.
    int CreateButtonGlyph(TButtonState state);
    TGlyphList* StateList() const { return list_; }

    void CalcButtonLayout(const QFontMetrics& metrics, const QRect& client, const QPoint& offset,
                          const QString& caption, TButtonLayout layout, int margin, int spacing,
                          QPoint& glyphPos, QRect& textBounds, Qt::LayoutDirection direction) const;
    void DrawButtonGlyph(QPainter& painter, const QPoint& pos, TButtonState state, bool transparent);
    void DrawButtonText(QPainter& painter, const QString& caption, const QRect& textBounds,
                        TButtonState state, const QPalette& palette) const;
    // Lays out and draws glyph and caption with the painter's font; returns the text bounds.
    QRect Draw(QPainter& painter, const QRect& client, const QPoint& offset, const QString& caption,
               TButtonLayout layout, int margin, int spacing, TButtonState state, bool transparent,
               Qt::LayoutDirection direction, const QPalette& palette);

private:
    void GlyphChanged();
    QSize GlyphSize() const;

    QImage glyph_;
    TGlyphList* list_ = nullptr; // in the process's glyph cache
    int indexes_[4] = {-1, -1, -1, -1};
    QColor transparentColor_ = QColor(128, 128, 0);
    int numGlyphs_ = 1;
};
