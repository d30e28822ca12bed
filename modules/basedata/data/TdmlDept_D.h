#pragma once

#include "TdmlBaseDBExp.h"

#include <optional>

// The departments and shops (table Dept) of the company. Every department owns a depot row
// (table Depot) that carries its name, address, telephone and keeper; a save writes both in one
// transaction, so a refused department leaves no depot behind.
class TdmlDept_D : public TdmlBaseDBExp {
    Q_OBJECT
public:
    explicit TdmlDept_D(QObject* owner = nullptr);

    // The parent that new departments get.
    QString CurrentParentID;

    // The company's departments, ordered by DeptID.
    void Query();
    // The company's departments whose parent is parentId (all of them when it is empty), for
    // the shop list's tree.
    void QueryChildren(const QString& parentId);
    // The shop list's disable link: unconfirmed, the question for the current row; confirmed, the
    // current shop is disabled (stamped with the server date) or enabled again, and saved.
    TRuleOutcome ToggleDisabled(bool confirmed = false);
    // The next automatic number: the numerically largest DeptID plus 1, padded to 4 digits, and
    // never one the company has already.
    QString NextDeptID();

    bool ValidateBeforePost() override;
    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;
    void qryClientDataAfterPost(db::ClientDataSet& dataSet) override;
    void qryClientDataAfterCancel(db::ClientDataSet& dataSet) override;
    void qryClientDataReconcileError(db::ClientDataSet& dataSet, const db::Error& error, db::UpdateKind kind,
                                     db::ReconcileAction& action) override;

private:
    // The depot statement prepared by the save check and run with the department row.
    struct DepotWrite {
        bool insert = false;
        QVariantMap values;
    };

    void OnFieldChanged(db::Field* field);
    void WriteDepot(const DepotWrite& write);

    std::optional<DepotWrite> pendingDepot_;
};
