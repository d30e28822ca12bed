#pragma once

#include "TfrmBaseBDOEdit.h"

class QLabel;
class QPushButton;
class TdmlCardDefine_D;

namespace dbctrls {
class DBComboBox;
class DBEdit;
} // namespace dbctrls

// The card-type editor "会员卡定义": code, name, kind, price, discount, seller's commission, points
// and editing flag, with the type's service items (page 会员卡项目明细) and discounts (page
// 会员卡折扣系数), all saved together.
class TfrmCardDefine_Edit : public TfrmBaseBDOEdit {
    Q_OBJECT
public:
    explicit TfrmCardDefine_Edit(QWidget* owner = nullptr);

    void Initialise() override;
    void ApplyRights() override;
    // 添加项目: a new item, then the sales-item picker.
    void btnNewRowClick() override;
    void btnNewAgioClick();
    void btnDeleteAgioClick();
    // Fills the current item (and appended ones) from the sales-item picker's answer.
    void FillServices(const QString& resultJson);
    // The discount object picker of the current discount's kind; its answer fills the row(s).
    void PickAgioObjects();
    void FillAgioObjects(const QString& kind, const QString& resultJson);

    // Seam of the pickers (tests answer them): the kind ("项目", "项目类别", "商品", "商品分类"
    // or "service" for items) to the picker's answer.
    std::function<QString(const QString&)> AskPicker;

    dbctrls::DBEdit* edtCardID = nullptr;
    dbctrls::DBEdit* edtCardName = nullptr;
    dbctrls::DBComboBox* cbxCardType = nullptr;
    dbctrls::DBComboBox* cbxBonusType = nullptr;
    QLabel* lblPercent = nullptr;
    dbctrls::DBEdit* edtDisabledTime = nullptr;
    grid::DBGrid* grdAgio = nullptr;
    QPushButton* btnNewAgio = nullptr;
    QPushButton* btnDeleteAgio = nullptr;

private:
    TdmlCardDefine_D* Dml() const;
    void BuildControls();
    QString Pick(const QString& kind);
};
