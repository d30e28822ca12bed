#pragma once

#include "TfrmBaseReport.h"

// "材料使用次数统计": how often each numbered material was used on work-order lines, beside the uses
// it allows, per material, material and work item, or material and work class ("统计方式", taking
// effect at the next run). It opens empty and runs on "统计(F5)" or Enter in the search box; the
// search holds after the condition dialog too.
class TfrmCX_MaterialCS : public TfrmBaseReport {
    Q_OBJECT
public:
    explicit TfrmCX_MaterialCS(QWidget* owner = nullptr);

    void Query(int mode) override;
    void OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                      db::FieldType& dataType) override;
    void OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) override;
    // The item columns for "按材料+项目", the class column for "按材料+项目类别".
    void ShowGroupedColumns();
};
