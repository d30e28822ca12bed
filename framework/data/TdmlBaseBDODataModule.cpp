/*
 * Extends the base data module with detail (line) data sets under one header, so a bill's header
 * and lines are edited, saved and deleted as one document. Registering a detail adds it to Details
 * and wraps its insert, post, post-error and delete handlers, so the module's checks run after the
 * data set's own. Each header scroll closes every detail and reopens it with LinkFields bound from
 * the header. Posting the header copies the link values into every line; SaveBill then applies
 * header and lines in one transaction around subclass hooks. Deleting the header empties each
 * detail, and DeleteBill applies the lines before the header; on failure the transaction rolls
 * back and the header is put back.
 */
#include "TdmlBaseBDODataModule.h"

#include "ControlsFrozen.h"
#include "IModuleForm.h"
#include "Transaction.h"

#include <algorithm>
#include <optional>

namespace {

const QString kBusy = QStringLiteral("系统现在正忙，请稍后再重新提交保存...");
const QString kBaseBDODataModuleDuplicateKey = QStringLiteral("系统中已存在相同关键字的记录，记录无法保存！");
const QString kChangedByOther = QStringLiteral("该记录可能已经被其他用户删除，请刷新数据后重试！");
const QString kIllegalData =
    QStringLiteral("系统中存在非法数据导致该记录无法保存，请退出功能重试或与软件供应商联系！");
const QString kDeleteFailed = QStringLiteral("删除记录出错,请刷新数据后重试!");
const QString kDuplicateDetailKey = QStringLiteral("系统中已存在相同关键字的明细记录，该明细记录无法保存！");

bool anyOfKind(const QList<db::Error>& errors, db::ErrorKind kind) {
    return std::any_of(errors.begin(), errors.end(), [kind](const db::Error& e) { return e.kind() == kind; });
}

// The texts of every error, one a line, as one error of the first error's kind.
db::Error joined(const QList<db::Error>& errors) {
    QStringList texts;
    for (const db::Error& e : errors)
        texts.append(e.text());
    // The joined error takes the first error's kind so catchers can treat it like that one; an
    // empty list gives Other.
    return db::Error(texts.join(QStringLiteral("\r\n")),
                     errors.isEmpty() ? db::ErrorKind::Other : errors.first().kind());
}

} // namespace

// dsDetail is registered here, so Details always starts with it; subclasses add further lines
// through RegisterDetail.
TdmlBaseBDODataModule::TdmlBaseBDODataModule(QObject* owner)
    : TdmlBaseDBExp(owner), prvDetail(&connTool, QStringLiteral("prvDetail")),
      qryClientDetail(new db::ClientDataSet(this)), dsDetail(new db::DataSource(this, qryClientDetail)) {
    qryClientDetail->setObjectName(QStringLiteral("qryClientDetail"));
    qryClientDetail->setProvider(&prvDetail);
    dsDetail->setObjectName(QStringLiteral("dsDetail"));
    // Replacing afterScroll makes every header move reload the lines.
    qryClientData->afterScroll = [this](db::ClientDataSet& ds) { qryClientDataAfterScroll(ds); };
    RegisterDetail(dsDetail);
}

TdmlBaseBDODataModule::~TdmlBaseBDODataModule() {
    delete qryClientDetail;
}

// Details are matched by data set name, the key TDataSourceData stores. The first match wins, and
// an unregistered data set gives nullptr.
TDataSourceData* TdmlBaseBDODataModule::FindDetail(const db::ClientDataSet& dataSet) {
    for (TDataSourceData& detail : Details)
        if (detail.Name == dataSet.name())
            return &detail;
    return nullptr;
}

// Each detail's provider follows the module's connection; a null connection sends it back to
// connTool, the one prvDetail was built on.
void TdmlBaseBDODataModule::SetConnection(db::Connection* connection) {
    TdmlBaseDBExp::SetConnection(connection);
    for (const TDataSourceData& detail : Details)
        if (db::Provider* provider = detail.DataSource->dataSet()->provider())
            provider->setConnection(connection ? connection : &connTool);
}

