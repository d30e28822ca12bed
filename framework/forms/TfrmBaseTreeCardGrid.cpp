/*
 * Installs the tree panel beside the card grid's edit area and keeps its tree and splitter for
 * derived forms.
 */
#include "TfrmBaseTreeCardGrid.h"

#include "TTreePanel.h"

TfrmBaseTreeCardGrid::TfrmBaseTreeCardGrid(QWidget* owner) : TfrmBaseCardGrid(owner) {
    setObjectName(QStringLiteral("frmBaseTreeCardGrid"));
    pnlTree = TTreePanel::InstallBeside(pnlEditArea);
    tvTree = pnlTree->tvTree;
    Splitter = pnlTree->Splitter;
}

#include "moc_TfrmBaseTreeCardGrid.cpp"
