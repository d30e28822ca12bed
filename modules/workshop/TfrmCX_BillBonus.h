#pragma once

#include "TfrmBaseReport.h"

// "销售提成分析": the sales commissions of paid settle-bill lines and paid cards per day (per month for
// "今年" and "去年") and shop, split by salesperson, class and item as "统计方式" says (taking effect
// at the next run). Period, shops and search hold after the condition dialog too. Customer care's
// business overview opens it with a period preset and shops.
class TfrmCX_BillBonus : public TfrmBaseReport {
    Q_OBJECT
public:
    explicit TfrmCX_BillBonus(QWidget* owner = nullptr);

    void Query(int mode) override;
    void OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                      db::FieldType& dataType) override;
    void OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) override;
};
