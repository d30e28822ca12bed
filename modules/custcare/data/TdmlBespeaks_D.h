#pragma once

#include "BespeakPostings.h"
#include "PublicUtils.h"
#include "ReportFilter.h"
#include "TdmlBaseDBExp.h"

// The appointments of the company ("客户预约") with the vehicle and client of their plate, the
// shop's, sales person's and closing person's names and the priority of their source. A new
// appointment gets its record ID, its daily "KHYY-" number, the state 预约, the booking and planned
// times (server time) and the login shop. Only a 预约 may be edited or deleted: the state is read
// again from the database when the edit starts and before the edit is saved.
class TdmlBespeaks_D : public TdmlBaseDBExp {
    Q_OBJECT
public:
    explicit TdmlBespeaks_D(QObject* owner = nullptr);

    // The shops the user may see (empty: every shop). They limit the list in both query modes.
    QStringList VisibleDeptIDs;
    // The shop a new appointment gets (the login shop) and its name.
    QString LoginDeptID;
    QString LoginDeptName;

    // The list: mode 0 with the filter's period (on the planned work time), shops and search text,
    // no-shows only when showNoShows is set; mode 1 with the query dialog's condition. Always
    // limited to VisibleDeptIDs. Ordered by source priority, planned work time and ID.
    void Open(const ReportFilter& filter, bool showNoShows);
    // Opens again with the last filter and goes back to the appointment bespeaksId.
    void Reload(qint64 bespeaksId);

    // The current appointment's ID; 0 when there is none.
    qint64 CurrentBespeaksID() const;
    QString CurrentState() const;
    TBespeakUser User() const;

    // The shops a new appointment may name: enabled shops (IsShop 'Y'), limited to VisibleDeptIDs.
    ChoiceList ShopChoices();

    bool CanEdit() override;
    bool CanDelete() override;
    bool ValidateBeforePost() override;
    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;

    // The columns the search text looks in.
    static const QStringList& SearchColumns();
    // The column a grid field stands for in the query dialog's condition; empty for fields that
    // are not offered.
    static QString QualifiedField(const QString& fieldName);

private:
    // The state rule again on the saved row; shows the refusal.
    bool StateAllows(TBespeakAction action);
    void FieldChanged(db::Field& field);
    void LookupVehicle(const QString& plate);

    ReportFilter m_filter;
    bool m_showNoShows = false;
    bool m_filling = false; // a new row is being filled: change handlers rest
};
