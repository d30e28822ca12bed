#pragma once

#include "TfrmBaseDraftBillGrid.h"

#include <QStringList>

class QLabel;
class TPeriodBox;
class TdmlExpense_D;
class TfrmExpense_Edit;

// The list of expense bills (and, by the account type it is made for, of other expenditure and other
// income bills): the bills of a period and of the chosen shops, limited to the shops the user may
// see, with the lines of the focused bill below. It owns the data module and the card editor.
// Opened with {"OrderDate","DeptID","DeptName","DeptHint"} it takes that period preset and those
// shops. Editing and deleting need "在制".
class TfrmExpense : public TfrmBaseDraftBillGrid {
    Q_OBJECT
public:
    explicit TfrmExpense(QWidget* owner = nullptr) : TfrmExpense(QStringLiteral("费用支出"), owner) {}
    TfrmExpense(const QString& accountType, QWidget* owner);
    ~TfrmExpense() override;

    void Initialise() override;
    void Query(int mode) override;
    void OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                      db::FieldType& dataType) override;
    void OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) override;
    void pnlDeptsClick();

    // The shops the user may see (empty: every shop) and the shops chosen in the shop panel.
    QStringList VisibleShops;
    QStringList PickedShops;

    TdmlExpense_D* dml = nullptr;
    TfrmExpense_Edit* frmEdit = nullptr;
    TPeriodBox* cbxOrderDate = nullptr;
    QLabel* pnlDepts = nullptr;

private:
    void ShowPickedShops(const QString& names, const QString& hint);
};
