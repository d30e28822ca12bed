#include "TfrmBaseBDOGrid.h"

#include "DBGrid.h"
#include "MessageBoxes.h"

#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmBaseBDOGrid::TfrmBaseBDOGrid(QWidget* owner) : TfrmBaseCardGrid(owner) {
    setObjectName(QStringLiteral("frmBaseBDOGrid"));
    grdEdit->setRowSelect(true);
    pgc->setTabText(0, QStringLiteral("主记录"));
    AlwaysShowTabs = true;
    UpdatePageTabs();

    pnlDetailEx = new QFrame;
    pnlDetailEx->setObjectName(QStringLiteral("pnlDetailEx"));
    auto* detailEx = new QVBoxLayout(pnlDetailEx);
    detailEx->setContentsMargins(0, 0, 0, 0);
    pgcDetail = new QTabWidget(pnlDetailEx);
    pgcDetail->setObjectName(QStringLiteral("pgcDetail"));
    pgcDetail->setDocumentMode(true);
    pagDetail = new QWidget;
    pagDetail->setObjectName(QStringLiteral("pagDetail"));
    auto* page = new QVBoxLayout(pagDetail);
    page->setContentsMargins(0, 0, 0, 0);
    pnlDetail = new QFrame(pagDetail);
    pnlDetail->setObjectName(QStringLiteral("pnlDetail"));
    page->addWidget(pnlDetail);
    auto* detail = new QVBoxLayout(pnlDetail);
    detail->setContentsMargins(0, 0, 0, 0);
    grdDetail = new grid::DBGrid(pnlDetail);
    grdDetail->setObjectName(QStringLiteral("grdDetail"));
    grdDetail->setReadOnly(true);
    detail->addWidget(grdDetail);
    pgcDetail->addTab(pagDetail, QStringLiteral("明细记录"));
    detailEx->addWidget(pgcDetail);

    // The list and the lines share the room below the condition area.
    auto* area = static_cast<QVBoxLayout*>(pnlEditArea->layout());
    const int at = area->indexOf(pnlEditEx);
    area->removeWidget(pnlEditEx);
    Splitter1 = new QSplitter(Qt::Vertical, pnlEditArea);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(pnlEditEx);
    Splitter1->addWidget(pnlDetailEx);
    Splitter1->setStretchFactor(0, 3);
    Splitter1->setStretchFactor(1, 2);
    area->insertWidget(at, Splitter1, 1);
    connect(grdDetail, &grid::DBGrid::errorOccurred, this, [](const QString& m) { ShowWarningBox(m); });
}

void TfrmBaseBDOGrid::ApplyRights() {
    TfrmBaseCardGrid::ApplyRights();
    if (grdDetail)
        grdDetail->setReadOnly(true);
}
