#pragma once

#include "StockBillKinds.h"
#include "StockBillPostings.h"
#include "StockLineArithmetic.h"
#include "TdmlBaseBDODataModule.h"

// The data module of a stock bill type of the stock module (opening stock, other stock-in and
// stock-out, transfers, price adjustments, counts): the header data set over StockOrder rows of the
// type and the line data set over their StockOrderItem rows, linked by StockOrderID and CompID.
// New bills are numbered from the type's daily counter; typed goods codes are looked up; the line
// arithmetic of the type runs on every changed figure (guarded, so the figures it sets do not start
// it again); the header totals follow the lines whenever a line is posted or deleted and again
// before the bill is saved. A bill needs a depot: a shop without one cannot write stock bills.
class TdmlStockBill_D : public TdmlBaseBDODataModule {
    Q_OBJECT
public:
    TdmlStockBill_D(const QString& stockOrderType, QObject* owner = nullptr);

    const TStockBillKind& Kind() const { return *m_kind; }

    // Reopens the header list: the type's bills of the company that meet the condition (a text over
    // the header's columns, qualified "h."; every value bound from params).
    void Query(const QString& condition = QStringLiteral("1 <> 1"), const QVariantMap& params = {});

    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;
    bool ValidateBeforePost() override;
    void DetailAfterInsert(db::ClientDataSet& dataSet) override;
    bool ValidateDetail(db::ClientDataSet& dataSet) override;

    // The header totals from the lines held now (after a line is posted or deleted, before a save);
    // only while the header is being edited or inserted.
    void SyncTotals() override;
    // Posts the header, which saves the bill (lines and header in one transaction).
    bool SaveStockBill();

    // The state changes of the current bill (saved), each one transaction; the window queries its
    // list again afterwards.
    // May the step be taken on the bill held now, with the lines held now?
    TRuleOutcome StepRefusal(TStockBillStep step) const;
    TPostingOutcome Audit();
    TPostingOutcome WithdrawAudit();
    TPostingOutcome Post();
    // Fills lines from the goods picker's result ({"Records":[{"InvCode","InvName","InvStd","InvUnit",
    // "StockPrice"},...]}), starting on the line being inserted: quantity 1 at the picked price (a
    // price adjustment: at price 0, the picked price kept as cost), without a look-up per line.
    // Several goods are posted one by one; a single one stays open for its quantity.
    void FillPickedGoods(const QString& pickerResult);
    // The goods the current bill would take below the stock on hand (see CollectShortages).
    QVector<TStockShortage> Shortages();

    // The recalculation guard: the line arithmetic runs only while it is open.
    bool RecalcOpen = true;

protected:
    // The header's fields and its statement, read from them: StockOrder h with its shop d and
    // depots p (out) and q (in), the further joins given, up to its conditions on company (:CompID)
    // and type (:Type). The number and the date take the kind's labels; the date is required.
    void SetHeader(QVector<db::FieldDef> fields, const QString& joins = {});
    // The line arithmetic after the user changed a figure.
    virtual void Recalc(StockLineField changed);
    QString LineColumn(StockLineField field) const;
    // The refusal of a new line while the header lacks its depot(s); empty when it may be added.
    virtual QString NewLineRefusal() const;
    // A picked goods item: its quantity on the new line and the picker's column that prices it.
    virtual double PickedQuantity() const { return 1; }
    virtual QString PickedPriceKey() const { return QStringLiteral("StockPrice"); }

    // The header's change reactions are off while a new bill takes its defaults.
    bool m_headerEventsOn = true;

private:
    void HeaderFieldChanged(db::Field* field);
    void LineFieldChanged(db::Field* field);
    void LookupGoods();

    const TStockBillKind* m_kind;
    QString m_baseSql;
};
