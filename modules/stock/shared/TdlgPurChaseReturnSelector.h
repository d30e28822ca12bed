#pragma once

#include "TfrmBaseDialog.h"

#include <QVector>
#include <functional>

class QLineEdit;
class QPushButton;
class TPeriodBox;

namespace db {
class ClientDataSet;
class DataSource;
class Provider;
} // namespace db
namespace grid {
class DBGrid;
}

// "选择历史采购记录": the purchase receipts of one supplier within a period (查找(F5) needs the
// supplier's number), and the lines of the focused receipt; a double click ticks or unticks a line.
// 确定 needs at least one ticked line and closes with the focused receipt and its ticked lines; moving
// to another receipt drops the ticks.
class TdlgPurChaseReturnSelector : public TfrmBaseDialog {
    Q_OBJECT
public:
    explicit TdlgPurChaseReturnSelector(QWidget* owner = nullptr);
    ~TdlgPurChaseReturnSelector() override;

    // 选择: the supplier picker; its number and name go into the boxes.
    void btnClientIDClick();
    // 查找(F5).
    void btnQuery2Click();
    // The lines of the focused receipt, none ticked.
    void LoadReceiptLines();
    void grdDetailDblClick();
    void btnOKClick();

    // The chosen receipt and lines (after OK).
    qint64 ReceiptID() const;
    QVector<qint64> ChosenLineIDs() const;

    // The supplier picker's result (SelectClientsOrSuppliers); tests answer in its place.
    std::function<QString()> RunClientPicker;

    QLineEdit* edtClientNumber = nullptr;
    QLineEdit* edtClientName = nullptr;
    TPeriodBox* cbxOrderDate = nullptr;
    QPushButton* btnClientID = nullptr;
    QPushButton* btnQuery2 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    db::ClientDataSet* qryClientData = nullptr;
    db::ClientDataSet* qryClientDetail = nullptr;
    grid::DBGrid* grdEdit = nullptr;
    grid::DBGrid* grdDetail = nullptr;

private:
    db::Provider* m_receipts = nullptr;
    db::Provider* m_lines = nullptr;
};
