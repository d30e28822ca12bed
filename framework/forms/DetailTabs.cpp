/*
 * Builds the detail area under a list. SplitListAndDetails takes the list pane out of its area's
 * layout and puts it into a vertical splitter above a frame that holds an empty tab widget.
 * AddDetailTab then adds pages to that tab widget, each with a read-only grid that the caller
 * receives to bind and fill.
 */
#include "DetailTabs.h"

#include "DBGrid.h"

#include <QFrame>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

TDetailTabs SplitListAndDetails(QWidget* area, QWidget* listPane) {
    TDetailTabs tabs;
    tabs.pnlDetailEx = new QFrame;
    tabs.pnlDetailEx->setObjectName(QStringLiteral("pnlDetailEx"));
    auto* detailEx = new QVBoxLayout(tabs.pnlDetailEx);
    detailEx->setContentsMargins(0, 0, 0, 0);
    tabs.pgcDetail = new QTabWidget(tabs.pnlDetailEx);
    tabs.pgcDetail->setObjectName(QStringLiteral("pgcDetail"));
    tabs.pgcDetail->setDocumentMode(true);
    detailEx->addWidget(tabs.pgcDetail);

    // The area's layout is taken to be a vertical box layout. The pane's index is read before it
    // is removed, so the splitter goes into exactly the pane's old place.
    auto* layout = static_cast<QVBoxLayout*>(area->layout());
    const int at = layout->indexOf(listPane);
    layout->removeWidget(listPane);
    tabs.Splitter1 = new QSplitter(Qt::Vertical, area);
    tabs.Splitter1->setObjectName(QStringLiteral("Splitter1"));
    tabs.Splitter1->addWidget(listPane);
    tabs.Splitter1->addWidget(tabs.pnlDetailEx);
    // With stretch factors 3 and 2, the list gets three fifths of any height the splitter gains,
    // and the tabs get two fifths.
    tabs.Splitter1->setStretchFactor(0, 3);
    tabs.Splitter1->setStretchFactor(1, 2);
    // A stretch of 1 lets the splitter take the area's spare height instead of staying at its
    // hint.
    layout->insertWidget(at, tabs.Splitter1, 1);
    return tabs;
}

grid::DBGrid* AddDetailTab(QTabWidget* tabs, const QString& caption, const QString& pageName,
                           const QString& panelName, const QString& gridName) {
    auto* page = new QWidget;
    page->setObjectName(pageName);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QFrame(page);
    panel->setObjectName(panelName);
    pageLayout->addWidget(panel);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto* lines = new grid::DBGrid(panel);
    lines->setObjectName(gridName);
    lines->setReadOnly(true);
    panelLayout->addWidget(lines);
    // addTab reparents the page to the tab widget, which then owns the page, the panel and the
    // grid.
    tabs->addTab(page, caption);
    return lines;
}