// Base-class input counts first. After that, lines count only while the header is in edit, so line
// changes under a browsing header are not reported here.
bool TdmlBaseBDODataModule::HoldsInput() const {
    if (TdmlBaseDBExp::HoldsInput())
        return true;
    const db::ClientDataSet* header = dsData->dataSet();
    if (!header || !header->isEditing())
        return false;
    for (const TDataSourceData& detail : Details) {
        const db::ClientDataSet* lines = detail.DataSource->dataSet();
        if (lines && lines->active() && (lines->modified() || lines->hasChanges()))
            return true;
    }
    return false;
}

void TdmlBaseBDODataModule::SaveValues() {
    TdmlBaseDBExp::SaveValues();
}

void TdmlBaseBDODataModule::RestoreValues() {
    TdmlBaseDBExp::RestoreValues();
}

// The data set's four current handlers are saved before being replaced, so the wrappers can still
// call them. A handler assigned to the data set after registration replaces the wrapper instead.
void TdmlBaseBDODataModule::RegisterDetail(db::DataSource* dataSource) {
    db::ClientDataSet* ds = dataSource ? dataSource->dataSet() : nullptr;
    if (!ds)
        return;
    TDataSourceData detail;
    detail.Name = ds->name();
    detail.DataSource = dataSource;
    detail.AfterInsert = ds->afterInsert;
    detail.BeforePost = ds->beforePost;
    detail.OnPostError = ds->onPostError;
    detail.BeforeDelete = ds->beforeDelete;
    ds->afterInsert = [this](db::ClientDataSet& d) { DetailAfterInsert(d); };
    ds->beforePost = [this](db::ClientDataSet& d) { DetailBeforePost(d); };
    ds->onPostError = [this](db::ClientDataSet& d, const db::Error& error, db::DataAction& action) {
        DetailPostError(d, error, action);
    };
    ds->beforeDelete = [this](db::ClientDataSet& d) { DetailBeforeDelete(d); };
    // The line provider takes the header provider's update-error handler, so apply errors of lines
    // are handled the same way.
    if (db::Provider* provider = ds->provider())
        provider->onUpdateError = DataSetProvider.onUpdateError;
    Details.push_back(std::move(detail));
}

// The stamp is applied after the detail's own handler. Its second argument is false for a fresh
// row and true only for a post from Edit state.
void TdmlBaseBDODataModule::DetailAfterInsert(db::ClientDataSet& dataSet) {
    if (TDataSourceData* detail = FindDetail(dataSet); detail && detail->AfterInsert)
        detail->AfterInsert(dataSet);
    StampRecord(dataSet, false);
}

void TdmlBaseBDODataModule::DetailBeforePost(db::ClientDataSet& dataSet) {
    if (TDataSourceData* detail = FindDetail(dataSet); detail && detail->BeforePost)
        detail->BeforePost(dataSet);
    // A failed validation (by default the required-field check) cancels the post with db::Abort
    // and no message from here.
    if (!ValidateDetail(dataSet))
        throw db::Abort();
    StampRecord(dataSet, dataSet.state() == db::DataSetState::Edit);
}

void TdmlBaseBDODataModule::DetailBeforeDelete(db::ClientDataSet& dataSet) {
    if (TDataSourceData* detail = FindDetail(dataSet); detail && detail->BeforeDelete)
        detail->BeforeDelete(dataSet);
    // Abort stops the delete of this one row; the default CanDeleteDetailRow allows every row.
    if (!CanDeleteDetailRow(dataSet))
        throw db::Abort();
}

bool TdmlBaseBDODataModule::ValidateDetail(db::ClientDataSet& dataSet) {
    return ValidateRequiredFields(dataSet);
}

bool TdmlBaseBDODataModule::CanDeleteDetailRow(db::ClientDataSet&) {
    return true;
}

