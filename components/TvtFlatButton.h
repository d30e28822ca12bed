#pragma once

#include "TButtonGlyph.h"
#include "vtVCLExport.h"

#include <QColor>
#include <QPushButton>

// A flat push button in one colour: green for confirming, orange for cancelling, or colours of
// its own. The caption is white unless the palette says otherwise.
class VTVCL_EXPORT TvtFlatButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QColor ColorNormal READ ColorNormal WRITE SetColorNormal)
    Q_PROPERTY(QColor ColorOver READ ColorOver WRITE SetColorOver)
    Q_PROPERTY(QColor ColorDown READ ColorDown WRITE SetColorDown)
    Q_PROPERTY(QColor ColorDisabled READ ColorDisabled WRITE SetColorDisabled)
public:
    enum class TFlatButtonKind { fbkOK, fbkCancel, fbkCustom };

    explicit TvtFlatButton(QWidget* parent = nullptr);
    explicit TvtFlatButton(const QString& caption, QWidget* parent = nullptr);

    QColor ColorNormal() const { return colorNormal_; }
    void SetColorNormal(const QColor& colour); // repaints
    QColor ColorOver() const { return colorOver_; }
    void SetColorOver(const QColor& colour); // shows at the next repaint
    QColor ColorDown() const { return colorDown_; }
    void SetColorDown(const QColor& colour); // shows at the next repaint
    QColor ColorDisabled() const { return colorDisabled_; }
    void SetColorDisabled(const QColor& colour); // repaints
    // fbkOK and fbkCancel set their colour scheme; fbkCustom keeps the colours as they are.
    TFlatButtonKind Kind() const { return kind_; }
    void SetKind(TFlatButtonKind kind);

    bool IsHovered() const { return hovered_; }
    // The colour the face is painted in now.
    QColor FaceColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor colorNormal_ = QColor(11, 186, 15);
    QColor colorOver_ = QColor(10, 163, 12);
    QColor colorDown_ = QColor(9, 153, 12);
    QColor colorDisabled_ = QColor(192, 192, 192);
    TFlatButtonKind kind_ = TFlatButtonKind::fbkOK;
    TButtonGlyph glyph_;
    bool hovered_ = false;
};
