#pragma once

#include "TdmlBaseBDODataModule.h"

#include <QSet>
#include <QString>
#include <optional>

// The goods a scanned bar code put on a bill, as the bar-code panel shows them.
struct TScannedGoods {
    QString InvCode;
    QString InvName;
    QString InvUnit;
    double Price = 0;       // the line's unit price
    double StockAmount = 0; // on hand in the bill's depot
};

// A settle bill changes only while "在制". Whether the current bill of bills may be edited or
// deleted: none without a current bill or on "在制"; otherwise the settle bill's refusal
// ("该结算单不是在制状态，不允许编辑！", "该结算单不是在制状态，不允许删除").
enum class TSettleBillChange { Edit, Delete };
QString SettleBillDraftRefusal(TSettleBillChange change);
TRuleOutcome SettleBillChangeRefusal(const db::ClientDataSet& bills, TSettleBillChange change);

// The settle types a bill line offers: the built-in ones in their order, then the company's further
// types (the dictionary "结算类型") in their order; each text once, so a
// dictionary that repeats a built-in type adds nothing twice.
QStringList LineSettleTypes(db::Connection& conn, int compId, const QStringList& builtIn);

// One walk-in settle bill (or the bills of the walk-in list) in memory: the header SettleBill and
// its service, goods and extra-charge lines. It numbers a new bill, fills a line when an item,
// goods or bar code is typed, keeps the line arithmetic consistent while the user edits (the rules
// write their dependent fields under the AutoCalc guard, so they never re-trigger each other),
// re-costs the goods when the depot changes and refuses lines that break the rules. Saving header
// and lines in one transaction is the base's.
class TdmlSettleBill_D : public TdmlBaseBDODataModule {
    Q_OBJECT
public:
    explicit TdmlSettleBill_D(QObject* owner = nullptr);
    ~TdmlSettleBill_D() override;

    db::Provider prvInv;
    db::ClientDataSet* cdsInv;
    db::DataSource* dsInv;
    db::Provider prvOther;
    db::ClientDataSet* qryClientOther;
    db::DataSource* dsOtherService;

    // Guard of the line arithmetic: guarded rules run only while it is true.
    bool AutoCalc = true;
    // Values for the next new bill, each used once.
    QString NewVehicleNumber;
    QString NewSettleBillType;
    // After "修改单据信息" the ledger lines of the bill take the saved header's values, in the
    // save's own transaction.
    bool RestampLedgerOnSave = false;

    // The master's fields, in the order its statement reads them; with suspendedPayable a
    // suspended bill is paid from its action cell too.
    static QVector<db::FieldDef> MasterFields(bool suspendedPayable = false);
    // The master's joins (after its FROM), its columns qualified by their tables.
    static QString MasterFrom();
    // The master's columns and joins; the window adds its condition (no row: "1 <> 1").
    static QString MasterSelect();
    // The select this module opens its bills with (the card bill module's has the card columns).
    virtual QString BillSelect() const { return MasterSelect(); }
    // Opens the master on one walk-in bill, or on none (a new bill follows).
    void OpenBill(qint64 billId);
    void OpenNone();

    bool CanDelete() override;
    bool ValidateDetail(db::ClientDataSet& dataSet) override;
    // A service line is not deleted while a work order or requisition made from it stands.
    bool CanDeleteDetailRow(db::ClientDataSet& dataSet) override;
    // The tenant has a settle bill for a vehicle of that client.
    bool ClientHasBills(qint64 clientId, int compId);

    // Switches a field's change rule off while the returned guard lives (also on failure).
    class RuleOff {
    public:
        RuleOff(TdmlSettleBill_D& module, const QStringList& fields);
        ~RuleOff();
        RuleOff(const RuleOff&) = delete;
        RuleOff& operator=(const RuleOff&) = delete;

    private:
        TdmlSettleBill_D& m_module;
        QStringList m_added;
    };
    bool RuleIsOn(const QString& field) const { return !m_rulesOff.contains(field.toLower()); }

    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;
    void qryClientDataBeforeInsert(db::ClientDataSet& dataSet) override;
    void qryClientDataBeforeDelete(db::ClientDataSet& dataSet) override;

    // A bar code read by a scanner: the company's goods with that bar code fills the goods line
    // being edited, or a new line when none is, by its code's rule, and the line is posted. Nothing
    // happens (none) when no goods has the bar code.
    std::optional<TScannedGoods> ScanBarCode(const QString& barCode);

    // The header's totals (应收金额, cost, commission) are the sums of the lines' paid amounts, costs
    // and commissions; kept on every change of a line and before the header is saved.
    virtual void RecalcTotals();
    void SyncTotals() override { RecalcTotals(); }

protected:
    // The service and goods lines' fields and statements: the fields as the data sets hold them, the
    // goods' further joins before the sales person's.
    void SetServiceFields(const QVector<db::FieldDef>& fields);
    void SetGoodsFields(const QVector<db::FieldDef>& fields, const QString& joins = {});
    void LineFromHeader(db::ClientDataSet& line) override;
    void ApplyWithinSave(db::Connection& connection) override;
    // A bill is not deleted while a work order or requisition made from it stands.
    TRuleOutcome DeleteRefusalWithin(db::Connection& connection) override;
    // Every line goes with the bill, also those of detail pages never loaded.
    void ApplyWithinDelete(db::Connection& connection) override;
    // The quantity of a goods or extra-charge line is above zero; refuses the line otherwise.
    bool ValidLineQuantity(db::ClientDataSet& lines);
    // A line's money is not below zero and a service or goods line's discount within 0 to 1
    // (SettleLineRules.h); refuses the line otherwise.
    bool ValidLineMoney(db::ClientDataSet& lines);
    // A discount of 0 is a walk-in line's mistake; on a card bill it is an item given free.
    virtual bool ZeroAgioAllowed() const { return false; }
    // The paid amount of a line from its amount and settle type ("赠送" pays nothing).
    virtual void PaidRule(db::ClientDataSet& lines);
    // A service or goods lookup has found its row, before the price is taken: the card module sets
    // the line's discount here.
    virtual void LineFound(db::ClientDataSet& lines) { Q_UNUSED(lines); }

private:
    qint64 m_deletingBill = 0; // the bill whose delete runs
    bool m_billGoing = false;  // while the bill's delete looks at its lines
    void MasterFieldChanged(db::Field* field);
    void ServiceFieldChanged(db::Field* field);
    void GoodsFieldChanged(db::Field* field);
    void OtherFieldChanged(db::Field* field);

    void ServiceMoneyRule(db::ClientDataSet& ds);
    void ServiceLookup(db::ClientDataSet& ds);
    void GoodsMoneyRule(db::ClientDataSet& ds);
    void GoodsLookup(db::ClientDataSet& ds, bool byBarCode);
    void VehicleLookup(db::ClientDataSet& ds);
    void AdviserChanged(db::ClientDataSet& ds);
    void DepotChanged(db::ClientDataSet& ds);
    QString GetDeptNameOf(const QString& deptId);
    // Unit cost of goods in a depot: its stock cost when known and not 0, else the purchase price.
    double GoodsCost(const QString& invCode, qint64 depotId);

    QSet<QString> m_rulesOff; // lower-case field names
};
