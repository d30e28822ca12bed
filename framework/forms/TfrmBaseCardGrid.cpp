/*
 * Hands the editing of a list's rows to a modal card editor that shares the list's data module.
 * The toolbar handlers first run the base class's step, then RunCardEdit sets the editor's mode,
 * shows it modally and, once it is hidden, returns the list to browsing. SetCardEdit wires up an
 * editor. Later calls to SetDataModule and SetRightsAndParams are passed on to it. CardEdit is a
 * QPointer, so an editor that has been destroyed reads as null, and each entry point checks for
 * that first.
 */
#include "TfrmBaseCardGrid.h"

#include "DBGrid.h"
#include "TdmlBaseDataModule.h"
#include "TfrmBaseCardEdit.h"

TfrmBaseCardGrid::TfrmBaseCardGrid(QWidget* owner) : TfrmBaseGrid(owner) {
    setObjectName(QStringLiteral("frmBaseCardGrid"));
    // Editing happens in the card editor.
    pnlBtnSave->hide();
    pnlBtnCancel->hide();
    connect(grdEdit, &grid::DBGrid::cellDoubleClicked, this,
            [this] { Guarded([this] { grdEditDblClick(); }); });
}

void TfrmBaseCardGrid::ApplyRights() {
    TfrmBaseGrid::ApplyRights();
    // This runs after the base class's ApplyRights, so its read-only setting is the last one
    // applied to the grid.
    if (grdEdit)
        grdEdit->setReadOnly(true);
}

void TfrmBaseCardGrid::SetDataModule(TdmlBaseDataModule* dataModule) {
    TfrmBaseGrid::SetDataModule(dataModule);
    if (CardEdit)
        CardEdit->SetDataModule(dataModule);
}

void TfrmBaseCardGrid::SetRightsAndParams(const QString& rights, const QString& params) {
    TfrmBaseGrid::SetRightsAndParams(rights, params);
    if (CardEdit)
        CardEdit->SetRightsAndParams(rights, params);
}

void TfrmBaseCardGrid::SetCardEdit(TfrmBaseCardEdit* editor) {
    CardEdit = editor;
    if (!CardEdit)
        return;
    // Without a data module, the editor gets only rights and parameters here. A later
    // SetDataModule passes on the module, but neither MessageForm nor the connection.
    if (DataModule) {
        CardEdit->SetDataModule(DataModule);
        // From now on the data module's messages go to the editor, not to the list.
        DataModule->MessageForm = CardEdit.data();
        CardEdit->SetConnection(Connection);
    }
    CardEdit->SetRightsAndParams(Rights, Params);
    // Initialise comes last, once the data module, connection, rights and parameters are all in
    // place.
    CardEdit->Initialise();
}

void TfrmBaseCardGrid::ShowCardEdit() {
    if (CardEdit)
        CardEdit->ShowModal();
}

void TfrmBaseCardGrid::RunCardEdit(quint8 mode) {
    if (!CardEdit)
        return;
    CardEdit->SetEditMode(mode);
    ShowCardEdit();
    // The editor saved or cancelled: the list browses again (the data module's notifications
    // went to the editor).
    const db::ClientDataSet* ds = grdEdit->dataSet();
    // If there is no data set, or it is no longer editing, the list goes back to browse; a data
    // set still editing leaves the list's mode as it is.
    if (!ds || !ds->isEditing())
        SetEditMode(emBrowse);
}

void TfrmBaseCardGrid::btnNewClick() {
    TfrmBaseGrid::btnNewClick();
    RunCardEdit(emNew);
}

void TfrmBaseCardGrid::btnCopyClick() {
    // This calls TfrmBaseToolbar's copy handler, not TfrmBaseGrid's.
    TfrmBaseToolbar::btnCopyClick();
    RunCardEdit(emCopy);
}

void TfrmBaseCardGrid::btnEditClick() {
    TfrmBaseGrid::btnEditClick();
    RunCardEdit(emEdit);
}

void TfrmBaseCardGrid::grdEditDblClick() {
    const db::ClientDataSet* ds = grdEdit->dataSet();
    // Unlike RunCardEdit, this path neither sets a mode nor resets the list to browse afterwards.
    if (!CardEdit || !ds || !ds->active() || ds->isEmpty())
        return;
    ShowCardEdit();
}

#include "moc_TfrmBaseCardGrid.cpp"
