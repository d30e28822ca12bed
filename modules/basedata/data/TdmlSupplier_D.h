#pragma once

#include "TdmlBaseDBExp.h"

// Suppliers of the company: the Client rows whose ClientType is "S". The balance invariant
// RemainSum = TotalSum - BeforeSum, with InitSum counted once in TotalSum, is kept on every save;
// BeforeSum belongs to purchasing and is never written here.
class TdmlSupplier_D : public TdmlBaseDBExp {
    Q_OBJECT
public:
    explicit TdmlSupplier_D(QObject* owner = nullptr);

    // Opens (or reopens) the company's suppliers; a search text that is not empty must occur in
    // the name, the contact, the mobile number or the spell code.
    void Open(const QString& searchText = {});
    // Fills an empty supplier number with "GF" and the next "SupplierNumber" counter; false when
    // the number was already filled (no counter is drawn then) or the row is not being edited.
    bool AutoNumber();

    bool ValidateBeforePost() override;
    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;
    void qryClientDataBeforeEdit(db::ClientDataSet& dataSet) override;
    void qryClientDataAfterPost(db::ClientDataSet& dataSet) override;
    void qryClientDataAfterCancel(db::ClientDataSet& dataSet) override;

    // The columns the quick search looks in.
    static const QStringList& SearchColumns();

protected:
    virtual void FieldChanged(db::Field& field);
    // Brings TotalSum and RemainSum in line with a new or changed opening debt.
    void ApplyBalance();

private:
    // The opening debt this edit has already moved TotalSum by. A save that failed and is tried
    // again must not count it twice.
    double appliedInitDelta_ = 0;
};
