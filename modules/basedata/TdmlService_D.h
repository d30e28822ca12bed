#pragma once

#include "TdmlBaseDBExp.h"

// Sales items of the company (table Service), each in a class of the dictionary "销售项目类别".
class TdmlService_D : public TdmlBaseDBExp {
    Q_OBJECT
public:
    explicit TdmlService_D(QObject* owner = nullptr);

    // The class new items get; also the list's class filter (empty: every class).
    QString CurrentClass;

    // Opens (or reopens) the company's items of CurrentClass.
    void Open();
    // New items need a class that is selected and not disabled; shows why not and returns false.
    bool CanAddToCurrentClass();
    // Fills an empty item code with "XM" and the next "ServiceID" counter; false when the code was
    // already filled (no counter is drawn then) or the row is not being edited.
    bool AutoNumber();
    // The change state of the current row: "unchanged", "changed", "inserted" or "deleted".
    QString UpdateStatus() const;

    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;

    static constexpr const char* ClassSort = "销售项目类别";

protected:
    virtual void FieldChanged(db::Field& field);
};
