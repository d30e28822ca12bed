#pragma once

#include "data/ReportFilter.h"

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
}

// Pieces list windows share: their columns from the data set's fields, and the filter of a dated
// list.

// Replaces a list's columns by the given fields of rows (field, width), captioned with their labels.
void ShowFieldColumns(grid::DBGrid* grid, const db::ClientDataSet& rows,
                      std::span<const std::pair<const char*, int>> shown);

// The filter of a dated list's run: the period and the search text, and in mode 1 (after the query
// dialog) the list's condition. The shops are the caller's.
ReportFilter DatedListFilter(int mode, const TfrmBaseGrid& list, const TPeriodBox& period,
                             const TSearchEdit& search);