// The flag makes a second call a no-op, so SyncTotals is never chained twice. Only details
// registered before the first call are covered.
void TdmlBaseBDODataModule::KeepTotalsFromLines() {
    if (m_totalsFromLines)
        return;
    m_totalsFromLines = true;
    for (const TDataSourceData& detail : Details) {
        db::ClientDataSet* lines = detail.DataSource->dataSet();
        for (db::ClientDataSet::Event* handler :
             {&lines->afterPost, &lines->afterDelete, &lines->afterCancel}) {
            // The earlier handler is captured by value, so it still runs after the reassignment
            // just below.
            db::ClientDataSet::Event chained = *handler;
            *handler = [this, chained](db::ClientDataSet& ds) {
                if (chained)
                    chained(ds);
                SyncTotals();
            };
        }
        // A line's values count while it is still being edited (the data set's sums take its edit
        // buffer), so the header follows every change on screen, not only the posted line.
        connect(lines, &db::ClientDataSet::fieldChanged, this, [this] { SyncTotals(); });
    }
}

// The check ignores case, so "BillID" and "billid" are stored once; binding follows the order of
// addition.
void TdmlBaseBDODataModule::AddLinkField(const QString& fieldName) {
    if (!LinkFields.contains(fieldName, Qt::CaseInsensitive))
        LinkFields.append(fieldName);
}

void TdmlBaseBDODataModule::DetailPostError(db::ClientDataSet& dataSet, const db::Error& error,
                                            db::DataAction& action) {
    if (TDataSourceData* detail = FindDetail(dataSet); detail && detail->OnPostError)
        detail->OnPostError(dataSet, error, action);
    // Errors that are not client-key errors and carry no database code are left to the detail's
    // own handler, with action as it set it.
    if (error.kind() != db::ErrorKind::ClientKey && error.code() == 0)
        return;
    Refuse(
        TRuleOutcome::Refusal(error.code() == db::kClientKeyViolation ? kDuplicateDetailKey : error.text()));
    // The header goes back into edit so the bill stays open for the line to be corrected; Abort
    // ends the failed post.
    if (!qryClientData->isEditing())
        qryClientData->edit();
    action = db::DataAction::Abort;
}

// Gives nullptr when the detail has no provider or the provider has no connection; callers skip
// such details.
db::Query* TdmlBaseBDODataModule::GetDetailQuery(db::ClientDataSet& dataSet) {
    db::Provider* provider = dataSet.provider();
    if (!provider || !provider->connection())
        return nullptr;
    return &provider->query();
}

// After the refresh it returns to the same key. When the key is gone, it falls back to the old row
// index if that is still in range. In both cases the lines are then reloaded for wherever it
// landed.
void TdmlBaseBDODataModule::ReloadKeepingPlace(const QString& keyField) {
    db::ClientDataSet& headers = *qryClientData;
    if (!headers.active())
        return;
    const QVariant key = headers.value(keyField);
    const int row = headers.row();
    headers.refresh();
    if (!headers.locate(keyField, key) && row >= 0 && row < headers.recordCount())
        headers.moveTo(row);
    qryClientDataAfterScroll(headers);
}

void TdmlBaseBDODataModule::qryClientDataAfterScroll(db::ClientDataSet&) {
    for (const TDataSourceData& detail : Details)
        detail.DataSource->dataSet()->close();
    // All details were closed first, so a closed or empty header leaves no lines from the previous
    // header open.
    if (!qryClientData->active() || qryClientData->isEmpty())
        return;
    for (const TDataSourceData& detail : Details) {
        db::ClientDataSet& ds = *detail.DataSource->dataSet();
        db::Query* query = GetDetailQuery(ds);
        if (!query)
            continue;
        for (const QString& name : std::as_const(LinkFields)) {
            // Only parameters the detail query declares are bound; link fields absent from its SQL
            // are skipped.
            if (!query->hasParam(name))
                continue;
            // While a bill is being copied, every link parameter is bound to a null QVariant
            // instead of the header's value.
            if (Copying) {
                query->bind(name, QVariant());
                continue;
            }
            const db::Field& master = qryClientData->fieldByName(name);
            // A null master becomes a typed empty value (an empty string, or 0 for numbers). Null
            // master fields of other kinds, such as dates, leave the parameter untouched.
            if (!master.isNull())
                query->bind(name, master.value());
            else if (master.isString())
                query->bind(name, QString(QLatin1String("")));
            else if (master.isInteger() || master.isFloat())
                query->bind(name, 0);
        }
        ds.open();
    }
}

