#pragma once

#include "TdmlBaseDBExp.h"

// The data module of the sample functions: the company's rows of table SampleItem.
class TdmlSampleItem : public TdmlBaseDBExp {
    Q_OBJECT
public:
    explicit TdmlSampleItem(QObject* owner = nullptr);

    // Opens (or reopens) the company's rows.
    void Open();
    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;

    // The statement that creates the table (tests run it on a fresh database).
    static QString CreateTableSql();
};
