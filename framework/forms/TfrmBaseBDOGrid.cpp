/*
 * Builds a bill list from the card list: the list grid selects whole rows, and a splitter below
 * the condition area holds a tab of the current bill's lines in grdDetail, which stays read-only.
 */
#include "TfrmBaseBDOGrid.h"

#include "DBGrid.h"
#include "DetailTabs.h"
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

    // The list and the lines share the room below the condition area.
    const TDetailTabs tabs = SplitListAndDetails(pnlEditArea, pnlEditEx);
    Splitter1 = tabs.Splitter1;
    pnlDetailEx = tabs.pnlDetailEx;
    pgcDetail = tabs.pgcDetail;
    grdDetail = AddDetailTab(pgcDetail, QStringLiteral("明细记录"), QStringLiteral("pagDetail"),
                             QStringLiteral("pnlDetail"), QStringLiteral("grdDetail"));
    // The lines tab is the first page of pgcDetail; its panel is found by the object name passed
    // to AddDetailTab.
    pagDetail = pgcDetail->widget(0);
    pnlDetail = pagDetail->findChild<QFrame*>(QStringLiteral("pnlDetail"));
    connect(grdDetail, &grid::DBGrid::errorOccurred, this, &TfrmBaseBDOGrid::ShowGridError);
}

void TfrmBaseBDOGrid::ApplyRights() {
    // Runs after the base rights so the lines stay read-only whatever those rights grant.
    TfrmBaseCardGrid::ApplyRights();
    if (grdDetail)
        grdDetail->setReadOnly(true);
}

#include "moc_TfrmBaseBDOGrid.cpp"