void TdmlBaseBDODataModule::qryClientDataBeforePost(db::ClientDataSet& dataSet) {
    if (&dataSet != qryClientData) {
        TdmlBaseDBExp::qryClientDataBeforePost(dataSet);
        return;
    }
    // A line still in its control (a cell editor left open by 保存) is written, with its rules, and
    // posted before anything is totalled or saved.
    for (const TDataSourceData& detail : Details)
        detail.DataSource->dataSet()->checkBrowseMode();
    // Totals are synced after checkBrowseMode has posted the open lines and before the base
    // checks, so those checks see the final sums.
    if (m_totalsFromLines)
        SyncTotals();
    TdmlBaseDBExp::qryClientDataBeforePost(dataSet);
    for (const TDataSourceData& detail : Details) {
        db::ClientDataSet& ds = *detail.DataSource->dataSet();
        if (!ds.active())
            continue;
        db::ControlsFrozen frozen(ds);
        ds.first();
        while (!ds.eof()) {
            ds.edit();
            for (const QString& name : std::as_const(LinkFields))
                ds.fieldByName(name).setValue(qryClientData->fieldByName(name).value());
            // LineFromHeader is empty here; a subclass can use it to copy further header fields
            // into each line before the line is posted.
            LineFromHeader(ds);
            ds.post();
            ds.next();
        }
    }
}

void TdmlBaseBDODataModule::qryClientDataAfterPost(db::ClientDataSet& dataSet) {
    if (&dataSet != qryClientData) {
        TdmlBaseDBExp::qryClientDataAfterPost(dataSet);
        return;
    }
    // A failed SaveBill throws Abort out of afterPost, so the grid-state notice is skipped and
    // Copying stays set.
    if (!SaveBill())
        throw db::Abort();
    NotifyForm(nkGridState, QStringLiteral("GridReadOnly"), true);
    Copying = false;
}

// These are empty hooks. In the save transaction, ApplyBeforeHeader runs before any data set
// applies and ApplyWithinSave after all of them. In the delete transaction, DeleteRefusalWithin
// runs before the lines are applied and ApplyWithinDelete runs last.
void TdmlBaseBDODataModule::LineFromHeader(db::ClientDataSet&) {}

void TdmlBaseBDODataModule::ApplyBeforeHeader(db::Connection&) {}

void TdmlBaseBDODataModule::ApplyWithinSave(db::Connection&) {}

TRuleOutcome TdmlBaseBDODataModule::DeleteRefusalWithin(db::Connection&) {
    return {};
}

void TdmlBaseBDODataModule::ApplyWithinDelete(db::Connection&) {}

