#pragma once

#include "TdmlSettleBill_D.h"

#include <QString>
#include <QVariantMap>
#include <QVector>
#include <functional>

namespace db {
class Dialect;
}

// The quick conditions of the counter workbench's list (mode 0), beyond period and shops.
struct TWorkbenchFilter {
    // "全部", "散客消费", "会员消费" (both card styles), "项目卡消费", "金额卡消费".
    QString Kind;
    QString BillNumber;               // contained in the bill number
    QString Search;                   // contained in client name, card number, plate or mobile
    bool OnlyUnfinished = false;      // bills with a service line not finished
    bool OnlyUnrequisitioned = false; // bills with a service line not requisitioned
};

// One item of a card with its uses: what the item card's receipt lists.
struct TCardItemBalance {
    QString ServiceName;
    double HaveConsumeCount = 0;
    double RemainConsumeCount = 0;
};

// One card settle bill in memory: the walk-in bill's data sets and rules with a member card. Typing a
// card number loads the card (its vehicle, client, kind and discount) and refuses a card that does
// not exist, is not opened, is stopped or erased; every line takes the card's discount (the item's
// or goods' own, then its class's, then the card's default) and splits its paid amount into the
// part the customer pays and the part drawn from a stored-value card (iJEKPaidMoney).
class TdmlVipCardSettleBill_D : public TdmlSettleBill_D {
    Q_OBJECT
public:
    explicit TdmlVipCardSettleBill_D(QObject* owner = nullptr);
    ~TdmlVipCardSettleBill_D() override;

    // The card columns the card bills' master reads after the settle bill's.
    static QVector<db::FieldDef> CardFields();
    // The card bills' select; with allStyles the walk-in bills too (the counter workbench).
    static QString CardSelect(bool allStyles = false);
    // " AND ..." on CardSelect(true) for the workbench's quick conditions, their values bound into
    // params (the typed texts only as bound patterns); both extra conditions together ask for either.
    static QString WorkbenchConditions(const db::Dialect& dialect, const TWorkbenchFilter& filter,
                                       QVariantMap& params);
    QString BillSelect() const override { return CardSelect(AllStyles); }
    bool AllStyles = false;

    // Finds the company's card with exactly this number and puts it on the bill (see the class
    // comment); the refusals are shown as information boxes. Returns true when the card can pay.
    // A card that can pay and holds items offers them through PickCardItems; the chosen ones
    // become service lines paid from the card.
    bool LoadCard(const QString& cardNumber);
    // The card-item picker the editor installs: the picker's result text for the card (empty when
    // nothing was chosen).
    std::function<QString(qint64 cardId)> PickCardItems;
    // One service line per record of a picker's result, in order: the service of its "ServiceID"
    // (looked up as a typed code), paid from the card ("消费卡"), nothing to pay. The line being
    // edited is posted first.
    void AddCardItemLines(const QString& pickerResult);
    // The card discount of a service ("项目": a ServiceID and its ServiceType) or goods ("商品": an
    // InvCode and its InvClass): the card type's row for the object, else for its class, else the
    // bill's card discount.
    double GetCardAgio(const QString& kind, const QString& objectId, const QString& objectClass);
    bool IsCardActivated(qint64 cardId);
    bool IsCardStopped(qint64 cardId);
    bool IsCardErased(qint64 cardId);
    // "消费次数:%s;最近项目到期:%s" or "剩余金额:%s;有效期:%s" for the bill's card; empty otherwise.
    QString CardInfo() const;
    // The widest texts CardInfo gives, one of each form: a count or an amount of seven figures and
    // the widest date-time.
    static QStringList WidestCardInfos();
    bool IsValueCard() const;
    bool IsItemCard() const;
    // The items of the bill's card with their used and remaining uses, in item order.
    QVector<TCardItemBalance> CardItemBalances() const;
    // The remaining value of the bill's card as stored now (0 without a card).
    double StoredCardRemainTotalSum() const;
    // The company's telephone as stored now (empty without a company row).
    QString CompanyTel() const;

    // The materials requisitioned for the focused bill: the lines of its issued requisitions ("内部领料"
    // in "入帐" made for one of its service lines), with the service, the goods and the document's
    // shop and depot, by service line and goods. Read only; loaded on demand.
    db::Provider prvRequisitioned;
    db::ClientDataSet* qryClientRequisitioned;
    db::DataSource* dsRequisitioned;
    // Reopens the requisitioned materials for the focused bill (none when the list is empty).
    void LoadRequisitions();

    bool ValidateBeforePost() override;
    // The walk-in totals and what the lines draw from the card (JEKPaidMoney).
    void RecalcTotals() override;
    bool ValidateDetail(db::ClientDataSet& dataSet) override;
    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;
    void qryClientDataBeforeInsert(db::ClientDataSet& dataSet) override;

protected:
    void PaidRule(db::ClientDataSet& lines) override;
    bool ZeroAgioAllowed() const override { return true; }
    void LineFound(db::ClientDataSet& lines) override;

private:
    void CardFieldChanged(db::Field* field);
    bool cardFlag(qint64 cardId, const char* column);
};
