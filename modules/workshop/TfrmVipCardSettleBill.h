#pragma once

#include "TfrmSettleBill.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QToolButton;
class TSearchEdit;
class TfrmVipCardSettleBill_Edit;

// "消费结算": the counter workbench of settle bills of every kind (walk-in, stored-value card, item
// card). A new bill starts with the choice of its kind; each row's postings run the editor of its
// kind (the card editor with the list's checks and texts); a double click shows a bill, and 修改
// edits one in "在制", in the editor of its kind on its own data module (OpenSettleBill).
class TfrmVipCardSettleBill : public TfrmSettleBill {
    Q_OBJECT
public:
    explicit TfrmVipCardSettleBill(QWidget* owner = nullptr);
    ~TfrmVipCardSettleBill() override;

    void Initialise() override;
    void Query(int mode) override;
    // New parameters of the open window: {"BillNumber", "BillDate"} show that bill (its number and
    // its day, every other quick condition cleared).
    void SetParams(const QString& params) override;
    void RowCommand(int code) override;
    void btnNewClick() override;
    void btnEditClick() override;
    void btnDeleteClick() override;
    // The focused bill shown in the editor of its kind, which steps through the listed bills.
    void grdEditDblClick() override;
    // The extra conditions: 更多 shows them, 确认 applies them, 取消 hides them.
    void imgMoreClick();
    void vtFlatButton1Click();
    // The detail page shown changed: the requisitioned materials are read when their page shows.
    void pgcDetailChange();
    // A click on a cell of the requisitioned materials: a requisition number opens the requisition
    // list (70013) on that requisition.
    void grdLLMXCellClick(int row, const QString& field);
    // The over-stock confirmation of the focused bill before its goods are issued: true when the
    // depot holds what its open goods lines demand, or the user confirmed issuing beyond the stock
    // where that is allowed.
    bool CheckStockShortage();

    QComboBox* cbxSellBillType = nullptr;
    QLineEdit* edtBillNumber = nullptr;
    TSearchEdit* edtCondition = nullptr;
    QToolButton* imgMore = nullptr;
    QFrame* pnlMoreCondition = nullptr;
    QCheckBox* chkOnlyWWG = nullptr;
    QCheckBox* chkOnlyWLL = nullptr;
    // "领用材料明细": the materials requisitioned for the focused bill.
    QWidget* pagLLMX = nullptr;
    grid::DBGrid* grdLLMX = nullptr;
    // The mode of the last query, run again after an editor changed a bill.
    int LastQueryMode = 0;

    TfrmVipCardSettleBill_Edit* CardEditor = nullptr;
    // Seams of a new bill (tests answer them): its kind (0 none, 1 walk-in, 2 card), and the editor
    // run on it (walk-in or card) answering whether it was saved.
    std::function<int()> AskBillKind;
    std::function<bool(bool walkIn)> RunNewEditor;

protected:
    TfrmSettleBill_Edit* RowEditor() const override;
    bool SuspendedIsPaid() const override { return true; }
    QString QuickConditions(QVariantMap& params) override;

private:
    // Puts "BillNumber" and "BillDate" of the parameters into the conditions; false when both are
    // blank.
    bool ApplyEntryParams();
    // The focused bill may be changed: false on an empty list, and, with the refusal, for a bill
    // that is not "在制".
    bool FocusedInWork();
    bool FocusedIsWalkIn() const;
    // The focused bill in its editor (mode 1 show, 2 edit); the list is read again when a bill
    // changed, and focuses the bill the editor showed last.
    void OpenFocusedBill(int mode);
    void AddRequisitionPage();
    // Reads the requisitioned materials again for the focused bill while their page shows.
    void ReloadShownRequisitions();
};
