#pragma once

#include "DBGridFooter.h"
#include "ReportFilter.h"

#include <QList>
#include <initializer_list>
#include <span>
#include <utility>

class TPeriodBox;
class TSearchEdit;
class TfrmBaseGrid;

namespace db {
class ClientDataSet;
}

namespace grid {
class DBGrid;
class DBGridColumn;
} // namespace grid

// Pieces list windows share: their columns from the data set's fields or with footers, and the
// filter of a dated list.

// Replaces a list's columns by the given fields of rows (field, width), captioned with their labels.
void ShowFieldColumns(grid::DBGrid* grid, const db::ClientDataSet& rows,
                      std::span<const std::pair<const char*, int>> shown);

// A grid column with its footer: a text when footerText is set, else the kind (none, a count, a sum).
struct FooterColumn {
    const char* field;
    const char* title;
    int width;
    grid::FooterKind footer = grid::FooterKind::None;
    const char* footerText = nullptr;
};

// Replaces a grid's columns by these, each captioned and footed; returns them in their order.
QList<grid::DBGridColumn*> ShowFooterColumns(grid::DBGrid* grid, std::initializer_list<FooterColumn> shown);

// The filter of a dated list's run: the period and the search text, and in mode 1 (after the query
// dialog) the list's condition. The shops are the caller's.
ReportFilter DatedListFilter(int mode, const TfrmBaseGrid& list, const TPeriodBox& period,
                             const TSearchEdit& search);
