#pragma once

#include "TdmlBaseDBExp.h"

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

    // The quick search. member: 0 散客 (no member), 1 会员, 2 every client; plate: clients owning a
    // vehicle whose plate contains it (found through the scratch table V_Vehicle under this
    // module's run ID, whose rows are removed again also when the search fails); search: name,
    // mobile number or spell code contains it.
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
    qint64 tempId_ = 0;
};
