#pragma once

#include "StockAgeReport.h"
#include "TfrmBaseStockReport.h"

class QComboBox;
namespace dbctrls {
class DateBox;
}

// "库存货龄": the stock on hand of every depot and goods item at the reference date split into the
// company's age brackets ("设置货龄"), with subtotals per goods class and per depot and the total.
// It opens empty; without brackets it says so instead of running.
class TfrmCX_StockAge : public TfrmBaseStockReport {
    Q_OBJECT
public:
    explicit TfrmCX_StockAge(QWidget* owner = nullptr);

    void Initialise() override;
    void Query(int mode) override;
    void OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                      db::FieldType& dataType) override;

    // Loads the company's brackets; false when it has none.
    bool LoadSettings();
    // Shows the columns of the named brackets with their names as titles, hides the others.
    void ApplySettings();
    // "设置货龄": the settings dialog; on OK the brackets are loaded and applied again.
    void btnSZHLClick();

    dbctrls::DateBox* datCKRQ = nullptr;
    QPushButton* btnSZHL = nullptr;
    StockAgeSettings Settings;
};
