#pragma once

#include "TdmlBaseDBExp.h"

// The one new sales item of the quick creation: it never loads existing rows, only adds one.
class TdmlInsertService_D : public TdmlBaseDBExp {
    Q_OBJECT
public:
    explicit TdmlInsertService_D(QObject* owner = nullptr);

    void Open();
    // "XM" and the next value of the counter "ServiceID", six digits, when no code is typed yet.
    void AutoNumber();
    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;

private:
    void FieldChanged(db::Field* field);
};
