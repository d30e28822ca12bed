#pragma once

#include "DbError.h"
#include "Field.h"
#include "Provider.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

namespace db {

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class UpdateStatus : quint8 { Unmodified, Modified, Inserted, Deleted };
// What the reconcile handler answers for a row that failed to apply:
// Skip   - keep the change pending, go on with the next row;
// Cancel - undo the row's change in the data set, go on;
// Abort  - stop; nothing is written, every change stays pending;
// Raise  - stop as Abort and throw the error (the answer a handler gets by default).
enum class ReconcileAction { Skip, Cancel, Abort, Raise };
// What the post-error handler answers: Fail throws the error, Abort stops silently.
enum class DataAction { Fail, Abort };
enum class AggregateKind { Sum, Count, Avg, Min, Max };

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

// Read access to one row, handed to filters.
class RecordView {
public:
    RecordView(const ClientDataSet& ds, int storageIndex) : m_ds(ds), m_index(storageIndex) {}
    QVariant value(const QString& field) const;
    QVariant value(int field) const;

private:
    const ClientDataSet& m_ds;
    int m_index;
};

// An in-memory table of rows with a cursor, states, events and a change log, filled by a provider
// or built in memory from field definitions. Changes stay pending until applyUpdates() writes them
// through the provider; applied changes are merged into the data only when the writing
// transaction commits, so a rolled-back save keeps every pending change.
//
// Event handlers may throw Abort to stop the operation silently, or any error to fail it. Abort
// from a before-handler (or onNewRecord) leaves the data set as it was and reaches the caller of
// the operation; from an after-handler it stops only what follows, the operation stands.
class ClientDataSet : public QObject {
    Q_OBJECT
public:
    using Event = std::function<void(ClientDataSet&)>;
    using PostErrorEvent = std::function<void(ClientDataSet&, const Error&, DataAction&)>;
    using ReconcileErrorEvent =
        std::function<void(ClientDataSet&, const Error&, UpdateKind, ReconcileAction&)>;
    using Filter = std::function<bool(const RecordView&)>;

    explicit ClientDataSet(QObject* parent = nullptr);
    ~ClientDataSet() override;

    // The data set's name (QObject::objectName); used in error texts.
    QString name() const { return objectName(); }

    // --- structure
    void setFieldDefs(const QVector<FieldDef>& defs);
    void addFieldDef(const FieldDef& def);
    const QVector<FieldDef>& fieldDefs() const;
    int fieldCount() const;
    Field* field(int index) const;
    Field* findField(const QString& name) const;   // case-insensitive; nullptr when absent
    Field& fieldByName(const QString& name) const; // throws Error "Field 'X' not found"
    int fieldIndex(const QString& name) const;     // -1 when absent

    // --- provider
    void setProvider(Provider* provider) { m_provider = provider; }
    Provider* provider() const { return m_provider; }

    // --- open and close
    void open();          // through the provider
    void createDataSet(); // empty, in memory, from the field definitions
    void close();
    // Reloads through the provider, keeping the position by key where possible; no open, close or
    // scroll events. Fails while changes are pending.
    void refresh();
    bool active() const { return m_state != DataSetState::Inactive; }
    DataSetState state() const { return m_state; }
    bool isEditing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }
    // Whether the record being edited or inserted holds a value changed since its edit began, or,
    // for a new record, since its new-record and after-insert handlers filled in its defaults.
    bool modified() const;

