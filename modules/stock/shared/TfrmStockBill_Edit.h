#pragma once

#include "TfrmBaseBDOEdit.h"

class QLabel;
class QPushButton;
class TdmlStockBill_D;

namespace dbctrls {
class DBComboBox;
class DBDateEdit;
class DBEdit;
} // namespace dbctrls

// The card editor of a stock bill type (opening stock, other stock-in and stock-out, transfers,
// price adjustments, counts), over the list's TdmlStockBill_D: number and date, shop, depot (and the
// receiving depot of a transfer), keeper, total and remarks above the lines; 审核 (or 反审) and 入帐
// while browsing. A transfer's editor has them the other way round: btnVetting posts ("入帐") and
// btnCheckout audits or withdraws the audit. Posting an issue, transfer, count or adjustment first lists the
// goods short in the over-stock dialog; company setting 20002 decides whether the user may go on.
class TfrmStockBill_Edit : public TfrmBaseBDOEdit {
    Q_OBJECT
public:
    // postFirst: btnVetting posts and btnCheckout audits (transfers).
    TfrmStockBill_Edit(const QString& caption, QWidget* owner = nullptr, bool postFirst = false);

    void Initialise() override;
    void ApplyRights() override;
    void btnEditClick() override;
    void btnDeleteClick() override;

    // 插行: a new line, then the goods picker (opening stock and price adjustments only append).
    void btnNewRowClick() override;
    // The goods picker; issues and transfers need the depot first and show its stock.
    void PickGoods();
    // A double click on the goods code column opens the goods picker.
    void grdDetailDblClick() override;

    // 预览 and 打印: the bill printed with its type's template, the company's print title and logo.
    void btnPreviewClick();

    // 选择: the keeper picker; the keeper's name into BusinessMan, the keeper's shop into DeptID.
    void btnPersonClick();

    // 审核 or 反审, by the button's caption (入帐 in a transfer's editor).
    virtual void btnVettingClick();
    // 入帐 (审核 or 反审 in a transfer's editor).
    virtual void btnCheckoutClick();
    // The button that audits and withdraws the audit, and the one that posts.
    QPushButton* AuditButton() const { return m_postFirst ? btnCheckout : btnVetting; }
    QPushButton* PostButton() const { return m_postFirst ? btnVetting : btnCheckout; }

    QPushButton* btnVetting = nullptr;
    QPushButton* btnCheckout = nullptr;
    QPushButton* btnPerson = nullptr;
    dbctrls::DBEdit* edtStockOrderNumber = nullptr;
    dbctrls::DBDateEdit* edtStockOrderDate = nullptr;
    dbctrls::DBComboBox* cbxDeptID = nullptr;
    dbctrls::DBComboBox* cbxDepotID = nullptr;
    dbctrls::DBComboBox* cbxInDepotID = nullptr;
    dbctrls::DBEdit* edtTotalSum = nullptr;
    dbctrls::DBEdit* edtBusinessMan = nullptr;
    // The shops the user may choose (empty: every shop); their depots only when set.
    QStringList VisibleDeptIDs;
    void FillShopLists();

protected:
    // The over-stock dialog; true when the user may and does go on.
    virtual bool ConfirmOverStock(TdmlStockBill_D& dml);
    // The goods picker's result (see SelectInventory); empty when cancelled.
    virtual QString RunGoodsPicker(const QString& depotId, const QString& depotName);
    // The employee picker's result (see SelectPersons); empty when cancelled.
    virtual QString RunPersonPicker();

    TdmlStockBill_D* Dml() const;
    // Refuses an action on a bill that is not "在制".
    bool Draft(const QString& action);
    // The header's controls and the line grid's columns, once the data module is known.
    virtual void BuildControls();
    // The stamp and the captions that follow the bill's state.
    virtual void ShowState();
    // A bill is shown.
    bool HoldsBill() const;
    void AuditOrWithdraw();
    void PostBill();
    // Reloads the bill shown after a posting.
    void ReloadCurrent();
    // The caption of a header control, and one more header control in the header's grid.
    QLabel* PutControl(const QString& label, QWidget* control);

private:
    bool m_postFirst = false;
    int m_row = 0, m_column = 0;
};
