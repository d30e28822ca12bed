/*
 * Places the tree panel beside the grid's edit area and disables it whenever the edit mode leaves
 * browsing.
 */
#include "TfrmBaseTreeGrid.h"

#include "TTreePanel.h"

TfrmBaseTreeGrid::TfrmBaseTreeGrid(QWidget* owner) : TfrmBaseGrid(owner) {
    setObjectName(QStringLiteral("frmBaseTreeGrid"));
    setWindowTitle(QStringLiteral("左Tree右Grid直接编辑模板"));
    pnlTree = TTreePanel::InstallBeside(pnlEditArea);
    tvTree = pnlTree->tvTree;
    Splitter = pnlTree->Splitter;
    // Runs once the panel exists, so it starts enabled only in browse mode.
    ApplyRights();
}

void TfrmBaseTreeGrid::ApplyRights() {
    TfrmBaseGrid::ApplyRights();
    if (pnlTree)
        pnlTree->setEnabled(EditMode == emBrowse);
}

#include "moc_TfrmBaseTreeGrid.cpp"
