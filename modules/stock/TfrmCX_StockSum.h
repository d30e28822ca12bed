#pragma once

#include "TfrmBaseReport.h"

class QCheckBox;
class QDoubleSpinBox;

// "库存状况": every goods item with its quantity and value on hand over all depots; quantities below
// the lowest or above the highest storage wanted are drawn red.
class TfrmCX_StockSum : public TfrmBaseReport {
    Q_OBJECT
public:
    explicit TfrmCX_StockSum(QWidget* owner = nullptr);

    void Query(int mode) override;
    void OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                      db::FieldType& dataType) override;

    QCheckBox* chkNoZero = nullptr;
    QDoubleSpinBox* edtMinAmount = nullptr;
    QDoubleSpinBox* edtMaxAmount = nullptr;
};
