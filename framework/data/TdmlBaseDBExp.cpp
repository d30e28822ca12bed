/*
 * Wires the header data set qryClientData to a provider that starts on the module's own connection
 * tool, routes every data set event through overridable qryClientData* handlers, and turns
 * database failures into refusals shown to the user. A post applies the record at once. When a
 * document guard or dictionary choices are declared, the header's apply runs in a transaction that
 * first holds the loaded header and the chosen dictionary rows, and after commit merges the stored
 * header values back. A delete records the loaded header in BeforeDelete so that AfterDelete can
 * hold it. A loading panel is shown when a data set opens, and is hidden by AfterOpen or by the
 * timer.
 */
#include "TdmlBaseDBExp.h"

#include "AssemblyUtils.h"
#include "BackgroundJob.h"
#include "IModuleForm.h"
#include "LoadingMessages.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

const QString kBaseDBExpDuplicateKey = QStringLiteral("系统中已存在相同关键字的记录，记录无法保存！");
const QString kDuplicateKeyReconcile = QStringLiteral("该系统中已存在相同关键字的记录，记录无法保存！");
const QString kInUse = QStringLiteral("该记录已经在后续业务中使用，不允许删除！");
// What an apply's failure carries after its text: the data set that failed.
const QString kDataSetNameTag = QStringLiteral("\r\nDataSetName:");

// Field names are compared without case, so a column named compid is stamped like CompID.
bool sameName(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Quotes and backslashes would break the JSON text; ordinary names and labels pass unchanged.
QString jsonText(QString text) {
    // Backslashes are doubled before quotes are escaped; the other order would double the
    // backslash that the quote escape adds. For example, a"b becomes a\"b.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return text;
}

} // namespace

// The provider starts on connTool until SetConnection gives it another connection; its update
// errors go through DataSetProviderUpdateError.
TdmlBaseDBExp::TdmlBaseDBExp(QObject* owner)
    : TdmlBaseDataModule(owner), DataSetProvider(&connTool, QStringLiteral("DataSetProvider")),
      qryClientData(new db::ClientDataSet(this)), LoadingTimer(new QTimer(this)) {
    qryClientData->setObjectName(QStringLiteral("qryClientData"));
    qryClientData->setProvider(&DataSetProvider);
    dsData->setDataSet(qryClientData);
    DataSetProvider.onUpdateError = [this](const db::Error& error, db::ClientDataSet& dataSet,
                                           db::UpdateKind kind) {
        DataSetProviderUpdateError(error, dataSet, kind);
    };
    WireEvents(*qryClientData);
    LoadingTimer->setObjectName(QStringLiteral("LoadingTimer"));
    LoadingTimer->setInterval(LoadingInterval);
    connect(LoadingTimer, &QTimer::timeout, this, &TdmlBaseDBExp::LoadingTimerTimer);
}

TdmlBaseDBExp::~TdmlBaseDBExp() {
    // The data sets are children of this object and would outlive the provider otherwise.
    delete qryClientData;
}

// Each event calls a virtual handler, so a descendant's override acts on every data set wired
// here, not only on qryClientData.
void TdmlBaseDBExp::WireEvents(db::ClientDataSet& dataSet) {
    dataSet.onNewRecord = [this](db::ClientDataSet& ds) { qryClientDataNewRecord(ds); };
    dataSet.beforeOpen = [this](db::ClientDataSet& ds) { qryClientDataBeforeOpen(ds); };
    dataSet.afterOpen = [this](db::ClientDataSet& ds) { qryClientDataAfterOpen(ds); };
    dataSet.beforeInsert = [this](db::ClientDataSet& ds) { qryClientDataBeforeInsert(ds); };
    dataSet.afterInsert = [this](db::ClientDataSet& ds) { qryClientDataAfterInsert(ds); };
    dataSet.beforeEdit = [this](db::ClientDataSet& ds) { qryClientDataBeforeEdit(ds); };
    dataSet.beforePost = [this](db::ClientDataSet& ds) { qryClientDataBeforePost(ds); };
    dataSet.afterPost = [this](db::ClientDataSet& ds) { qryClientDataAfterPost(ds); };
    dataSet.afterCancel = [this](db::ClientDataSet& ds) { qryClientDataAfterCancel(ds); };
    dataSet.beforeDelete = [this](db::ClientDataSet& ds) { qryClientDataBeforeDelete(ds); };
    dataSet.afterDelete = [this](db::ClientDataSet& ds) { qryClientDataAfterDelete(ds); };
    dataSet.onPostError = [this](db::ClientDataSet& ds, const db::Error& error, db::DataAction& action) {
        qryClientDataPostError(ds, error, action);
    };
    dataSet.onReconcileError = [this](db::ClientDataSet& ds, const db::Error& error, db::UpdateKind kind,
                                      db::ReconcileAction& action) {
        qryClientDataReconcileError(ds, error, kind, action);
    };
}

