#pragma once

#include "vtVCLExport.h"

#include <QLabel>
#include <QPixmap>

// An image control that shows a skin image and acts as a button. Without the image (no skin
// library, or no such image in it) it paints a plain glyph instead, so windows work without skins.
// The image comes from the caller, as the browser control's pictures do: windows load it by name
// from the skin library with LoadSkinImage (forms/ModuleUtils.h).
class VTVCL_EXPORT TSkinImage : public QLabel {
    Q_OBJECT
public:
    enum class Glyph { None, Close, Maximise, Info, Ask, Error };

    explicit TSkinImage(QWidget* parent = nullptr);

    // Shows the skin image of that name, or paints the glyph when the image is null.
    void SetImage(const QString& name, const QPixmap& image, Glyph fallback);
    QString ImageName() const { return imageName_; }
    bool HasSkin() const { return hasSkin_; }
    Glyph FallbackGlyph() const { return glyph_; }
    // A centred image sits in the middle of the control, otherwise at its top-left corner.
    void SetCentered(bool on);
    bool Centered() const { return centered_; }

signals:
    void clicked();
    void mouseEntered();
    void mouseLeft();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString imageName_;
    Glyph glyph_ = Glyph::None;
    bool hasSkin_ = false;
    bool centered_ = false;
    bool pressed_ = false;
};
