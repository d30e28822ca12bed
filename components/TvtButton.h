#pragma once

#include "TButtonGlyph.h"
#include "vtVCLExport.h"

#include <QImage>
#include <QMargins>
#include <QPushButton>

// The skinned button of toolbars and dialogs: its face is one state of a five-state skin painted
// with nine-slice scaling (the package's default skin unless Background holds one), with glyph and
// caption on top.
class VTVCL_EXPORT TvtButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QImage Background READ Background WRITE SetBackground)
    Q_PROPERTY(QColor BackgroundColor READ BackgroundColor WRITE SetBackgroundColor)
    Q_PROPERTY(QMargins Margins READ Margins WRITE SetMargins)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
public:
    explicit TvtButton(QWidget* parent = nullptr);
    explicit TvtButton(const QString& caption, QWidget* parent = nullptr);

    // Five states stacked from the top; a null image means the package's default skin.
    const QImage& Background() const { return background_; }
    void SetBackground(const QImage& skin);
    // The corner colour handed to the background painter; the default stands for the parent's.
    QColor BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(const QColor& colour);
    // The skin's nine-slice margins.
    QMargins Margins() const { return margins_; }
    void SetMargins(const QMargins& margins);

    const QImage& Glyph() const { return glyph_.Glyph(); }
    void SetGlyph(const QImage& bitmap) { glyph_.SetGlyph(bitmap); }
    int NumGlyphs() const { return glyph_.NumGlyphs(); }
    void SetNumGlyphs(int n) { glyph_.SetNumGlyphs(n); }
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout layout);
    // -1: centred (with Spacing -1: glyph, caption and the gaps share the room evenly).
    int Margin() const { return margin_; }
    void SetMargin(int margin);
    int Spacing() const { return spacing_; }
    void SetSpacing(int spacing);

    bool IsHovered() const { return hovered_; }
    // The skin state painted now: 3 disabled, 2 pressed, 1 hovered, 0 at rest.
    int StateIndex() const;
    TButtonGlyph& ButtonGlyph() { return glyph_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QImage background_;
    QColor backgroundColor_ = QColor(123, 123, 123);
    QMargins margins_ = QMargins(3, 3, 3, 3);
    TButtonGlyph glyph_;
    TButtonLayout layout_ = TButtonLayout::GlyphLeft;
    int margin_ = -1;
    int spacing_ = 4;
    bool hovered_ = false;
};
