#pragma once

#include "TfrmBaseReport.h"

class QCheckBox;
namespace dbctrls {
class NumberBox;
}
class TdlgStockConfirm;

// "库存状况": every goods item with its quantity and value on hand over all depots; quantities below
// the lowest or above the highest storage wanted are drawn red. Three action columns per row: quick
// stock-in, quick stock-out and the goods' movements.
class TfrmCX_StockSum : public TfrmBaseReport {
    Q_OBJECT
public:
    explicit TfrmCX_StockSum(QWidget* owner = nullptr);

    void Query(int mode) override;
    void OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                      db::FieldType& dataType) override;
    // The action columns: "入库" and "出库" book a quick stock-in or stock-out of the row's goods
    // (the rights of other stock-in 70002 or other stock-out 70003 needed) and change the row;
    // "入出库明细" shows the goods' movements.
    void grdEditCellClick(int row, const QString& field) override;

    QCheckBox* chkNoZero = nullptr;
    dbctrls::NumberBox* edtMinAmount = nullptr;
    dbctrls::NumberBox* edtMaxAmount = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Seams of the modal steps.
    virtual int ExecStockDialog(TdlgStockConfirm* dialog);
    virtual void ShowMovements(const QString& invCode, const QString& invName, const QString& invStd);
};