    // --- cursor (rows are 0-based among the visible rows: not deleted, filtered, in sort order)
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int row() const; // -1 when empty
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);
    bool locate(const QStringList& fields, const QVariantList& values, LocateOptions options = {});
    bool locate(const QString& field, const QVariant& value, LocateOptions options = {});
    QVariant valueAt(int row, int field) const;
    UpdateStatus statusAt(int row) const;

    // --- editing (moving the cursor while editing posts first)
    void append();
    void insert();
    void edit(); // on an empty data set: insert
    // Required fields that are not read-only must hold a value and the unique key must hold; such
    // a failure goes to onPostError and the record stays in edit or insert state.
    void post();
    // Bound controls write the input they still hold (updateRecord), then the record being edited
    // or inserted is posted, and so are those of the in-memory details; what every move of the
    // cursor does first. Nothing on an inactive data set.
    void checkBrowseMode();
    void cancel();
    void remove(); // delete the current row
    QVariant value(const QString& field) const { return fieldByName(field).value(); }
    void setValue(const QString& field, const QVariant& v) { fieldByName(field).setValue(v); }

    // --- change log
    int changeCount() const; // rows with a pending change
    bool hasChanges() const { return changeCount() > 0; }
    UpdateStatus updateStatus() const; // of the current row
    // Writes the pending changes through the provider inside one transaction (a savepoint when the
    // connection is already in one). With maxErrors 0 the first failure stops; -1 tolerates any
    // number. Failed rows count whatever the reconcile answer; beyond maxErrors everything rolls
    // back and every change stays pending (rows answered Cancel are still undone). Returns the
    // number of failed rows.
    int applyUpdates(int maxErrors = 0);
    void mergeChangeLog();
    // What the database holds for a row once the transaction that wrote it has committed (columns
    // it filled itself: defaults, triggers): the row whose keyFields hold keyValues takes values
    // (field name -> value; fields not named keep theirs) as its own and as the values it was
    // loaded with, and no change is logged. A field with a change still pending keeps the pending
    // value. False when there is no such row or its insert is still pending.
    bool takeStoredValues(const QStringList& keyFields, const QVariantList& keyValues,
                          const QVariantMap& values);
    void cancelUpdates();                   // discard every pending change
    bool undoLastChange(bool followChange); // false when nothing to undo
    void revertRecord();                    // discard the current row's pending change

    // --- filters, order, keys, master/detail
    void setFilter(Filter filter);
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    // "A;B" - ascending; a field name ending in " DESC" sorts that field descending.
    void setIndexFieldNames(const QString& names);
    QString indexFieldNames() const { return m_indexFieldNames; }
    // Rows must be unique on these fields; a post that breaks it fails with code 9729.
    void setUniqueKey(const QStringList& fields);
    // In-memory master/detail: only rows whose detail fields equal the master's current values.
    void setMasterSource(ClientDataSet* master, const QStringList& masterFields,
                         const QStringList& detailFields);

    // --- footers
    // Over the rows in view; the row being edited or inserted counts with its pending values.
    QVariant aggregate(const QString& field, AggregateKind kind) const;

    // --- bound controls
    // True while a ControlsFrozen guard holds the controls switched off.
    bool controlsDisabled() const { return m_disableCount > 0; }

    // --- events
    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, afterInsert, onNewRecord;
    Event beforeEdit, afterEdit, beforePost, afterPost;
    Event beforeCancel, afterCancel, beforeDelete, afterDelete;
    Event beforeScroll, afterScroll;
    PostErrorEvent onPostError;
    ReconcileErrorEvent onReconcileError;

signals:
    void stateChanged();
    void currentChanged(int row);
    void rowChanged(int row);            // values of one visible row changed
    void fieldChanged(db::Field* field); // a field of the current record was set
    void layoutReset();                  // rows added, removed, reordered or reloaded
    // Before a post, a save, any move of the cursor and the controls being disabled: bound controls
    // write the input they still hold (an open cell editor). A control may put the data set into
    // edit state here. Not sent while the controls are disabled.
    void updateRecord();

private:
    friend class Field;
    friend class ControlsFrozen;
    // Holds back the signals to bound controls, and with them fieldChanged, until the matching
    // enableControls. The first call lets the controls write what they still hold (updateRecord)
    // before they go quiet, so that no typed value reaches the record without its handlers. Paired
    // by ControlsFrozen alone.
    void disableControls();
    void enableControls();
    friend class RecordView;
    QVariant fieldValue(int field) const;
    void setFieldValue(int field, const QVariant& value);
    QVariant fieldOldValue(int field) const;
    // applyUpdates within the hold of the boxes its handlers ask for.
    int applyPending(int maxErrors);

    struct Impl;
    std::unique_ptr<Impl> d;
    Provider* m_provider = nullptr;
    DataSetState m_state = DataSetState::Inactive;
    bool m_bof = true;
    bool m_eof = true;
    bool m_filtered = false;
    QString m_indexFieldNames;
    int m_disableCount = 0;
};

// The link between a data set and the controls bound to it. The data set may go first (a data
// module deletes its data sets before its data sources); dataSet() is null from then on.
class DataSource : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* dataSet READ dataSetObject)
public:
    explicit DataSource(QObject* parent = nullptr, ClientDataSet* dataSet = nullptr)
        : QObject(parent), m_dataSet(dataSet) {}
    ClientDataSet* dataSet() const { return m_dataSet; }
    QObject* dataSetObject() const { return m_dataSet.data(); }
    void setDataSet(ClientDataSet* ds) { m_dataSet = ds; }

private:
    QPointer<ClientDataSet> m_dataSet;
};

} // namespace db
