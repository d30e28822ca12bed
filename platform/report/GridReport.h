#pragma once

#include "DataSource.h"
#include "GridColumn.h"

#include <QString>
#include <QVector>
#include <memory>

namespace report {

class ReportEngine;

// Prints a grid with the standard grid template "表格导出标准模板". The template carries three
// prototype text objects: memColumnTitle in the page header, memColumnData in the data band and
// memColumnSum in that data band's footer. build() replaces each by one copy per column (its
// style, the column's position, width, alignment, text and format), binds the rows under the data
// band's data-set name and sets the variables Title and PrintFoot. A column is at least as wide as
// its contents (a short value whole, a long one's widest word), so that no cell breaks a number, a
// code or a date; a grid too wide for the page shrinks its text before its columns narrow.
class GridReport {
public:
    static QString templateName();

    // The engine holds the loaded grid template. False (with *error) when the template lacks the
    // prototypes or no column is printable.
    static bool build(ReportEngine& engine, const QVector<GridColumn>& columns,
                      std::shared_ptr<const DataSource> data, const QString& title, const QString& footer,
                      QString* error = nullptr);
};

} // namespace report
