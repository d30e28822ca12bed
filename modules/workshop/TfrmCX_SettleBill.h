#pragma once

#include "TfrmBaseReport.h"

class QCheckBox;

// "营业额日报表": every turnover event of a period in the chosen shops with the summary rows below
// or above them ("合计显示在下方"). A bill number opens the settle bill, a card number the card.
class TfrmCX_SettleBill : public TfrmBaseReport {
    Q_OBJECT
public:
    explicit TfrmCX_SettleBill(QWidget* owner = nullptr);

    void Query(int mode) override;
    void OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                      db::FieldType& dataType) override;
    void OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) override;
    // A click on a data cell of the bill number or card number column.
    void grdEditCellClick(int row, const QString& field) override;

    QCheckBox* chkOrderBy = nullptr;
};
