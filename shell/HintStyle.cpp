/*
 * A proxy over the application's style that changes only the tool-tip wake-up delay. Its event
 * filter, installed on the whole application, gives widgets a fixed tool-tip duration.
 */
#include "HintStyle.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QToolTip>
#include <QWidget>

HintStyle::HintStyle() = default;

void HintStyle::Apply() {
    auto* style = new HintStyle;
    QApplication::setStyle(style); // the application owns the style
    // Filtering on the application sees the ToolTip event of every widget before the tip is shown.
    qApp->installEventFilter(style);
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, QColor(225, 235, 255));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(palette);
}

int HintStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* returnData) const {
    if (hint == SH_ToolTip_WakeUpDelay)
        return kWakeUpDelayMs;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

bool HintStyle::eventFilter(QObject* watched, QEvent* event) {
    // Qt otherwise keeps a hint for a time that grows with its text.
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // A negative duration is Qt's default, so only widgets that never set a duration get
        // kDurationMs; a duration a widget set itself is left alone.
        if (widget->toolTipDuration() < 0)
            widget->setToolTipDuration(kDurationMs);
    }
    // The base result is returned, so the tip is still shown.
    return QProxyStyle::eventFilter(watched, event);
}

#include "moc_HintStyle.cpp"
