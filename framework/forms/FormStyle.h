#pragma once

#include <QColor>
#include <QString>

// Colours written as one number are the old platform's values, red in the low byte.
inline QColor PlatformColor(int value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Style sheet of a flat button: white text on a plain colour per state, silver when disabled.
inline QString FlatButtonStyle(int normal, int hover, int pressed) {
    return QStringLiteral("QPushButton { color: white; border: none; background-color: %1; }"
                          "QPushButton:hover { background-color: %2; }"
                          "QPushButton:pressed { background-color: %3; }"
                          "QPushButton:disabled { background-color: silver; }")
        .arg(PlatformColor(normal).name(), PlatformColor(hover).name(), PlatformColor(pressed).name());
}
