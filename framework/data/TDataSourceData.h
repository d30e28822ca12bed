#pragma once

#include "ClientDataSet.h"

#include <QString>

// One registered detail of a bill data module, with the detail's own handlers that registration
// replaced so that they still run.
struct TDataSourceData {
    QString Name; // the detail client data set's name, the lookup key
    db::DataSource* DataSource = nullptr;
    db::ClientDataSet::Event AfterInsert;
    db::ClientDataSet::Event BeforePost;
    db::ClientDataSet::PostErrorEvent OnPostError;
    db::ClientDataSet::Event BeforeDelete;
};
