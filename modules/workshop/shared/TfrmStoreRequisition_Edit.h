#pragma once

#include "ClientDataSet.h"
#include "TfrmLineDocumentEdit.h"
#include "WorkOrderPostings.h"

#include <QDateTime>
#include <functional>

class QLabel;
class QPushButton;
class TdmlStoreRequisition_D;
class TdlgSuperStock;
class TVehicleLink;
struct TRegisteredVehicle;
namespace dbctrls {
class DBComboBox;
class DBEdit;
class DBMemo;
} // namespace dbctrls

// "内部领料": the editor of one material requisition with its goods lines. The stock module's
// requisition list embeds one on its own data module; the settle-bill editors and the redemption
// windows open a new requisition for one service line through NewRequisitionForLine. 出库 issues
// it (after the over-stock check), 审核 and 反审 stamp it; an issued requisition stays as it is.
class TfrmStoreRequisition_Edit : public TfrmLineDocumentEdit {
    Q_OBJECT
public:
    explicit TfrmStoreRequisition_Edit(QWidget* owner = nullptr);
    ~TfrmStoreRequisition_Edit() override;

    void ApplyRights() override;
    void SetDataModule(TdmlBaseDataModule* dataModule) override;
    TdmlStoreRequisition_D* Requisition() const { return m_dm; }

    void btnSaveClick() override;
    void btnCopyClick() override;
    void btnNewRowClick() override;
    void grdDetailDblClick() override;
    // The goods picker: one line per chosen goods, quantity 1 at the depot's cost.
    void PickGoods();
    void btnPersonClick();
    // The service line the requisition serves (the settle-line picker).
    void btnBillNumberClick();
    void btnVehicleNumberClick();
    // The plate label's quick registration: the new vehicle into the requisition.
    void TakeRegisteredVehicle(const TRegisteredVehicle& vehicle) override;
    void btnAccountClick();
    void btnCheckoutClick();
    void btnRCheckoutClick();
    void btnPreviewClick();
    // The goods of the saved lines that the depot does not hold enough of, in the over-stock dialog;
    // true when there is no shortage or the user may and does go on.
    bool ConfirmStockSufficient();

    bool CanCheckOut = false;
    bool CanRCheckOut = false;
    QString PrintTitle;

    // Seams of the modal steps (tests answer them): the pickers by kind ("Inventory", "Persons",
    // "Vehicles") and the settle-line picker (false: cancelled; else fills the chosen line's
    // values), and the over-stock dialog (its answer).
    std::function<QString(const QString& kind)> AskPicker;
    std::function<bool(QVariantMap& line)> AskSourceLine;
    std::function<bool(TdlgSuperStock& dialog)> AskOverStock;

    QPushButton* btnAccount = nullptr;
    QPushButton* btnCheckout = nullptr;
    QPushButton* btnRCheckout = nullptr;
    QPushButton* btnPerson = nullptr;
    QPushButton* btnBillNumber = nullptr;
    QLabel* lblState = nullptr;
    dbctrls::DBEdit* edtStockOrderNumber = nullptr;
    dbctrls::DBComboBox* cbxDeptID = nullptr;
    dbctrls::DBComboBox* cbxDepotID = nullptr;

private:
    void BuildControls() override;
    qint64 StockOrderID() const;
    // What refuses an operation on the requisition as the database holds it (empty when it is gone:
    // the posting reports that).
    QString Refusal(QString (*rule)(const struct TRequisitionHead&)) const;
    bool DepotChosen();
    QString Pick(const QString& kind);
    void Report(const TPostingOutcome& outcome);
    void ReloadRequisition();

    TdmlStoreRequisition_D* m_dm = nullptr;
};

// Opens the editor modally on a new requisition for one service line of a source document (a settle
// bill, "结算单", or a points redemption, "积分兑换"), beside the requisitions already made for that
// line. The editor holds the print right only.
void NewRequisitionForLine(const TSourceLine& line);
