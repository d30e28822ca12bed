#pragma once

#include "TdmlBaseDBExp.h"

#include <QVariantMap>

class QueryCondition;

// Material numbers of the company (table Material): one physical unit of a goods item with the
// number of uses it allows. The goods columns and CountTimes, the number of the company's work-order
// lines that consumed the unit, are read alongside and never written.
class TdmlMaterial_D : public TdmlBaseDBExp {
    Q_OBJECT
public:
    explicit TdmlMaterial_D(QObject* owner = nullptr);

    // Opens (or reopens) the company's material numbers, ordered by number. With a condition (the
    // query dialog's, over the list's column names) only that filter applies; without one the
    // search text (material number, goods name, size (InvStd), bar code or spell code contain it)
    // and the goods class (when not empty) filter.
    void Open(const QString& searchText, const QString& invClass, const QueryCondition* condition = nullptr);
    // Takes a goods item chosen in the picker (its columns by name) into the current row, putting
    // the row in edit first; the goods-code look-up does not run for it.
    void ApplyChosenGoods(const QVariantMap& goods);

    bool ValidateBeforePost() override;
    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;

    static const QStringList& SearchColumns();

protected:
    virtual void FieldChanged(db::Field& field);
    // Looks a typed goods code up in the company's goods and fills the goods columns.
    void InvCodeChanged(const QString& code);

private:
    bool lookupOff_ = false;
};
