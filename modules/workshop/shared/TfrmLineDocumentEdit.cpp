/*
 * Base for editors of a document that belongs to one source line. ShowDocument stores the module,
 * lets the subclass build its controls, binds the line grid and applies rights. FieldEdit records
 * header edits that ApplyRights keeps read-only afterwards. LinkPlateCaption sends a quick
 * registration from the plate label to the subclass's TakeRegisteredVehicle.
 */
#include "TfrmLineDocumentEdit.h"

#include "CardControls.h"
#include "ClientDataSet.h"
#include "DBEdit.h"
#include "ParamUtils.h"
#include "TVehicleLink.h"
#include "TdmlBaseBDODataModule.h"

#include <QPushButton>

TfrmLineDocumentEdit::TfrmLineDocumentEdit(QWidget* owner) : TfrmBaseBDOEdit(owner) {
    LogoPath = LoggedInParam(QStringLiteral("20011"));
}

void TfrmLineDocumentEdit::ApplyRights() {
    TfrmBaseBDOEdit::ApplyRights();
    // This runs after the base's rights, so the recorded edits end up read-only whatever the base
    // set.
    for (dbctrls::DBEdit* e : std::as_const(ReadOnlyEdits))
        e->setReadOnly(true);
    // An editor that never called LinkPlateCaption stops here, and its plate button is left as the
    // base set it.
    if (!lnkVehicleNumber)
        return;
    const bool editing = EditMode != emBrowse;
    btnVehicleNumber->setEnabled(editing);
    lnkVehicleNumber->SetEditing(editing);
}

void TfrmLineDocumentEdit::ShowDocument(TdmlBaseBDODataModule* document) {
    // The pointer is stored even when it is null, so HeaderOpen then answers false.
    document_ = document;
    if (!document)
        return;
    BuildControls();
    SetDetailSource(document->dsDetail);
    ApplyRights();
}

dbctrls::DBEdit* TfrmLineDocumentEdit::FieldEdit(const char* field, bool readOnly) {
    // This needs document_ to be set, so it can only be called from BuildControls during
    // ShowDocument with a module.
    dbctrls::DBEdit* e = NewCardEdit(pnlContent, document_->dsData, field);
    if (readOnly)
        ReadOnlyEdits << e;
    return e;
}

void TfrmLineDocumentEdit::LinkPlateCaption() {
    lnkVehicleNumber = new TVehicleLink(lblVehicleNumber, this, [this](const TRegisteredVehicle& v) {
        Guarded([this, &v] { TakeRegisteredVehicle(v); });
    });
}

bool TfrmLineDocumentEdit::HeaderOpen() const {
    return document_ && document_->qryClientData->active() && !document_->qryClientData->isEmpty();
}

#include "moc_TfrmLineDocumentEdit.cpp"