void TdmlBaseDBExp::SetConnection(db::Connection* connection) {
    TdmlBaseDataModule::SetConnection(connection);
    // A null connection falls back to connTool, so the provider is never left without one.
    DataSetProvider.setConnection(connection ? connection : &connTool);
}

// The data set is closed first so the new SQL and parameters take effect. It is reopened only when
// a Connection is set; otherwise they wait for a later open.
void TdmlBaseDBExp::ReopenData(const QString& sql, const QVariantMap& params) {
    qryClientData->close();
    qryData().setSql(sql);
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    qryData().bindNamed(params);
    if (Connection)
        qryClientData->open();
}

int TdmlBaseDBExp::GetCompID() const {
    return ::GetCompID();
}

QString TdmlBaseDBExp::GetUserID() const {
    return ::GetUserID();
}

QString TdmlBaseDBExp::GetUserName() const {
    return ::GetUserName();
}

void TdmlBaseDBExp::StampRecord(db::ClientDataSet& dataSet, bool isEdit) {
    // One server time serves both stamps, so a new record gets equal CreateTime and UpdateTime.
    const QDateTime now = GetServerDateTime();
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        db::Field& field = *dataSet.field(i);
        const QString& name = field.fieldName();
        if (sameName(name, "CompID"))
            field.setValue(GetCompID());
        else if (sameName(name, "Creator")) {
            // On edit, Creator and CreateTime keep their values, while CompID, Updater and
            // UpdateTime are set on every post.
            if (!isEdit)
                field.setValue(GetUserName());
        } else if (sameName(name, "CreateTime")) {
            if (!isEdit)
                field.setValue(now);
        } else if (sameName(name, "Updater"))
            field.setValue(GetUserName());
        else if (sameName(name, "UpdateTime"))
            field.setValue(now);
    }
}

bool TdmlBaseDBExp::ValidateBeforePost() {
    // The inherited rules run first; required fields are checked only if they pass.
    if (!TdmlBaseDataModule::ValidateBeforePost())
        return false;
    return ValidateRequiredFields(*qryClientData);
}

bool TdmlBaseDBExp::ValidateRequiredFields(db::ClientDataSet& dataSet) {
    // Only the first failing required field is reported. Strings fail when empty, floats when zero
    // and date-times when null; fields of any other type never fail. For example, a required float
    // Amount holding 0 gets the zero message with its display label.
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        const db::Field& field = *dataSet.field(i);
        if (!field.required())
            continue;
        const char* message = nullptr;
        if (field.isString() && field.asString().isEmpty())
            message = "记录无法保存，字段【%1】不可以为空！";
        else if (field.isFloat() && field.asFloat() == 0)
            message = "记录无法保存，字段【%1】不可以为0！";
        else if (field.isDateTime() && field.isNull())
            message = "%1不允许为空！"; // a document's date, in the words its caption says
        if (!message)
            continue;
        SendFieldError(dataSet, field.fieldName(), QString::fromUtf8(message).arg(field.displayLabel()));
        return false;
    }
    return true;
}

