#pragma once

#include "TfrmBaseDraftBillGrid.h"

#include <QStringList>

class TPeriodBox;
class TSearchEdit;
class TShopPanel;
class TdmlRedeemOrder_D;
class TfrmRedeemOrder_Edit;

// Function 20008 "积分兑换": the points redemptions of a period and of the chosen shops (within the
// shops the user may see) or of a search text, with the lines of the focused one below. Two action
// columns run 兑换/反兑 and 审核/反审 through the editor. Opened with {"IntegralBH","OrderDate"} it
// lists that redemption. It owns the data module and the card editor.
class TfrmRedeemOrder : public TfrmBaseDraftBillGrid {
    Q_OBJECT
public:
    explicit TfrmRedeemOrder(QWidget* owner = nullptr);
    ~TfrmRedeemOrder() override;

    void Initialise() override;
    void SetParams(const QString& params) override;
    void Query(int mode) override;
    void OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                      db::FieldType& dataType) override;
    // A click into an action column (tag -10: 兑换/反兑, -11: 审核/反审) of the current row.
    void grdEditCellClick(int tag);

    // The shops the user may see (empty: every shop).
    QStringList VisibleShops;

    TdmlRedeemOrder_D* dml = nullptr;
    TfrmRedeemOrder_Edit* frmEdit = nullptr;
    TPeriodBox* cbxOrderDate = nullptr;
    TShopPanel* pnlDepts = nullptr;
    TSearchEdit* edtCondition = nullptr;

private:
    // The number and date given by another window; true when either was given.
    bool ApplyParams();
};
