#pragma once

#include "ExpenseBillKinds.h"
#include "ExpenseBillPostings.h"
#include "TdmlBaseBDODataModule.h"

// The data module of expense bills (and, through its kind, of other expenditure and other income
// bills): the header data set over AccountOrder rows of the kind's AccountType, with the shop's name
// looked up, and the line data set over their AccountOrderItem rows (one per subject), linked by
// OrderID and CompID. New bills are numbered from the kind's daily counter and start in "在制" in
// the user's shop; a line's TotalSum follows its amount; the header's SettleSum follows the lines
// whenever a line is posted or deleted and again before the bill is saved.
class TdmlExpense_D : public TdmlBaseBDODataModule {
    Q_OBJECT
public:
    explicit TdmlExpense_D(const QString& accountType = QStringLiteral("费用支出"), QObject* owner = nullptr);

    const TExpenseBillKind& Kind() const { return *m_kind; }

    // Reopens the header list: the kind's bills of the company that meet the condition (a text over
    // the header's columns, qualified "h."; every value bound from params), ordered by number.
    void Query(const QString& condition = QStringLiteral("1 <> 1"), const QVariantMap& params = {});

    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;
    void DetailAfterInsert(db::ClientDataSet& dataSet) override;

    // SettleSum from the lines held now; only while the header is being edited or inserted.
    void SyncTotals() override;

    // 入帐 and 审核 of the current (saved) bill, each one transaction; the window reloads afterwards.
    // May the step be taken on the bill held now, with the lines held now?
    TRuleOutcome StepRefusal(TExpenseStep step) const;
    TPostingOutcome Post(const TPaymentInfo& payment);
    TPostingOutcome Audit();

private:
    void HeaderFieldChanged(db::Field* field);
    void LineFieldChanged(db::Field* field);

    const TExpenseBillKind* m_kind;
    QString m_baseSql;
    bool m_headerEventsOn = true;
};
