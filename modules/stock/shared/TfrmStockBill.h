#pragma once

#include "TfrmBaseBDOGrid.h"

class QLineEdit;
class TPeriodBox;
class TdmlStockBill_D;
class TfrmStockBill_Edit;

// The list of one stock bill type (a tab of the main window): the bills of a period, with a number
// filter where the type has one, and the lines of the focused bill below them. It owns the type's
// data module and card editor. Opened with {"StockOrderNumber", "StockOrderDate"} it shows that
// bill (the number as filter, the date as a one-day period); editing and deleting need "在制".
class TfrmStockBill : public TfrmBaseBDOGrid {
    Q_OBJECT
public:
    TfrmStockBill(const QString& stockOrderType, const QString& caption, bool numberFilter,
                  QWidget* owner = nullptr);
    ~TfrmStockBill() override;

    void Initialise() override;
    void SetParams(const QString& params) override;
    void Query(int mode) override;
    void btnEditClick() override;
    void btnDeleteClick() override;
    void OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                      db::FieldType& dataType) override;
    void OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) override;

    TdmlStockBill_D* dml = nullptr;
    TfrmStockBill_Edit* frmEdit = nullptr;
    TPeriodBox* cbxOrderDate = nullptr;
    QLineEdit* edtStockOrderNumber = nullptr;
    // A chosen period preset queries at once; "自定义" (both dates cleared: every bill) only when set.
    bool QueryOnCustomPeriod = false;

protected:
    // A list over a data module that extends the stock bill's (the list owns it); the derived list
    // attaches its own card editor.
    TfrmStockBill(TdmlStockBill_D* dataModule, const QString& caption, bool numberFilter,
                  QWidget* owner = nullptr);

    // Further conditions of the list's statement (" AND ..." over the header "h."), after the period
    // and number (mode 0) or the dialog's condition (mode 1).
    virtual void AddListConditions(int mode, QString& where, QVariantMap& params);
    // The titles of the bills' page and of the focused bill's lines' page.
    void SetPageTitles(const QString& bills, const QString& lines);
    // " AND column contains the box's trimmed text" (bound as name) when the box holds any.
    void AddContains(QString& where, QVariantMap& params, const QString& column, const QLineEdit* box,
                     const QString& name) const;

private:
    // Reads "StockOrderNumber" and "StockOrderDate"; true when either was given.
    bool TakeBillParams();
    // Refuses an action on a bill that is not "在制".
    bool Draft(const QString& action);
};
