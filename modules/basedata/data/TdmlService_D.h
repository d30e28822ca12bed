#pragma once

#include "TdmlBaseItem_D.h"

// Sales items of the company (table Service), each in a class of the dictionary "销售项目类别";
// codes are "XM" and the next "ServiceID" counter. New items are not booked by WeChat.
class TdmlService_D : public TdmlBaseItem_D {
    Q_OBJECT
public:
    explicit TdmlService_D(QObject* owner = nullptr);

    // The change state of the current row: "unchanged", "changed", "inserted" or "deleted".
    QString UpdateStatus() const;

    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;

    static constexpr const char* ClassSort = "销售项目类别";

protected:
    void FieldChanged(db::Field& field) override;
};
