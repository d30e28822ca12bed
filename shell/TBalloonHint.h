#pragma once

#include <QLabel>
#include <QPointer>

// A balloon hint: a message pointing at a control of a window, shown until it is hidden.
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

private:
    QPointer<QWidget> control_;
};