// Returns true only after commit. Every failure path rolls back, tries to put the header back into
// edit, and then refuses with a message, returns quietly or throws the joined errors.
bool TdmlBaseBDODataModule::SaveBill() {
    for (const TDataSourceData& detail : Details) {
        db::ClientDataSet& ds = *detail.DataSource->dataSet();
        if (!ds.isEditing())
            continue;
        ds.post();
        // A line still in Edit after post means its own checks aborted the post, so the save stops
        // before any transaction begins.
        if (ds.state() == db::DataSetState::Edit)
            return false;
    }
    // An already open transaction on this connection makes the save back off with the busy warning
    // rather than run inside it.
    if (Connection && Connection->inTransaction()) {
        Refuse(TRuleOutcome::Warning(kBusy));
        return false;
    }
    if (!Connection)
        throw db::Error(QStringLiteral("Bad database Connection!"));
    // The loaded header is read before the transaction begins and is handed to HoldHeader inside
    // it.
    const std::optional<TLoadedDocument> loaded = LoadedHeader();
    // A transaction that cannot begin (the connection was lost) fails the save like any statement
    // in it: the editor keeps what was typed.
    std::optional<db::Transaction> transaction;
    ErrorList.clear();
    // A reconcile handler that answered for a row (and said so to the user) stops the save without
    // an error text of its own.
    bool stopped = false;
    bool changed = false;
    try {
        transaction.emplace(*Connection);
        HoldHeader(*Connection, loaded);
        ApplyBeforeHeader(*Connection);
        // A nonzero result from applyUpdates(0) is taken as stopped. The header applies first,
        // then each active detail, and the first stop ends the loop.
        stopped = qryClientData->applyUpdates(0) > 0;
        for (auto it = Details.begin(); it != Details.end() && !stopped; ++it) {
            db::ClientDataSet& ds = *it->DataSource->dataSet();
            if (ds.active())
                stopped = ds.applyUpdates(0) > 0;
        }
        // ApplyWithinSave and TakeStoredHeader run only once every data set has applied without a
        // stop.
        if (!stopped) {
            ApplyWithinSave(*Connection);
            TakeStoredHeader(*Connection);
        }
    } catch (const db::Error& error) {
        ErrorList.append(error);
    } catch (const db::Abort&) {
        stopped = true;
    } catch (const TDocumentChanged&) {
        changed = true;
    }
    // Commit needs all three: no error, no stop and no TDocumentChanged. An empty transaction
    // always comes with an error here, so the dereference only runs after a successful begin.
    if (ErrorList.isEmpty() && !stopped && !changed) {
        transaction->commit();
        return true;
    }
    // The optional is empty only when the begin itself failed, and then there is nothing to roll
    // back.
    if (transaction)
        transaction->rollback();
    // A veto of the edit (the bill's own state may forbid it now) must not swallow the report of
    // the failed save; the changes stay pending either way.
    try {
        if (!qryClientData->isEditing())
            qryClientData->edit();
    } catch (const db::Abort&) {
    }
    if (changed)
        RefuseDocumentChanged();
    // Stops and changed documents end here, without the generic texts below.
    if (stopped || changed)
        return false;
    // A code in use that was changed, or a header or line naming a row that is not there: refused in
    // the database's words, everything kept as typed to correct.
    for (const db::Error& error : std::as_const(ErrorList))
        if (const QString words = RefusalWords(error); !words.isEmpty()) {
            Refuse(TRuleOutcome::Refusal(words));
            return false;
        }
    // With the header still pending, the errors choose the message: a duplicate key, a change by
    // another user, or else all texts thrown as one db::Error. An unmodified header with errors
    // gets the illegal-data warning.
    if (qryClientData->updateStatus() != db::UpdateStatus::Unmodified) {
        if (anyOfKind(ErrorList, db::ErrorKind::DuplicateKey))
            Refuse(TRuleOutcome::Warning(kBaseBDODataModuleDuplicateKey));
        else if (anyOfKind(ErrorList, db::ErrorKind::RecordChanged))
            Refuse(TRuleOutcome::Warning(kChangedByOther));
        else
            throw joined(ErrorList);
    } else {
        Refuse(TRuleOutcome::Warning(kIllegalData));
    }
    return false;
}

void TdmlBaseBDODataModule::qryClientDataAfterCancel(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataAfterCancel(dataSet);
    // Cancelling the header reopens the lines through the scroll handler.
    if (&dataSet == qryClientData)
        qryClientDataAfterScroll(dataSet);
}

// Every row of every active detail is checked before the header delete goes ahead. The cursor
// returns to its old row, and one refused row aborts the whole delete.
void TdmlBaseBDODataModule::qryClientDataBeforeDelete(db::ClientDataSet& dataSet) {
    if (&dataSet == qryClientData) {
        for (const TDataSourceData& detail : Details) {
            db::ClientDataSet& ds = *detail.DataSource->dataSet();
            if (!ds.active())
                continue;
            db::ControlsFrozen frozen(ds);
            const int row = ds.row();
            bool allowed = true;
            for (ds.first(); allowed && !ds.eof(); ds.next())
                allowed = CanDeleteDetailRow(ds);
            if (row >= 0)
                ds.moveTo(row);
            if (!allowed)
                throw db::Abort();
        }
    }
    TdmlBaseDBExp::qryClientDataBeforeDelete(dataSet);
}

