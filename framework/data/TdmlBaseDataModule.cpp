/*
 * Implements the common data-module base. The default vetoes all allow. Refusals are kept and
 * routed to the message form. The copy buffer carries the current row's field texts from
 * SaveValues to RestoreValues by field position. dsData is created as a child of the module, so it
 * is freed with it.
 */
#include "TdmlBaseDataModule.h"

#include "ClientDataSet.h"
#include "IModuleForm.h"

TdmlBaseDataModule::TdmlBaseDataModule(QObject* owner) : QObject(owner), dsData(new db::DataSource(this)) {
    dsData->setObjectName(QStringLiteral("dsData"));
    // The owner becomes both message form and owner form only if it is a widget or offers
    // IModuleForm; otherwise both stay null and NotifyForm shows nothing.
    if (owner && (owner->isWidgetType() || qobject_cast<IModuleForm*>(owner))) {
        MessageForm = owner;
        OwnerForm = owner;
    }
}

TdmlBaseDataModule::~TdmlBaseDataModule() = default;

bool TdmlBaseDataModule::CanInsert() {
    return true;
}

bool TdmlBaseDataModule::ValidateBeforePost() {
    return true;
}

bool TdmlBaseDataModule::CanEdit() {
    return true;
}

bool TdmlBaseDataModule::CanDelete() {
    return true;
}

void TdmlBaseDataModule::SetConnection(db::Connection* connection) {
    Connection = connection;
}

void TdmlBaseDataModule::NotifyForm(quint8 kind, const QString& text, bool toMessageForm) {
    QObject* form = toMessageForm ? MessageForm.data() : OwnerForm.data();
    if (auto* receiver = qobject_cast<IModuleForm*>(form))
        receiver->ShowMessage(kind, text);
}

void TdmlBaseDataModule::Refuse(const TRuleOutcome& refusal) {
    // Stored before the none check, so a none outcome clears what TakeRefusal would hand over,
    // without counting or notifying.
    m_refusal = refusal;
    if (refusal.isNone())
        return;
    ++m_refusalsGiven;
    Q_ASSERT(!refusal.isQuestion()); // a question is returned to the window that asks it
    NotifyForm(refusal.kind == TRuleOutcome::Kind::Warning ? nkWarning : nkRefusal, refusal.text, true);
}

bool TdmlBaseDataModule::Check(const TRuleOutcome& refusal) {
    if (refusal.isNone())
        return true;
    Refuse(refusal);
    return false;
}

void TdmlBaseDataModule::SaveValues() {
    // A fresh buffer replaces the old one even when there is no data set, so RestoreValues then
    // finds nothing to write.
    CopyBuffer = std::make_unique<QStringList>();
    db::ClientDataSet* ds = dsData->dataSet();
    if (!ds)
        return;
    for (int i = 0; i < ds->fieldCount(); ++i)
        CopyBuffer->append(ds->field(i)->asString());
}

void TdmlBaseDataModule::RestoreValues() {
    db::ClientDataSet* ds = dsData->dataSet();
    if (!CopyBuffer || !ds)
        return;
    // Fields are matched by index, only as far as both sides reach: 5 saved texts onto 7 fields
    // write fields 0 to 4, skipping any whose saved text was empty.
    const int n = std::min(ds->fieldCount(), int(CopyBuffer->size()));
    for (int i = 0; i < n; ++i)
        if (!CopyBuffer->at(i).isEmpty())
            ds->field(i)->setAsString(CopyBuffer->at(i));
}

bool TdmlBaseDataModule::HoldsInput() const {
    const db::ClientDataSet* ds = dsData->dataSet();
    if (!ds || !ds->isEditing())
        return false;
    // A record in Edit whose update status is not Unmodified still holds a change that a failed
    // save left pending, even with nothing typed since; a record being inserted counts only
    // through modified().
    return ds->modified() ||
           (ds->state() == db::DataSetState::Edit && ds->updateStatus() != db::UpdateStatus::Unmodified);
}

#include "moc_TdmlBaseDataModule.cpp"
