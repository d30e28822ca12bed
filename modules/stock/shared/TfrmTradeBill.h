#pragma once

#include "TfrmStockBill.h"

class TSearchEdit;
class TShopPanel;
class TdmlTradeBill_D;
class TfrmTradeBill_Edit;

// The list of purchase receipts, purchase returns or sales bills: the stock bill list over the
// type's TdmlTradeBill_D, with the partner, amounts and flags in its columns and the trade editor
// as its card editor.
class TfrmTradeBill : public TfrmStockBill {
    Q_OBJECT
public:
    ~TfrmTradeBill() override;

    void Initialise() override;
    void SetParams(const QString& params) override;
    void OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                      db::FieldType& dataType) override;
    void OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) override;

    TdmlTradeBill_D* Trade() const;
    TfrmTradeBill_Edit* frmTradeEdit = nullptr;
    // The shops the user may see (empty: every shop); the panel picks among them.
    QStringList VisibleDeptIDs;
    TShopPanel* pnlDepts = nullptr;
    // The order number (receipts, sales) or the receipt a return was filled from.
    QLineEdit* edtReference = nullptr;
    TSearchEdit* edtCondition = nullptr;

protected:
    void AddListConditions(int mode, QString& where, QVariantMap& params) override;
    TfrmTradeBill(TdmlTradeBill_D* dataModule, const QString& caption, QWidget* owner = nullptr);
};