void TdmlBaseBDODataModule::qryClientDataAfterDelete(db::ClientDataSet& dataSet) {
    if (&dataSet != qryClientData) {
        TdmlBaseDBExp::qryClientDataAfterDelete(dataSet);
        return;
    }
    // The header comes back when the delete fails, and so do its lines: they are reloaded, so no
    // deleted line stays pending under a header that still exists.
    const int pending = qryClientData->changeCount();
    auto restore = [&] {
        if (qryClientData->changeCount() == pending)
            qryClientData->undoLastChange(true);
        qryClientDataAfterScroll(*qryClientData);
    };
    bool deleted = false;
    const int refusals = RefusalsGiven();
    try {
        deleted = DeleteBill();
    } catch (...) {
        restore();
        throw;
    }
    if (!deleted) {
        restore();
        // A rule or the database (a document in use) may have said why already.
        if (RefusalsGiven() == refusals)
            Refuse(TRuleOutcome::Warning(kDeleteFailed));
    }
}

// Marks every line deleted locally, then applies the lines, the header and ApplyWithinDelete in
// one transaction. It returns true only after commit.
bool TdmlBaseBDODataModule::DeleteBill() {
    for (const TDataSourceData& detail : Details) {
        db::ClientDataSet& ds = *detail.DataSource->dataSet();
        if (!ds.active())
            continue;
        // The detail's beforeDelete is switched off while its rows are removed, so the per-row
        // check and the detail's own handler do not run again. It is put back on both normal and
        // exceptional exit.
        const db::ClientDataSet::Event handler = ds.beforeDelete;
        ds.beforeDelete = nullptr;
        db::ControlsFrozen frozen(ds);
        try {
            ds.first();
            while (!ds.isEmpty())
                ds.remove();
        } catch (...) {
            ds.beforeDelete = handler;
            throw;
        }
        ds.beforeDelete = handler;
    }
    if (Connection && Connection->inTransaction()) {
        Refuse(TRuleOutcome::Warning(kBusy));
        return false;
    }
    if (!Connection)
        throw db::Error(QStringLiteral("Bad database Connection!"));
    const std::optional<TLoadedDocument> loaded = TakeDeletingHeader();
    db::Transaction transaction(*Connection);
    ErrorList.clear();
    bool stopped = false;
    TRuleOutcome refusal;
    try {
        HoldHeader(*Connection, loaded);
        refusal = DeleteRefusalWithin(*Connection);
        stopped = !refusal.isNone();
        // Lines are applied before the header here, the reverse of SaveBill's order.
        for (auto it = Details.begin(); it != Details.end() && !stopped; ++it) {
            db::ClientDataSet& ds = *it->DataSource->dataSet();
            if (ds.active())
                stopped = ds.applyUpdates(0) > 0;
        }
        if (!stopped)
            stopped = qryClientData->applyUpdates(0) > 0;
        if (!stopped)
            ApplyWithinDelete(*Connection);
    } catch (const db::Error& error) {
        ErrorList.append(error);
    } catch (const db::Abort&) {
        stopped = true;
    } catch (const TDocumentChanged&) {
        // A changed document rolls back, reports itself and leaves as Abort, which
        // qryClientDataAfterDelete catches to restore the header and lines before rethrowing.
        transaction.rollback();
        RefuseDocumentChanged();
        throw db::Abort();
    }
    if (ErrorList.isEmpty() && !stopped) {
        transaction.commit();
        return true;
    }
    transaction.rollback();
    // A rule's refusal leaves as Abort rather than false, so the caller restores the bill without
    // adding the generic delete warning.
    if (!refusal.isNone()) {
        // Told in the document's words alone; the header and its lines come back.
        Refuse(refusal);
        throw db::Abort();
    }
    if (stopped)
        return false;
    // A record changed by another user is refused with its own warning; any other database error
    // is thrown below as one joined error.
    if (anyOfKind(ErrorList, db::ErrorKind::RecordChanged)) {
        Refuse(TRuleOutcome::Warning(kChangedByOther));
        return false;
    }
    throw joined(ErrorList);
}

#include "moc_TdmlBaseBDODataModule.cpp"