bool TdmlBaseDBExp::SendFieldError(const db::ClientDataSet& dataSet, const QString& fieldName,
                                   const QString& message) {
    // Without MessageForm nothing is sent and false is returned; the caller still treats the field
    // as failed.
    if (!MessageForm)
        return false;
    // The payload is JSON such as {"f":"qryClientData.Amount", "m":"..."}, naming the data set and
    // the field.
    const QString f = jsonText(dataSet.name() + QLatin1Char('.') + fieldName);
    NotifyForm(nkFieldError, QStringLiteral("{\"f\":\"%1\", \"m\":\"%2\"}").arg(f, jsonText(message)), true);
    return true;
}

TRuleOutcome TdmlBaseDBExp::ToggleDisabled(const QString& nameField, const QString& noun, bool confirmed) {
    db::ClientDataSet* ds = qryClientData;
    // Nothing happens while the header is inactive, empty or being edited.
    if (!ds->active() || ds->isEmpty() || ds->isEditing())
        return {};
    const QString name = ds->value(nameField).toString();
    // Any value other than Y counts as enabled, so a null or N becomes Y.
    const bool disable = ds->value(QStringLiteral("Disabled")).toString() != QLatin1String("Y");
    // A two-step call: unconfirmed, it only returns the question; the confirmed call makes the
    // change.
    if (!confirmed)
        return TRuleOutcome::Question(disable ? QStringLiteral("是否停用%1【%2】？").arg(noun, name)
                                              : QStringLiteral("是否重新启用%1【%2】？").arg(noun, name));
    ds->edit();
    try {
        ds->setValue(QStringLiteral("Disabled"), disable ? QStringLiteral("Y") : QStringLiteral("N"));
        ds->post();
    } catch (...) {
        // A failed post leaves no half-made toggle in edit; the error is passed on.
        if (ds->isEditing())
            ds->cancel();
        throw;
    }
    return {};
}

void TdmlBaseDBExp::GuardDocument(TDocumentGuard guard) {
    m_guard = std::move(guard);
}

void TdmlBaseDBExp::ChooseFromDict(const QString& field, const QString& sortName) {
    m_choices << TDictChoice{field, sortName};
}

std::optional<TLoadedDocument> TdmlBaseDBExp::LoadedHeader() const {
    // Without a guard there is no loaded header, so HoldHeader does nothing.
    return m_guard ? LoadedDocument(*m_guard, *qryClientData) : std::nullopt;
}

void TdmlBaseDBExp::HoldHeader(db::Connection& connection, const std::optional<TLoadedDocument>& loaded) {
    if (m_guard && loaded)
        HoldLoadedDocument(connection, GetCompID(), *m_guard, *loaded);
}

void TdmlBaseDBExp::RefuseDocumentChanged() {
    Refuse(TRuleOutcome::Warning(m_guard ? m_guard->RefusalText : kDocumentChangedText));
}

void TdmlBaseDBExp::TakeStoredHeader(db::Connection& connection) {
    if (!m_guard)
        return;
    const QVariantMap stored = StoredDocument(connection, GetCompID(), *m_guard, *qryClientData);
    // An empty result schedules nothing.
    if (stored.isEmpty())
        return;
    // The keys are read now, because by the time the commit runs the current record may be another
    // one.
    QVariantList keys;
    for (const QString& key : m_guard->KeyFields)
        keys << qryClientData->value(key);
    // After the data set's own merge of what the save wrote, which it registered first.
    connection.afterCommit(
        [head = QPointer<db::ClientDataSet>(qryClientData), fields = m_guard->KeyFields, keys, stored] {
            // The QPointer covers a data set destroyed before the commit callback runs.
            if (head)
                head->takeStoredValues(fields, keys, stored);
        });
}

void TdmlBaseDBExp::ApplyHoldingHeader(db::ClientDataSet& dataSet,
                                       const std::optional<TLoadedDocument>& loaded, bool saving) {
    if (!Connection)
        throw db::Error(QStringLiteral("Bad database Connection!"));
    // A throw from holding, applying or taking skips the commit. Saving also holds the dictionary
    // choices and takes the stored header; deleting holds only the header.
    db::Transaction transaction(*Connection);
    HoldHeader(*Connection, loaded);
    if (saving)
        HoldDictChoices(*Connection, GetCompID(), m_choices, dataSet);
    dataSet.applyUpdates(0);
    if (saving)
        TakeStoredHeader(*Connection);
    transaction.commit();
}

