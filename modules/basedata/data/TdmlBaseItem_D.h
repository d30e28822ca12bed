#pragma once

#include "TdmlBaseDBExp.h"

// Base of the company's item lists (sales and work items): rows of one table filtered by the class
// picked in the tree, new rows in that class, codes drawn from a counter, and the spell code and
// disabled time kept in step while editing.
class TdmlBaseItem_D : public TdmlBaseDBExp {
    Q_OBJECT
public:
    // The class new items get; also the list's class filter (empty: every class).
    QString CurrentClass;

    // Opens (or reopens) the company's items of CurrentClass.
    void Open();
    // New items need a class that is selected and not disabled; shows why not and returns false.
    bool CanAddToCurrentClass();
    // Fills an empty item code with the prefix and the next counter value; false when the code was
    // already filled (no counter is drawn then) or the row is not being edited.
    bool AutoNumber();

    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;

    // The creator and updater stamps that close both lists' columns, kept out of their grids.
    static QVector<db::FieldDef> StampFieldDefs();

    // The dictionary sort of the items' classes.
    const QString& ClassSortName() const { return classSort_; }

protected:
    // select: the list's statement up to its WHERE on CompID; classSort: the dictionary sort of
    // the classes; itemName: the items as the messages name them; codePrefix and counter: the
    // automatic numbering.
    TdmlBaseItem_D(QObject* owner, const QString& select, const QString& classSort, const QString& itemName,
                   const QString& codePrefix, const QString& counter);

    virtual void FieldChanged(db::Field& field);

private:
    const QString select_;
    const QString classSort_;
    const QString itemName_;
    const QString codePrefix_;
    const QString counter_;
};
