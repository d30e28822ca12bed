#pragma once

#include "ClientSearch.h"
#include "TdmlBaseDBExp.h"

class QDateTime;

// Clients (function 20003): the company's clients (ClientType 'C') with, for the current client,
// its vehicles and its visit history (settle bills of its vehicles), both read only. A new client
// is a man, no member, enabled; its number is typed or drawn on request ("KH" and six digits).
class TdmlClient_D : public TdmlBaseDBExp {
    Q_OBJECT
public:
    explicit TdmlClient_D(QObject* owner = nullptr);
    ~TdmlClient_D() override;

    db::Provider prvVehicle;
    db::ClientDataSet* qryClientVehicle;
    db::DataSource* dsVehicle;
    db::Provider prvHistory;
    db::ClientDataSet* qryClientHistory;
    db::DataSource* dsHistory;

    // Opens the clients the search asks for. The quick search's vehicle filters find the owners
    // through the scratch table V_Vehicle under this module's run ID; the run's rows are removed
    // again when the list has opened, also when the search failed.
    void Open(const ClientSearch& search);
    // The quick search by member state (ClientSearch::Member), plate and search text.
    void Open(int member, const QString& plate, const QString& search);
    // The list as it opens: no client yet, ready for a new one.
    void OpenEmpty();
    // Reloads the vehicles (page 0) or the visit history (page 1) of the current client; a list
    // without clients or a client being inserted shows nothing.
    void LoadDetail(int page);
    // The next client number for the current client, when its number is blank.
    void AssignClientNumber();

    void SetConnection(db::Connection* connection) override;
    bool ValidateBeforePost() override;
    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;

    static const QStringList& SearchColumns();

private:
    // One V_Vehicle row per owner of a vehicle that passes every vehicle filter given.
    void FillVehicleScratch(const ClientSearch& search, const QDateTime& stamp);

    qint64 tempId_ = 0;
};
