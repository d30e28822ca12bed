#pragma once

#include <QProxyStyle>

// Hints (tool tips) of the whole process: light blue with black text, shown 160 ms after the
// mouse rests and kept for 5000 ms unless a control asks for another time.
class HintStyle : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int kWakeUpDelayMs = 160;
    static constexpr int kDurationMs = 5000;

    HintStyle();

    // Installs the style and the hint colours on the application.
    static void Apply();

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
