#pragma once

#include "TfrmBaseBDOGrid.h"

class QLineEdit;
class QPushButton;
class TPeriodBox;
class TSearchEdit;
class TdmlWorkOrder_D;
class TfrmWorkOrder_Edit;

// "施工单": the work orders of a period, of a settle bill's number and of a plate, client or phone,
// with the worker lines of the focused order below; the work-order editor edits them. The settle-
// bill editors open it with {"SettleBillNumber": number} to show a bill's work orders.
class TfrmWorkOrder : public TfrmBaseBDOGrid {
    Q_OBJECT
public:
    explicit TfrmWorkOrder(QWidget* owner = nullptr);
    ~TfrmWorkOrder() override;

    void Initialise() override;
    void Query(int mode) override;
    void OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) override;

    TdmlWorkOrder_D* WorkOrders = nullptr;
    TfrmWorkOrder_Edit* Editor = nullptr;
    TPeriodBox* cbxOrderDate = nullptr;
    QLineEdit* edtBillNumber = nullptr;
    TSearchEdit* edtCondition = nullptr;
    QPushButton* btnQuery2 = nullptr;
    // The shops whose orders the user sees (empty: every shop).
    QStringList VisibleShops;
};
