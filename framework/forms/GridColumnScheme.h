#pragma once

#include "ColumnSchemeFile.h"

namespace grid {
class DBGridColumns;
}

// Applies a section of a column scheme file to a grid's columns: a custom title replaces the title,
// visibility and width (64 when the stored width is not a number) are set, and the columns take
// the stored order; stored columns the grid does not have are ignored, fixed and sort marks are not
// applied. Returns the number of columns the scheme named. Never throws.
int ApplyColumnScheme(const ColumnSchemeFile& file, grid::DBGridColumns& columns, const QString& section);
