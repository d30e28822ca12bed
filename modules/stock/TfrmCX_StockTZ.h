#pragma once

#include "TfrmBaseReport.h"

class QComboBox;

// "库存台帐": per depot and goods item the opening balance, the period's movements by kind of
// document and the closing balance, as quantity and amount.
class TfrmCX_StockTZ : public TfrmBaseReport {
    Q_OBJECT
public:
    explicit TfrmCX_StockTZ(QWidget* owner = nullptr);

    void Initialise() override;
    void Query(int mode) override;
    void OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                      db::FieldType& dataType) override;
    void OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) override;

    QComboBox* cbxDepot = nullptr;
};
