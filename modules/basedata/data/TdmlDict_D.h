#pragma once

#include "BasisDataUtils.h"
#include "QueryCondition.h"
#include "TdmlBaseDBExp.h"

// The entries (table Dict) of the company, optionally of one sort. Within a company and sort an
// entry's content is unique; new entries get CurrentSort.
class TdmlDict_D : public TdmlBaseDBExp {
    Q_OBJECT
public:
    explicit TdmlDict_D(QObject* owner = nullptr);

    QString CurrentSort;

    // The company's entries; of one sort unless sortName is empty, and meeting the condition of
    // the query dialog when one is given.
    void Query(const QString& sortName, const QueryCondition& condition = {});
    // Opens the data set without rows (the entry dialog only adds).
    void OpenEmpty();

    bool CanInsert() override;
    bool ValidateBeforePost() override;
    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;
    void qryClientDataBeforePost(db::ClientDataSet& dataSet) override;
    // Once a change is saved, the windows showing its sort hear of it (DictChangeNotifier).
    void qryClientDataAfterPost(db::ClientDataSet& dataSet) override;
    void qryClientDataBeforeDelete(db::ClientDataSet& dataSet) override;
    void qryClientDataAfterDelete(db::ClientDataSet& dataSet) override;

private:
    void NotifySaved(const QString& sortName);
    QString deletingSort_;
    void OnFieldChanged(db::Field* field);
    void Open(const QString& where, const QString& sortName, const QueryCondition& condition = {});
};
