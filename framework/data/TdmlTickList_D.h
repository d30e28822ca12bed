#pragma once

#include "TdmlBaseDBExp.h"

#include <QVector>
#include <functional>

// A list of documents that are settled together (supplier payments, collections of bills kept on
// account): each row carries the tick XZ ("Y"/"N") and the amount settled now, BCSettleSum. Nothing
// of the list is saved by the list: ticks and amounts stay here until the settlement's posting writes
// its own rows.
//
// Ticking a row sets its amount to what it has open, unticking sets it to 0; a typed amount ticks the
// row unless it is 0. A settled row (its state field holds SettledState) is never ticked. The total is
// the sum of the amounts of the ticked rows.
class TdmlTickList_D : public TdmlBaseDBExp {
    Q_OBJECT
public:
    // The state word of a row that has nothing open.
    virtual QString SettledState() const = 0;

    // Whether the current row may be ticked (one that is not settled).
    bool CanTick() const;
    // A double click: ticks an unticked row with its open amount, unticks a ticked one.
    void ToggleCurrent();
    // 全选 / 全清: every row that is not settled.
    void TickAll(bool on);
    double PaidTotal() const;
    // The ticked rows, in list order.
    QVector<int> TickedRows() const;
    // Whether the list holds any row: a settlement of an empty list does nothing, and says nothing.
    bool HasRows() const;
    // What stops a settlement of the ticked rows before any dialog opens: no row ticked
    // ("请选择需要还款的单据！"), or a ticked row whose amount is 0 (a settlement of nothing, which
    // would write a voucher of 0.00). None when the settlement may go on.
    TRuleOutcome SettleRefusal() const;

    // Rows are changed only in the list.
    void qryClientDataAfterPost(db::ClientDataSet& dataSet) override;

protected:
    // stateField: the column with the row's state.
    TdmlTickList_D(const QString& stateField, QObject* owner);
    // What the current row has open.
    virtual double OpenAmount() const = 0;
    // The refusal of a ticked row whose amount is 0, naming the row's document.
    virtual QString WithoutAmountText(int row) const = 0;
    // Runs a change of the current row's values without the amount's ticking rule.
    void WithoutTickRule(const std::function<void()>& change);

private:
    void AmountChanged(db::Field* field);
    void Tick(bool on);

    QString m_stateField;
    bool m_ticking = false;
};
