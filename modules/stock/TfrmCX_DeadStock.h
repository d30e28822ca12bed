#pragma once

#include "TfrmBaseReport.h"

class QComboBox;
class QDateEdit;
class QSpinBox;

// "呆滞物料分析": the stock that has not moved for the idle days before the reference date, per
// depot and goods item, with subtotals per goods class and per depot and the total "累计". It opens
// empty.
class TfrmCX_DeadStock : public TfrmBaseReport {
    Q_OBJECT
public:
    explicit TfrmCX_DeadStock(QWidget* owner = nullptr);

    void Initialise() override;
    void Query(int mode) override;
    void OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                      db::FieldType& dataType) override;
    void OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) override;

    QDateEdit* datCKRQ = nullptr;
    QSpinBox* edtDZTS = nullptr;
    QComboBox* cbxDepot = nullptr;
};
