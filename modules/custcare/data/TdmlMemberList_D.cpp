/*
 * Wires this report's row set so that each scroll tells the window (kind nkCommand, "BillRecode",
 * false), each post of an edit is merged into the loaded result so nothing is left pending for
 * writing, and a row's XZ mark can be flipped on request.
 */
#include "TdmlMemberList_D.h"

#include "Field.h"
#include "IModuleForm.h"

TdmlMemberList_D::TdmlMemberList_D(QObject* owner) : TdmlBaseDBExp(owner) {
    qryClientData->setObjectName(QStringLiteral("qryClientData"));
    qryClientData->afterScroll = [this](db::ClientDataSet& ds) { qryClientDataAfterScroll(ds); };
}

// Overridden with an empty body, so no checks run here before a mark is posted.
void TdmlMemberList_D::qryClientDataBeforePost(db::ClientDataSet&) {}

void TdmlMemberList_D::qryClientDataAfterPost(db::ClientDataSet& dataSet) {
    // A mark belongs to this result only.
    dataSet.mergeChangeLog();
}

void TdmlMemberList_D::qryClientDataAfterScroll(db::ClientDataSet&) {
    NotifyForm(nkCommand, QStringLiteral("BillRecode"), false);
}

bool TdmlMemberList_D::ToggleMark() {
    db::ClientDataSet& ds = *qryClientData;
    db::Field* mark = ds.findField(QStringLiteral("XZ"));
    if (!ds.active() || ds.isEmpty() || !mark)
        return false;
    // The mark may be read-only for the grid; it is unlocked only for this one edit and its former
    // state is put back after the post.
    const bool wasReadOnly = mark->readOnly();
    mark->setReadOnly(false);
    ds.edit();
    mark->setValue(mark->asString() == QLatin1String("Y") ? QStringLiteral("N") : QStringLiteral("Y"));
    ds.post();
    mark->setReadOnly(wasReadOnly);
    return true;
}

#include "moc_TdmlMemberList_D.cpp"
