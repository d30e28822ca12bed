#pragma once

#include "PreparedItem.h"

#include <QSizeF>
#include <QVector>

namespace report {

struct PreparedPage {
    QSizeF size; // millimetres
    QVector<PreparedItem> items;

    // The page's texts, top to bottom and left to right (for tests and searching).
    QString text() const;
};

} // namespace report
