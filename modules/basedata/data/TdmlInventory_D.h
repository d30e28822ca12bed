#pragma once

#include "TdmlBaseDBExp.h"

// The goods (table Inventory) of the company. New goods get CurrentClass; the code is copied into
// an empty bar code and the name's spell code is kept up to date.
class TdmlInventory_D : public TdmlBaseDBExp {
    Q_OBJECT
public:
    explicit TdmlInventory_D(QObject* owner = nullptr);

    QString CurrentClass;

    // A new goods item needs its class: takes className as CurrentClass, or tells the user to choose
    // a class first and returns false when it is empty.
    bool BeginNew(const QString& className);

    // The company's goods, ordered by InvCode: of one class unless className is empty, and
    // containing the search text in name, size (InvStd), bar code or spell code unless it is empty.
    void Query(const QString& className, const QString& searchText);
    // The next automatic goods code: "CH" + 6 digits.
    QString NextInvCode();

    bool ValidateBeforePost() override;
    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;

private:
    void OnFieldChanged(db::Field* field);
};
