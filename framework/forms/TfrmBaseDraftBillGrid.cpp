/*
 * Puts a draft check in front of a bill list's edit and delete commands. MayChange asks
 * DraftChangeRefusal about the current bill and lets the base handler run only when ShowOutcome
 * allows it.
 */
#include "TfrmBaseDraftBillGrid.h"

#include "ClientDataSet.h"
#include "DraftBills.h"
#include "RuleOutcomes.h"
#include "TdmlBaseDataModule.h"

TfrmBaseDraftBillGrid::TfrmBaseDraftBillGrid(QWidget* owner) : TfrmBaseBDOGrid(owner) {}

bool TfrmBaseDraftBillGrid::MayChange(const QString& action) const {
    const db::ClientDataSet* bills =
        DataModule && DataModule->dsData ? DataModule->dsData->dataSet() : nullptr;
    // Without a data module or data set the action goes ahead; otherwise ShowOutcome's result
    // decides.
    return !bills || ShowOutcome(DraftChangeRefusal(*bills, QStringLiteral("单据"), action));
}

void TfrmBaseDraftBillGrid::btnEditClick() {
    if (MayChange(QStringLiteral("编辑")))
        TfrmBaseBDOGrid::btnEditClick();
}

void TfrmBaseDraftBillGrid::btnDeleteClick() {
    if (MayChange(QStringLiteral("删除")))
        TfrmBaseBDOGrid::btnDeleteClick();
}

#include "moc_TfrmBaseDraftBillGrid.cpp"
