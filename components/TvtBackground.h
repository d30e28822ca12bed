#pragma once

#include "vtVCLExport.h"

#include <QColor>
#include <QImage>
#include <QMargins>
#include <QRect>

class QPainter;
class QWidget;

// Paints one state of a skin bitmap (several states of one button stacked vertically) onto a
// rectangle of any size with nine-slice scaling: corners kept, edges and centre stretched along
// one axis and repeated along the other. The corner blocks take the colour round the control, and
// pixels of the key colour leave the target as it was.
class VTVCL_EXPORT TvtBackground {
public:
    // This colour as CornerColor stands for the parent's colour next to each corner.
    static QColor ParentColor() { return QColor(123, 123, 123); }

    QColor TransparentColor = QColor(252, 2, 252);
    // An invalid colour (no colour) leaves the skin's own corner pixels.
    QColor CornerColor = ParentColor();
    int MarginTop = 0;
    int MarginLeft = 0;
    int MarginRight = 0;
    int MarginBottom = 0;
    QWidget* Control = nullptr; // not owned; its parent supplies the corner colour

    void LoadMarginFromRect(const QMargins& margins);
    // State stateIndex (from 0) of the stateCount states of bitmap onto rect of the target.
    void DrawBackground(QPainter& target, const QRect& rect, const QImage& bitmap, int stateIndex,
                        int stateCount, bool skipCenter) const;
    // The colour of the corner block (0 top-left, 1 bottom-left, 2 top-right, 3 bottom-right).
    QColor CornerBlockColor(int corner) const;
};

// Fills destRect with copies of the source piece. With stretch the piece is first scaled to the
// height of destRect (vertically only) and repeated across; without, it is tiled unscaled. A piece
// of no width or height draws nothing.
VTVCL_EXPORT void BitbltRange(QPainter& target, const QRect& destRect, const QImage& source,
                              const QRect& piece, bool stretch);
// Copies sourceRect of source onto destRect (stretched when the sizes differ), leaving the target
// unchanged wherever the source pixel is transparentColor.
VTVCL_EXPORT void TransparentDraw(QPainter& target, const QRect& destRect, const QImage& source,
                                  const QRect& sourceRect, const QColor& transparentColor);

// The package's default button skin: five states of 25 pixels, 32 pixels wide, drawn when first
// asked for; its nine-slice margins; and whether it is ready (buttons fall back to the platform's
// own drawing until it is).
VTVCL_EXPORT const QImage& SkinButton();
VTVCL_EXPORT QMargins SkinButtonBorder();
VTVCL_EXPORT bool SkinOK();
