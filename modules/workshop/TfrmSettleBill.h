#pragma once

#include "TfrmBaseBDOGrid.h"

class QLabel;
class TPeriodBox;
class TdmlSettleBill_D;
class TfrmSettleBill_Edit;
class TdlgBill_OptionMenu;

// "消费结算(散客)": the walk-in settle bills of a period and of the visible shops, with the service
// and goods lines of the focused bill, and the cashier's two cells on every row: the operation
// menu and the one action the bill's state calls for. Every operation runs the embedded editor's
// handler on the focused bill.
class TfrmSettleBill : public TfrmBaseBDOGrid {
    Q_OBJECT
public:
    explicit TfrmSettleBill(QWidget* owner = nullptr);
    ~TfrmSettleBill() override;

    void ApplyRights() override;
    void Query(int mode) override;
    void OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                      db::FieldType& dataType) override;
    void OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) override;
    void btnEditClick() override;

    // The row menu's command (1 预收款, 2 收款, 3 审核, 4 退款, 5 反审; 6 and 7 do nothing here).
    virtual void RowCommand(int code);
    // A click on one of the two cells of a data row.
    void OperationCellClicked(int row);
    void ActionCellClicked(int row);
    void pnlDeptsClick();

    TdmlSettleBill_D* Bills = nullptr;
    TfrmSettleBill_Edit* Editor = nullptr;
    TPeriodBox* cbxOrderDate = nullptr;
    QLabel* pnlDepts = nullptr;
    QPushButton* btnQuery2 = nullptr;
    // The shops the user may see (empty: every shop), and those picked for the query.
    QStringList VisibleShops;
    QStringList PickedShops;
    // The last menu shown, while it lives.
    QPointer<TdlgBill_OptionMenu> Menu;
    grid::DBGrid* grdInv = nullptr;

protected:
    // The counter workbench lists bills of every kind on a card bill data module.
    enum class TListKind { WalkIn, Workbench };
    TfrmSettleBill(QWidget* owner, TListKind kind);
    // The editor whose handlers post the focused row, and whether a suspended bill's action cell pays.
    virtual TfrmSettleBill_Edit* RowEditor() const { return Editor; }
    virtual bool SuspendedIsPaid() const { return false; }
    // " AND ..." of the window's own quick conditions in mode 0, their values added to params.
    virtual QString QuickConditions(QVariantMap& params) {
        Q_UNUSED(params);
        return {};
    }

private:
    void cellClicked(const QModelIndex& index);
};
