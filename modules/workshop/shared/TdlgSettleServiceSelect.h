#pragma once

#include "TfrmBaseDialog.h"

class QCheckBox;
class QPushButton;
class TPeriodBox;
class TSearchEdit;
namespace db {
class ClientDataSet;
class DataSource;
class Provider;
} // namespace db
namespace grid {
class DBGrid;
}

// "结算单项目选择": the service lines a requisition can be made for, settle-bill lines and redeemed
// services, of a period (today at first) and not yet requisitioned unless asked. The caller reads
// the chosen row from Lines after OK.
class TdlgSettleServiceSelect : public TfrmBaseDialog {
    Q_OBJECT
public:
    explicit TdlgSettleServiceSelect(QWidget* owner = nullptr);
    ~TdlgSettleServiceSelect() override;

    // 查找(F5); a database error is shown and the result stays as it was.
    void btnQuery2Click();
    // 确定 and a double click: OK only with a row to choose.
    void btnOKClick();

    db::ClientDataSet* Lines = nullptr;
    grid::DBGrid* grdDetail = nullptr;
    QCheckBox* chkShowRequisitioned = nullptr;
    TPeriodBox* cbxOrderDate = nullptr;
    TSearchEdit* edtCondition = nullptr;
    QPushButton* btnQuery2 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    db::Provider* m_provider = nullptr;
    db::DataSource* m_source = nullptr;
};
