#pragma once

#include "ClientDataSet.h"
#include "Connection.h"
#include "DictChoice.h"
#include "DocumentGuard.h"
#include "Provider.h"
#include "TdmlBaseDataModule.h"

#include <QTimer>
#include <optional>
#include <utility>

// The base of every data module that reads and writes. The provider DataSetProvider holds the
// parameterised query qryData (SQL and parameters set by each descendant, always with :CompID)
// and feeds the client data set qryClientData that the window edits; every posted change is
// applied at once. A document's module declares its header with GuardDocument: its saves and
// deletes then run in one transaction that first checks the header still holds what was loaded.
// A module whose window offers a field's values only from a dictionary sort declares it with
// ChooseFromDict: its saves run in one transaction that first holds the entry the row names.
// Rows are stamped with tenant, creator, updater and server time, required fields
// are checked before a post, and the database's duplicate-key and in-use errors become fixed
// messages.
//
// Until SetConnection the query lives on connTool, a connection that is never opened, so that a
// descendant can set SQL and parameters in its constructor; SetConnection moves them onto the
// shared connection.
class TdmlBaseDBExp : public TdmlBaseDataModule {
    Q_OBJECT
public:
    explicit TdmlBaseDBExp(QObject* owner = nullptr);
    ~TdmlBaseDBExp() override;

    db::Connection connTool;
    // Its query is qryData(); updates locate rows by their key fields alone.
    db::Provider DataSetProvider;
    db::ClientDataSet* qryClientData;
    QTimer* LoadingTimer;
    int LoadingInterval = 8000; // milliseconds

    // The SQL query behind qryClientData (recreated by SetConnection: do not keep the reference).
    db::Query& qryData() { return DataSetProvider.query(); }
    // Reopens qryClientData on sql with the company's CompID and params bound; without a connection
    // the data set stays closed.
    void ReopenData(const QString& sql, const QVariantMap& params = {});

    bool ValidateBeforePost() override;
    void SetConnection(db::Connection* connection) override;

    int GetCompID() const;
    QString GetUserID() const;
    QString GetUserName() const;
    // Writes the stamp columns that dataSet has (names compared case-insensitively): CompID,
    // Updater and UpdateTime always; Creator and CreateTime only for a new row (isEdit false).
    void StampRecord(db::ClientDataSet& dataSet, bool isEdit);

    // Event handlers of qryClientData. Descendants attach them to further client data sets with
    // WireEvents; a handler then acts on the data set that raised the event.
    virtual void qryClientDataNewRecord(db::ClientDataSet& dataSet);
    virtual void qryClientDataBeforeOpen(db::ClientDataSet& dataSet);
    virtual void qryClientDataAfterOpen(db::ClientDataSet& dataSet);
    virtual void qryClientDataBeforeInsert(db::ClientDataSet& dataSet);
    virtual void qryClientDataAfterInsert(db::ClientDataSet& dataSet);
    virtual void qryClientDataBeforeEdit(db::ClientDataSet& dataSet);
    virtual void qryClientDataBeforePost(db::ClientDataSet& dataSet);
    virtual void qryClientDataAfterPost(db::ClientDataSet& dataSet);
    virtual void qryClientDataAfterCancel(db::ClientDataSet& dataSet);
    virtual void qryClientDataBeforeDelete(db::ClientDataSet& dataSet);
    virtual void qryClientDataAfterDelete(db::ClientDataSet& dataSet);
    virtual void qryClientDataPostError(db::ClientDataSet& dataSet, const db::Error& error,
                                        db::DataAction& action);
    virtual void qryClientDataReconcileError(db::ClientDataSet& dataSet, const db::Error& error,
                                             db::UpdateKind kind, db::ReconcileAction& action);
    // Update-error handler of DataSetProvider: rethrows the failure with "\r\nDataSetName:<name>", but
    // for a code in use or a reference to no row, whose text is the words the user is shown.
    void DataSetProviderUpdateError(const db::Error& error, db::ClientDataSet& dataSet, db::UpdateKind kind);

