#pragma once

#include "TdmlBaseDBExp.h"

// The data module of the member-list reports: read-only rows whose changes stay in the loaded
// result (the birthday list's marks), never written; every row change tells the window
// (kind 1, "BillRecode") so that it can follow with the card's consumption record.
class TdmlMemberList_D : public TdmlBaseDBExp {
    Q_OBJECT
public:
    explicit TdmlMemberList_D(QObject* owner = nullptr);

    void qryClientDataBeforePost(db::ClientDataSet& dataSet) override;
    void qryClientDataAfterPost(db::ClientDataSet& dataSet) override;
    void qryClientDataAfterScroll(db::ClientDataSet& dataSet);
    // Flips the current row's mark XZ between "Y" and "N" in the loaded result; false on an empty set.
    bool ToggleMark();
};