void TdmlBaseDBExp::SendLoadingMessage(int code) {
    if (!OwnerForm)
        return;
    ModuleMessageEvent event(code);
    QCoreApplication::sendEvent(OwnerForm, &event);
}

void TdmlBaseDBExp::LoadingTimerTimer() {
    // The window's answer to the message is its own; it waits, as all work on a timer does, while a
    // job holds the connection in a transaction, and the timer's next tick hides the panel then.
    if (BackgroundJob(QStringLiteral("Hiding the loading panel"), [this] {
            // The timer keeps ticking while the turn reports Waited; any other outcome stops it.
            SendLoadingMessage(WM_LOADING_HIDE);
        }).RunTurn(Connection) != BackgroundJob::Turn::Waited)
        LoadingTimer->stop();
}

void TdmlBaseDBExp::qryClientDataNewRecord(db::ClientDataSet&) {}

void TdmlBaseDBExp::qryClientDataBeforeOpen(db::ClientDataSet&) {
    // The timer is a second path to hiding the panel, besides the AfterOpen handler.
    LoadingTimer->start(LoadingInterval);
    SendLoadingMessage(WM_LOADING_SHOW);
}

void TdmlBaseDBExp::qryClientDataAfterOpen(db::ClientDataSet&) {
    SendLoadingMessage(WM_LOADING_HIDE);
}

void TdmlBaseDBExp::qryClientDataBeforeInsert(db::ClientDataSet&) {
    if (!CanInsert())
        throw db::Abort();
    // With Copying set, values are saved before the insert and restored after it, before stamping,
    // so the copy gets fresh creator and time stamps.
    if (Copying)
        SaveValues();
}

void TdmlBaseDBExp::qryClientDataAfterInsert(db::ClientDataSet& dataSet) {
    if (Copying)
        RestoreValues();
    StampRecord(dataSet, false);
}

void TdmlBaseDBExp::qryClientDataBeforeEdit(db::ClientDataSet&) {
    if (!CanEdit())
        throw db::Abort();
}

void TdmlBaseDBExp::qryClientDataBeforePost(db::ClientDataSet& dataSet) {
    if (!ValidateBeforePost())
        throw db::Abort();
    // Only the Edit state keeps Creator and CreateTime; an insert stamps them all.
    StampRecord(dataSet, dataSet.state() == db::DataSetState::Edit);
}

void TdmlBaseDBExp::qryClientDataAfterPost(db::ClientDataSet& dataSet) {
    try {
        // Only the header, with a guard or dictionary choices, takes the held transactional path;
        // any other data set applies directly.
        if ((m_guard || !m_choices.isEmpty()) && &dataSet == qryClientData)
            ApplyHoldingHeader(dataSet, LoadedHeader(), true);
        else
            dataSet.applyUpdates(0);
    } catch (const TDocumentChanged&) {
        // The changes stay pending for another try; a veto of the edit must not hide the refusal.
        try {
            if (!dataSet.isEditing())
                dataSet.edit();
        } catch (const db::Abort&) {
        }
        RefuseDocumentChanged();
        throw db::Abort();
    } catch (const db::Error& error) {
        // For a transient error the record is put back in edit and the error is passed on
        // unchanged.
        if (db::isTransient(error.kind())) {
            // Nothing was written: the record stays as typed, in edit, for another save once the
            // connection is back or the other desktop is done; the window tells why.
            try {
                if (!dataSet.isEditing())
                    dataSet.edit();
            } catch (const db::Abort&) {
            }
            throw;
        }
        // A duplicate key, a code in use that was changed, or a reference to a row that is not there (or
        // that another desktop deleted): refused in words, the record kept as typed, in edit, to correct.
        if (error.kind() == db::ErrorKind::DuplicateKey)
            Refuse(TRuleOutcome::Refusal(kBaseDBExpDuplicateKey));
        else if (const QString words = RefusalWords(error); !words.isEmpty())
            Refuse(TRuleOutcome::Refusal(words));
        else
            throw;
        if (!dataSet.isEditing())
            dataSet.edit();
        throw db::Abort();
    }
    // Copying is cleared only after a successful apply, so a failed post of a copy can be retried
    // as a copy.
    Copying = false;
}

