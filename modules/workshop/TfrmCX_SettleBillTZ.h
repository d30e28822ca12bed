#pragma once

#include "TfrmBaseReport.h"

class QCheckBox;
class QComboBox;

// "销售台帐报表": the item-level sales ledger of the receipts of a period, with summary rows by item,
// item class or class and payment method, and the options of the ledger.
class TfrmCX_SettleBillTZ : public TfrmBaseReport {
    Q_OBJECT
public:
    explicit TfrmCX_SettleBillTZ(QWidget* owner = nullptr);

    void Query(int mode) override;
    void OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                      db::FieldType& dataType) override;
    void OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) override;
    void grdEditCellClick(int row, const QString& field) override;

    QCheckBox* chkZXSWLL = nullptr;
    QCheckBox* chkZXSWWG = nullptr;
    QCheckBox* chkJEKXF = nullptr;
    QCheckBox* chkZXSJF = nullptr;
    QCheckBox* chkZXSHZ = nullptr;
    QComboBox* cbxHZFS = nullptr;
};
