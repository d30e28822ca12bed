#include "TfrmVipCardSettleBill.h"

#include "AssemblyUtils.h"
#include "MessageBoxes.h"
#include "SettleBillRecords.h"
#include "TdlgSellBillSelect.h"
#include "TdmlVipCardSettleBill_D.h"
#include "TfrmVipCardSettleBill_Edit.h"
#include "WorkshopUtils.h"

TfrmVipCardSettleBill::TfrmVipCardSettleBill(QWidget* owner) : TfrmSettleBill(owner, TListKind::Workbench) {
    CardEditor = new TfrmVipCardSettleBill_Edit(this);
    CardEditor->setWindowFlag(Qt::Window);
    CardEditor->Window = TCardWindow::List;
    CardEditor->CanSeeCost = Editor->CanSeeCost;
    CardEditor->SetDataModule(Bills);
}

TfrmVipCardSettleBill::~TfrmVipCardSettleBill() {
    // The editors follow the list's data module: they go first.
    delete CardEditor;
}

bool TfrmVipCardSettleBill::FocusedIsWalkIn() const {
    return Bills->qryClientData->value(QStringLiteral("BillStyle")).toString() == settlebill::kWalkIn;
}

TfrmSettleBill_Edit* TfrmVipCardSettleBill::RowEditor() const {
    return FocusedIsWalkIn() ? Editor : CardEditor;
}

void TfrmVipCardSettleBill::RowCommand(int code) {
    const db::ClientDataSet& ds = *Bills->qryClientData;
    if (!ds.active() || ds.isEmpty())
        return;
    if (code != 6 && code != 7) {
        TfrmSettleBill::RowCommand(code);
        return;
    }
    db::Connection* conn = GetConnection();
    const qint64 bill = ds.value(QStringLiteral("BillID")).toLongLong();
    const TSettleBillOutcome out = code == 6 ? SuspendSettleBill(*conn, LoggedInSettleBillUser(), bill)
                                             : ResumeSettleBill(*conn, LoggedInSettleBillUser(), bill);
    if (!out.Message.isEmpty())
        ShowInfoBox(out.Message);
    if (out.Done)
        Bills->qryClientData->refresh();
}

bool TfrmVipCardSettleBill::OpenEditor(bool walkIn, int mode, qint64 billId) {
    if (RunEditor)
        return RunEditor(walkIn, mode, billId);
    return walkIn ? EditSettleBill(Rights, Params, mode, billId)
                  : EditVipCardSettleBill(Rights, Params, mode, billId);
}

void TfrmVipCardSettleBill::btnNewClick() {
    const int kind = AskBillKind ? AskBillKind() : AskSellBillKind(this);
    if (kind == 0 || !OpenEditor(kind == 1, 3, 0))
        return;
    Query(0);
    Bills->qryClientData->last();
}

void TfrmVipCardSettleBill::btnEditClick() {
    const db::ClientDataSet& ds = *Bills->qryClientData;
    if (!ds.active() || ds.isEmpty())
        return;
    if (ds.value(QStringLiteral("BillState")).toString() != settlebill::kInWork) {
        ShowInfoBox(QStringLiteral("该结算单不是在制状态，不允许编辑！"));
        return;
    }
    const qint64 bill = ds.value(QStringLiteral("BillID")).toLongLong();
    if (!OpenEditor(FocusedIsWalkIn(), 2, bill))
        return;
    Query(0);
    Bills->qryClientData->locate(QStringLiteral("BillID"), bill);
}