void TdmlBaseDBExp::qryClientDataAfterCancel(db::ClientDataSet& dataSet) {
    // All pending updates of the data set are discarded, not only the current record's.
    dataSet.cancelUpdates();
    NotifyForm(nkGridState, QStringLiteral("GridReadOnlyAfterCancel"), true);
    Copying = false;
}

void TdmlBaseDBExp::qryClientDataBeforeDelete(db::ClientDataSet& dataSet) {
    if (!CanDelete())
        throw db::Abort();
    // The loaded header is taken before the row goes; after the delete the current row is another
    // one.
    if (&dataSet == qryClientData)
        m_deleting = LoadedHeader();
}

void TdmlBaseDBExp::qryClientDataAfterDelete(db::ClientDataSet& dataSet) {
    if (!m_guard || &dataSet != qryClientData) {
        // A row in use was refused in words and is back in the list (qryClientDataReconcileError): the
        // delete stops here, so that nothing a descendant deletes with the row goes without it.
        if (dataSet.applyUpdates(0) > 0)
            throw db::Abort();
        return;
    }
    // The change count before the apply tells whether the failed apply left this delete pending;
    // only then is it undone.
    const int pending = dataSet.changeCount();
    try {
        ApplyHoldingHeader(dataSet, TakeDeletingHeader(), false);
    } catch (const TDocumentChanged&) {
        // The row comes back as it was loaded.
        if (dataSet.changeCount() == pending)
            dataSet.undoLastChange(true);
        RefuseDocumentChanged();
        throw db::Abort();
    }
}

void TdmlBaseDBExp::qryClientDataPostError(db::ClientDataSet&, const db::Error& error,
                                           db::DataAction& action) {
    // Only client-side key violations are handled; for any other error the action is left as
    // given.
    if (error.code() != db::kClientKeyViolation)
        return;
    Refuse(TRuleOutcome::Refusal(kBaseDBExpDuplicateKey));
    action = db::DataAction::Abort;
}

void TdmlBaseDBExp::qryClientDataReconcileError(db::ClientDataSet&, const db::Error& error, db::UpdateKind,
                                                db::ReconcileAction& action) {
    // For a duplicate key it is qryClientData, not the failing data set, that is put back in edit
    // before the abort.
    if (error.kind() == db::ErrorKind::DuplicateKey) {
        Refuse(TRuleOutcome::Refusal(kDuplicateKeyReconcile));
        action = db::ReconcileAction::Abort;
        if (!qryClientData->isEditing())
            qryClientData->edit();
        throw db::Abort();
    }
    // An in-use error cancels that update, which brings the row back; other kinds leave the action
    // unchanged.
    if (error.kind() == db::ErrorKind::InUse) {
        Refuse(TRuleOutcome::Refusal(kInUse));
        action = db::ReconcileAction::Cancel;
    }
}

QString TdmlBaseDBExp::RefusalWords(const db::Error& error) {
    // Only these two kinds are refused in the database's own words; an empty result means the
    // error is not one of them.
    if (error.kind() != db::ErrorKind::KeyInUse && error.kind() != db::ErrorKind::ReferenceMissing)
        return {};
    return error.text();
}

void TdmlBaseDBExp::DataSetProviderUpdateError(const db::Error& error, db::ClientDataSet& dataSet,
                                               db::UpdateKind) {
    // A code in use or a reference to no row is refused in the words the user is shown as they are.
    if (!RefusalWords(error).isEmpty())
        return;
    // The kind and code are kept, so the isTransient and DuplicateKey checks still work. The text
    // gains the data set name, for example text followed by the tag and then qryClientData.
    throw db::Error(error.text() + kDataSetNameTag + dataSet.name(), error.kind(), error.code());
}

#include "moc_TdmlBaseDBExp.cpp"
