#pragma once

#include "TfrmBaseCardEdit.h"

class QLabel;
class QPushButton;

namespace dbctrls {
class DBComboBox;
class DBEdit;
} // namespace dbctrls

// The sales-item card ("销售项目维护"): code with automatic numbering, name, spell code and the
// class from the tree (never typed), prices, commission, the disabled switch, the WeChat booking
// panel and the stamps. The cost shows only to managers and to users allowed to see costs.
class TfrmService_Edit : public TfrmBaseCardEdit {
    Q_OBJECT
public:
    explicit TfrmService_Edit(QWidget* owner = nullptr);

    void ApplyRights() override;
    void DataStateChanged() override;

    // "自动编号": numbers an empty code while editing.
    void btnAutoNumberClick();

    dbctrls::DBEdit* edtServiceID = nullptr;
    dbctrls::DBEdit* edtServiceName = nullptr;
    dbctrls::DBEdit* edtSpellCode = nullptr;
    dbctrls::DBEdit* edtServiceType = nullptr;
    dbctrls::DBEdit* edtServiceCost = nullptr;
    dbctrls::DBEdit* edtDisabledTime = nullptr;
    dbctrls::DBComboBox* cboBonusType = nullptr;
    QPushButton* btnAutoNumber = nullptr;
    QLabel* lblServiceCost = nullptr;
    QLabel* lblPercent = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void UpdatePercentLabel();
};
