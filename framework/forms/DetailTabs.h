#pragma once

#include <QString>

class QFrame;
class QSplitter;
class QTabWidget;
class QWidget;

namespace grid {
class DBGrid;
}

// The read-only line tabs under a bill list: the list's pane and the tabs share the room of the
// list's area in a vertical splitter.
struct TDetailTabs {
    QSplitter* Splitter1 = nullptr;
    QFrame* pnlDetailEx = nullptr;
    QTabWidget* pgcDetail = nullptr;
};

// Puts listPane (a child of area's vertical layout) into a splitter over an empty tab widget.
TDetailTabs SplitListAndDetails(QWidget* area, QWidget* listPane);
// A tab of read-only lines: a page (pageName) holding a panel (panelName) with the grid (gridName).
grid::DBGrid* AddDetailTab(QTabWidget* tabs, const QString& caption, const QString& pageName,
                           const QString& panelName, const QString& gridName);
