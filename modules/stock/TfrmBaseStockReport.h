#pragma once

#include "TfrmBaseReport.h"

class QComboBox;

// Base of the stock report windows: the depot list of the criteria bar, filled when the window
// opens, and the pick lists of the query-condition dialog (goods class, type and brand, depots and
// shops) for the fields the window names; the summary column PX is no condition.
class TfrmBaseStockReport : public TfrmBaseReport {
    Q_OBJECT
public:
    explicit TfrmBaseStockReport(QWidget* owner = nullptr);

    void Initialise() override;
    void OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                      db::FieldType& dataType) override;
    void OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) override;

    // The chosen depot; 0 for every depot or without a depot list.
    qint64 ChosenDepot() const;

    QComboBox* cbxDepot = nullptr;

protected:
    // "仓库：" and the depot list, next in the criteria bar.
    QComboBox* AddDepotList();
    // The fields whose condition offers a pick list.
    QStringList PickListFields;
};