    // Attaches every handler above to dataSet (qryClientData is wired by the constructor).
    void WireEvents(db::ClientDataSet& dataSet);

public slots:
    // The loading fall-back: hides the window's loading panel and stops the timer; while a job holds
    // the connection in a transaction the timer runs on, and a later tick hides it.
    void LoadingTimerTimer();

    // Sends a field error to MessageForm: kind 3 with {"f": "<data set>.<field>", "m": message};
    // the window focuses the field's control and shows the message. False when there is no message
    // form to receive it.
    bool SendFieldError(const db::ClientDataSet& dataSet, const QString& fieldName, const QString& message);
    // Switches the Disabled flag ("Y"/"N") of the current row once the user agreed: unconfirmed, it
    // only returns the question "是否停用<noun>【<name>】？" or "是否重新启用<noun>【<name>】？" (name
    // from nameField); confirmed, it posts the flag at once (a failed post leaves the row as it was).
    // Nothing on a closed, empty or editing set.
    TRuleOutcome ToggleDisabled(const QString& nameField, const QString& noun, bool confirmed = false);

protected:
    // Declares the header row of the document qryClientData edits: every later save and delete of a
    // loaded header refuses with the guard's text, writing nothing, when another desktop deleted the
    // row or changed a state field after it was loaded.
    void GuardDocument(TDocumentGuard guard);
    const std::optional<TDocumentGuard>& DocumentGuard() const { return m_guard; }
    // Declares a field of qryClientData whose values the window offers only from the entries of
    // sortName: a save that writes it (a new row, or a changed value) naming an entry that is no
    // longer there (another desktop renamed or deleted it) is refused in words, the record kept as
    // typed, in edit (HoldDictChoices).
    void ChooseFromDict(const QString& field, const QString& sortName);
    // The loaded header of the current row of qryClientData; none without a guard or for a new row.
    std::optional<TLoadedDocument> LoadedHeader() const;
    // The loaded header of the row being deleted (kept by qryClientDataBeforeDelete), handed over once.
    std::optional<TLoadedDocument> TakeDeletingHeader() { return std::exchange(m_deleting, std::nullopt); }
    // Inside the running transaction: throws TDocumentChanged unless the loaded header still holds.
    void HoldHeader(db::Connection& connection, const std::optional<TLoadedDocument>& loaded);
    // Inside a save's transaction, after its statements: reads what the database now holds for the
    // saved header (the guard's state fields and every column of its table the header reads, those
    // the database filled itself included) and, once the transaction commits, makes it the values
    // qryClientData's row holds and was loaded with, without counting as a change. So the desktop
    // that saved a document can save, change, delete and post it at once: its guard compares
    // against what was saved. Nothing without a guard.
    void TakeStoredHeader(db::Connection& connection);
    // Refuses with the guard's text.
    void RefuseDocumentChanged();
    // Whether a failed save is the database's refusal of what was typed (a code in use that was
    // changed, a reference to a row that is not there): the words to refuse it with, which the apply
    // passes on as they are; empty for any other failure.
    static QString RefusalWords(const db::Error& error);

    // The required-field check of ValidateBeforePost on any data set: the first required text or
    // date-time field that is empty, or floating-point field that is 0, is sent to MessageForm as
    // a field error and fails the check. An empty required date (a document's date) is refused in
    // its caption's words: "入库日期不允许为空！".
    bool ValidateRequiredFields(db::ClientDataSet& dataSet);
    void SendLoadingMessage(int code);

private:
    // Applies dataSet's pending changes in one transaction that first holds the loaded header and,
    // for a save, the dictionary entries the row chooses; a save takes back the stored header.
    void ApplyHoldingHeader(db::ClientDataSet& dataSet, const std::optional<TLoadedDocument>& loaded,
                            bool saving);

    std::optional<TDocumentGuard> m_guard;
    QVector<TDictChoice> m_choices;
    std::optional<TLoadedDocument> m_deleting;
};
