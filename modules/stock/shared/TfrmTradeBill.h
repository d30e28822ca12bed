#pragma once

#include "TfrmStockBill.h"

class TdmlTradeBill_D;
class TfrmTradeBill_Edit;

// The list of purchase receipts, purchase returns or sales bills: the stock bill list over the
// type's TdmlTradeBill_D, with the partner, amounts and flags in its columns and the trade editor
// as its card editor.
class TfrmTradeBill : public TfrmStockBill {
    Q_OBJECT
public:
    ~TfrmTradeBill() override;

    void OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) override;

    TdmlTradeBill_D* Trade() const;
    TfrmTradeBill_Edit* frmTradeEdit = nullptr;

protected:
    TfrmTradeBill(TdmlTradeBill_D* dataModule, const QString& caption, QWidget* owner = nullptr);
};
