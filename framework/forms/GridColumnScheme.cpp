#include "GridColumnScheme.h"

#include "DBGridColumn.h"
#include "DBGridColumns.h"

#include <QHash>
#include <QPair>
#include <algorithm>

int ApplyColumnScheme(const ColumnSchemeFile& file, grid::DBGridColumns& columns, const QString& section) {
    try {
        // The last entry of a column wins; columns the grid does not have are ignored.
        QVector<QPair<int, grid::DBGridColumn*>> saved; // position, column
        QHash<const grid::DBGridColumn*, int> savedIndex;
        for (const ColumnSchemeFile::Entry& e : file.Load(section)) {
            grid::DBGridColumn* column = columns.find(e.Node.FieldName);
            if (!column)
                continue;
            if (!e.Node.CustomTitle.isEmpty())
                column->setTitle(e.Node.CustomTitle);
            column->setVisible(e.Node.Visible);
            column->setWidth(e.Node.Width);
            if (auto it = savedIndex.constFind(column); it != savedIndex.constEnd()) {
                saved[*it].first = e.Position;
            } else {
                savedIndex.insert(column, int(saved.size()));
                saved.push_back({e.Position, column});
            }
        }
        if (saved.isEmpty())
            return 0;

        // The stored columns take their positions; the others fill the gaps in their present order.
        std::stable_sort(saved.begin(), saved.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        QVector<grid::DBGridColumn*> rest;
        for (int i = 0; i < columns.count(); ++i)
            if (!savedIndex.contains(columns.at(i)))
                rest << columns.at(i);
        QVector<grid::DBGridColumn*> order;
        qsizetype s = 0, r = 0;
        for (int i = 0; i < columns.count(); ++i) {
            if (s < saved.size() && (saved[s].first <= i || r >= rest.size()))
                order << saved[s++].second;
            else
                order << rest[r++];
        }
        for (int i = 0; i < order.size(); ++i) {
            const int from = columns.indexOf(order[i]);
            if (from != i)
                columns.move(from, i);
        }
        return int(saved.size());
    } catch (...) {
        // A scheme never stops a window from opening.
        return 0;
    }
}
