#pragma once

#include "TDataSourceData.h"
#include "TdmlBaseDBExp.h"

#include <QStringList>
#include <vector>

// The base of bill modules: the header's client data set qryClientData is the master and any
// number of client data sets are registered as details. Details reload when the master moves,
// take the master's link columns, are stamped and validated row by row, and are saved with the
// master in one database transaction when the header is posted. Line edits stay pending until
// then; a failed save rolls back and keeps every pending change of header and lines. With the
// document's header declared (GuardDocument), the save and the delete first hold it in their
// transaction: gone or moved past the state it was loaded in, they are refused and write nothing.
class TdmlBaseBDODataModule : public TdmlBaseDBExp {
    Q_OBJECT
public:
    explicit TdmlBaseBDODataModule(QObject* owner = nullptr);
    ~TdmlBaseBDODataModule() override;

    // The ready-made first detail: prvDetail holds the query qryDetail() (SQL set by descendants).
    db::Provider prvDetail;
    db::ClientDataSet* qryClientDetail;
    db::DataSource* dsDetail;

    std::vector<TDataSourceData> Details; // in registration order
    QStringList LinkFields;               // master columns the details inherit; each at most once
    QList<db::Error> ErrorList;           // errors collected while applying, with their kinds

    db::Query& qryDetail() { return prvDetail.query(); }

    void SetConnection(db::Connection* connection) override;
    // The header's input, or a line entered, changed or deleted since the bill was loaded.
    bool HoldsInput() const override;
    void SaveValues() override;
    void RestoreValues() override;

    virtual void RegisterDetail(db::DataSource* dataSource);
    virtual void DetailAfterInsert(db::ClientDataSet& dataSet);
    virtual void DetailBeforePost(db::ClientDataSet& dataSet);
    virtual void DetailBeforeDelete(db::ClientDataSet& dataSet);
    virtual bool ValidateDetail(db::ClientDataSet& dataSet);
    virtual bool CanDeleteDetailRow(db::ClientDataSet& dataSet);

    void AddLinkField(const QString& fieldName);
    // The post-error handler of every detail.
    void DetailPostError(db::ClientDataSet& dataSet, const db::Error& error, db::DataAction& action);
    // The SQL query behind a detail: its provider's; none without a provider.
    db::Query* GetDetailQuery(db::ClientDataSet& dataSet);
    // Applies the master's and every detail's pending changes in one transaction.
    bool SaveBill();
    // Deletes every line of every detail, then applies details and master in one transaction.
    bool DeleteBill();

    // Master handlers; on any other data set wired to them they act as the inherited ones.
    void qryClientDataBeforePost(db::ClientDataSet& dataSet) override;
    void qryClientDataAfterPost(db::ClientDataSet& dataSet) override;
    void qryClientDataAfterCancel(db::ClientDataSet& dataSet) override;
    void qryClientDataBeforeDelete(db::ClientDataSet& dataSet) override;
    void qryClientDataAfterDelete(db::ClientDataSet& dataSet) override;
    // Reloads every detail for the current header.
    virtual void qryClientDataAfterScroll(db::ClientDataSet& dataSet);
    // Reads the headers again after a posting changed the current one: the list keeps its rows and
    // its condition, the cursor goes back to the same header (found by keyField, else the same
    // row) and its lines are reloaded.
    void ReloadKeepingPlace(const QString& keyField);

    // Header totals from the lines held now; descendants that keep totals compute them here (only
    // while the header is being edited or inserted).
    virtual void SyncTotals() {}

protected:
    // The header's totals follow its lines: SyncTotals runs on every change of a value of a line of
    // any registered detail (call it after the last RegisterDetail), after a line is posted, deleted
    // or cancelled, and before the header posts (after what the lines' controls still hold, such as a
    // cell editor left open, is written with its rules and the lines being edited are posted).
    void KeepTotalsFromLines();

    // A line of a detail, being edited while the header posts, after it took the link fields: a
    // descendant's lines take here whatever else they carry of the header as it is saved, whatever
    // the line held on the way (they are posted, with their checks, afterwards).
    virtual void LineFromHeader(db::ClientDataSet& line);

    // Runs inside the save's transaction before the header is written: statements that must come
    // first, such as the lines of a header whose key changes taking the new key (the database lets a
    // key change only while no row refers to the old one). An error it raises fails the save.
    virtual void ApplyBeforeHeader(db::Connection& connection);
    // Runs inside the save's transaction after header and lines were written, before the commit:
    // statements a bill's save must make together with it. An error it raises fails the save.
    virtual void ApplyWithinSave(db::Connection& connection);
    // Runs first inside the delete's transaction, once the header is held, before anything is
    // deleted: the refusal, in the document's own words, of a document that rows of other documents
    // still stand on (the database refuses such a delete too, as a row in use). A refusal is shown,
    // the transaction rolled back and the document kept with its lines; none lets the delete go on.
    virtual TRuleOutcome DeleteRefusalWithin(db::Connection& connection);
    // Runs inside the delete's transaction after the lines and the header were deleted, before the
    // commit: statements a bill's delete must make together with it. An error it raises fails the
    // delete.
    virtual void ApplyWithinDelete(db::Connection& connection);

private:
    TDataSourceData* FindDetail(const db::ClientDataSet& dataSet);

    bool m_totalsFromLines = false;
};
