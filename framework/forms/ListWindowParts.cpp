/*
 * Builds list-window columns and the filter of a dated list. Both column routines clear the grid's
 * columns first, so each call replaces what the previous call showed.
 */
#include "ListWindowParts.h"

#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "TPeriodBox.h"
#include "TSearchEdit.h"
#include "TfrmBaseGrid.h"

void ShowFieldColumns(grid::DBGrid* grid, const db::ClientDataSet& rows,
                      std::span<const std::pair<const char*, int>> shown) {
    grid::DBGridColumns* columns = grid->columns();
    columns->clear();
    // Columns follow the order of shown. Each takes its name and display label from the field in
    // rows, with the given width.
    for (const auto& [field, width] : shown) {
        const db::Field& f = rows.fieldByName(QLatin1String(field));
        columns->add(f.fieldName(), f.displayLabel(), width);
    }
}

QList<grid::DBGridColumn*> ShowFooterColumns(grid::DBGrid* grid, std::initializer_list<FooterColumn> shown) {
    grid::DBGridColumns* columns = grid->columns();
    columns->clear();
    QList<grid::DBGridColumn*> added;
    for (const FooterColumn& c : shown) {
        grid::DBGridColumn* column =
            columns->add(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width);
        // A footer text wins over the kind: a column given both gets only the text, and one given
        // neither never has setFooter called.
        if (c.footerText)
            column->setFooter({grid::FooterKind::Text, QString::fromUtf8(c.footerText)});
        else if (c.footer != grid::FooterKind::None)
            column->setFooter({c.footer, {}});
        added.append(column);
    }
    return added;
}

ReportFilter DatedListFilter(int mode, const TfrmBaseGrid& list, const TPeriodBox& period,
                             const TSearchEdit& search) {
    ReportFilter f;
    f.Mode = mode;
    f.From = period.From();
    f.To = period.To();
    f.Search = search.SearchText();
    // Any nonzero mode takes the list's condition, not only mode 1; mode 0 leaves Condition as
    // ReportFilter made it.
    if (mode != 0)
        f.Condition = list.GetQueryCondition();
    return f;
}
