#pragma once

#include "TfrmBaseBDOGrid.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TPeriodBox;
class TSearchEdit;
class TdmlStoreRequisition_D;
class TfrmStoreRequisition_Edit;

// "内部领料": the material requisitions of a period and of the visible shops, with the goods lines
// of the focused one below; the workshop's requisition editor edits them. Opened with
// {"SettleBillNumber": number} it shows a settle bill's requisitions (any date), with
// {"StockOrderNumber", "StockOrderDate"} one requisition; a list already open takes new parameters.
class TfrmStoreRequisition : public TfrmBaseBDOGrid {
    Q_OBJECT
public:
    explicit TfrmStoreRequisition(QWidget* owner = nullptr);
    ~TfrmStoreRequisition() override;

    void Initialise() override;
    void SetParams(const QString& params) override;
    void Query(int mode) override;
    void btnEditClick() override;
    void btnDeleteClick() override;
    void btnCopyClick() override;
    void OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) override;
    void pnlDeptsClick();

    TdmlStoreRequisition_D* Requisitions = nullptr;
    TfrmStoreRequisition_Edit* Editor = nullptr;
    TPeriodBox* cbxOrderDate = nullptr;
    QLabel* pnlDepts = nullptr;
    QLineEdit* edtStockOrderNumber = nullptr;
    TSearchEdit* edtCondition = nullptr;
    QPushButton* btnQuery2 = nullptr;
    // The shops the user may see (empty: every shop), and those picked for the query.
    QStringList VisibleDeptIDs;
    QStringList PickedShops;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Takes the three entry parameters; true when any was given.
    bool TakeParams(bool clearFirst);
    bool Draft(const QString& refusal);
};
