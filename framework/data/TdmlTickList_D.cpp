/*
 * Keeps the tick XZ and the amount BCSettleSum of each row in step. Tick writes both for the
 * current row and posts it. A typed amount reaches AmountChanged through the dataset's
 * fieldChanged signal and sets the tick from it. Changes made by the class itself run under
 * WithoutTickRule, whose flag m_ticking makes AmountChanged ignore them. TickedRows reads the
 * ticks by row index, and PaidTotal and SettleRefusal build on it.
 */
#include "TdmlTickList_D.h"

#include "ControlsFrozen.h"
#include "VoucherUtils.h"

#include <QScopeGuard>

TdmlTickList_D::TdmlTickList_D(const QString& stateField, QObject* owner)
    : TdmlBaseDBExp(owner), m_stateField(stateField) {
    qryClientData->setObjectName(QStringLiteral("qryClientData"));
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, &TdmlTickList_D::AmountChanged);
}

bool TdmlTickList_D::CanTick() const {
    const db::ClientDataSet& ds = *qryClientData;
    return ds.active() && !ds.isEmpty() && ds.value(m_stateField).toString() != SettledState();
}

void TdmlTickList_D::WithoutTickRule(const std::function<void()>& change) {
    // The previous flag is restored rather than cleared, and the scope guard restores it even when
    // change throws, so a nested call leaves the outer one still guarded.
    const bool was = m_ticking;
    m_ticking = true;
    const auto done = qScopeGuard([this, was] { m_ticking = was; });
    change();
}

void TdmlTickList_D::Tick(bool on) {
    db::ClientDataSet& ds = *qryClientData;
    // Read from the current row before it goes into edit.
    const double amount = on ? OpenAmount() : 0.0;
    // Without the guard, setting BCSettleSum would fire AmountChanged and turn a tick with an open
    // amount of 0 back to N.
    WithoutTickRule([&] {
        if (!ds.isEditing())
            ds.edit();
        ds.setValue(QStringLiteral("XZ"), on ? QStringLiteral("Y") : QStringLiteral("N"));
        ds.setValue(QStringLiteral("BCSettleSum"), amount);
        ds.post();
    });
}

void TdmlTickList_D::ToggleCurrent() {
    if (!CanTick())
        return;
    // Any XZ other than Y, empty included, counts as unticked, so the row gets ticked.
    Tick(qryClientData->value(QStringLiteral("XZ")).toString() != QStringLiteral("Y"));
}

void TdmlTickList_D::TickAll(bool on) {
    db::ClientDataSet& ds = *qryClientData;
    if (!ds.active() || ds.isEmpty() || ds.isEditing())
        return;
    const int keep = ds.row();
    db::ControlsFrozen frozen(ds);
    // Back to the row it was on before the controls are switched on again.
    const auto restore = qScopeGuard([&] { ds.moveTo(keep); });
    for (int r = 0; r < ds.recordCount(); ++r) {
        ds.moveTo(r);
        const bool ticked = ds.value(QStringLiteral("XZ")).toString() == QStringLiteral("Y");
        // CanTick reads the row just moved to, so settled rows are passed over; rows already in
        // the wanted state are not posted again.
        if (CanTick() && ticked != on)
            Tick(on);
    }
}

void TdmlTickList_D::AmountChanged(db::Field* field) {
    // The name is compared without case. Example: 12.30 typed ticks the row (Y); 0.004 rounds to
    // 0.00 and unticks it (N).
    if (m_ticking || field->fieldName().compare(QLatin1String("BCSettleSum"), Qt::CaseInsensitive) != 0)
        return;
    WithoutTickRule([&] {
        qryClientData->setValue(QStringLiteral("XZ"), SameCents(field->value().toDouble(), 0)
                                                          ? QStringLiteral("N")
                                                          : QStringLiteral("Y"));
    });
}

double TdmlTickList_D::PaidTotal() const {
    const db::ClientDataSet& ds = *qryClientData;
    double total = 0;
    if (!ds.active())
        return total;
    const int amount = ds.fieldIndex(QStringLiteral("BCSettleSum"));
    for (int r : TickedRows())
        total += ds.valueAt(r, amount).toDouble();
    return total;
}

QVector<int> TdmlTickList_D::TickedRows() const {
    QVector<int> out;
    const db::ClientDataSet& ds = *qryClientData;
    if (!ds.active())
        return out;
    const int xz = ds.fieldIndex(QStringLiteral("XZ"));
    for (int r = 0; r < ds.recordCount(); ++r)
        if (ds.valueAt(r, xz).toString() == QStringLiteral("Y"))
            out.append(r);
    return out;
}

bool TdmlTickList_D::HasRows() const {
    const db::ClientDataSet& ds = *qryClientData;
    return ds.active() && !ds.isEmpty();
}

TRuleOutcome TdmlTickList_D::SettleRefusal() const {
    const QVector<int> ticked = TickedRows();
    if (ticked.isEmpty())
        return TRuleOutcome::Refusal(QStringLiteral("请选择需要还款的单据！"));
    const db::ClientDataSet& ds = *qryClientData;
    const int amount = ds.fieldIndex(QStringLiteral("BCSettleSum"));
    // Rows are checked in list order, so the refusal names the first ticked row without an amount.
    for (int r : ticked)
        if (SameCents(ds.valueAt(r, amount).toDouble(), 0))
            return TRuleOutcome::Refusal(WithoutAmountText(r));
    return {};
}

void TdmlTickList_D::qryClientDataAfterPost(db::ClientDataSet& dataSet) {
    Q_UNUSED(dataSet);
}

#include "moc_TdmlTickList_D.cpp"
