#pragma once

#include <QLabel>
#include <QPainterPath>
#include <QPointer>

// A balloon hint: a message pointing at a control of a window. It sits beside its control where it
// covers no other input of the window (below, above, right or left of the control, in that order
// of preference), and closes on the next click or key anywhere, or when hidden.
class TBalloonHint : public QLabel {
    Q_OBJECT
public:
    explicit TBalloonHint(QWidget* owner);

    void ShowAt(QWidget* control, const QString& text);
    void HideHint();
    // The control the visible hint points at; none while hidden.
    QWidget* Control() const { return isVisible() ? control_.data() : nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Side { Below, Above, Right, Left }; // of the control; the arrow points back at it

    void placeAt(QWidget* control, Side side);
    // The body with its arrow, in the hint's own coordinates.
    QPainterPath outline() const;
    // The rectangles, in global coordinates, of the window's inputs the hint must leave free.
    static QList<QRect> inputsAround(QWidget* control);

    QPointer<QWidget> control_;
    Side side_ = Side::Below;
    bool watching_ = false;
};
