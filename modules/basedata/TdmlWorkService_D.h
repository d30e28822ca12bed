#pragma once

#include "TdmlBaseDBExp.h"

// Work items of the company (table WorkService), each in a class of the dictionary "施工项目类别"
// and a wage class of "施工项目薪金类别".
class TdmlWorkService_D : public TdmlBaseDBExp {
    Q_OBJECT
public:
    explicit TdmlWorkService_D(QObject* owner = nullptr);

    // The class new items get; also the list's class filter (empty: every class).
    QString CurrentClass;

    // Opens (or reopens) the company's work items of CurrentClass.
    void Open();
    // New items need a class that is selected and not disabled; shows why not and returns false.
    bool CanAddToCurrentClass();
    // Fills an empty item code with "SG" and the next "WorkService" counter; false when the code
    // was already filled (no counter is drawn then) or the row is not being edited.
    bool AutoNumber();

    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;

    static constexpr const char* ClassSort = "施工项目类别";
    static constexpr const char* WageSort = "施工项目薪金类别";

protected:
    virtual void FieldChanged(db::Field& field);
};
