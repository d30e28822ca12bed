#pragma once

#include "FormStyle.h"

#include <QColor>
#include <QRandomGenerator>

// The row menus of the lists (operations under a row's action cell): entries in dark blue on white;
// the entry under the mouse in one of four schemes, drawn once per menu: orange, blue or green with
// white text, or light blue with black text.
inline constexpr int kRowMenuTextColor = 0x643728;
struct RowMenuHover {
    QColor back;
    QColor text;
};
inline RowMenuHover RandomRowMenuHover() {
    constexpr int backs[] = {0x0082EF, 0xD69505, 0x4DD2A1, 0xFFEBE1};
    const int r = int(QRandomGenerator::global()->bounded(4));
    return {PlatformColor(backs[r]), r == 3 ? QColor(Qt::black) : QColor(Qt::white)};
}
