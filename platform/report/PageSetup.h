#pragma once

#include <QMarginsF>
#include <QSizeF>

namespace report {

struct PageSetup {
    QSizeF size{210, 297}; // millimetres, as printed (landscape already applied)
    QMarginsF margins{10, 10, 10, 10};
    bool endless = false; // one page as long as its contents (receipt printers)
};

} // namespace report
