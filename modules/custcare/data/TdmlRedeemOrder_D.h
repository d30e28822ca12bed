#pragma once

#include "RedeemPostings.h"
#include "TdmlBaseBDODataModule.h"

#include <QVariantMap>

// The data module of points redemptions: the header data set over IntegralOrder rows of type
// "积分兑换" with the card, client, shop and salesperson looked up, and the line data set over their
// RedeemOrder rows with the goods' or service's name and price. A new redemption is numbered "DH-"
// from today's counter in the user's shop and depot; a typed card number fills the card's values (an
// unopened, stopped or erased card keeps CardID 0, so the header cannot be saved); a line's points
// are its price x PointsRate x quantity and its total cost its unit cost x quantity, both following
// every change; the header's IntegralSum follows the lines.
class TdmlRedeemOrder_D : public TdmlBaseBDODataModule {
    Q_OBJECT
public:
    explicit TdmlRedeemOrder_D(QObject* owner = nullptr);

    // Points per unit of selling price (company setting 20005; 10 when empty).
    double PointsRate = 10;

    // Reopens the header list: the company's redemptions that meet the condition (a text over the
    // header's columns; every value bound from params), ordered by OrderID.
    void Query(const QString& condition = QStringLiteral("1 <> 1"), const QVariantMap& params = {});
    // Reopens the list on the current redemption alone (after a posting).
    void Reload();

    bool ValidateBeforePost() override;
    bool ValidateDetail(db::ClientDataSet& dataSet) override;
    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;
    void DetailAfterInsert(db::ClientDataSet& dataSet) override;

    // The handlers of typed values.
    void qryClientDataCardNumberChange();
    void qryClientDataDeptIDChange();
    void qryClientDataDepotIDChange();
    void qryClientDataPERSON_NAMEChange();
    void qryClientDetailBeforeInsert();
    void qryClientDetailGoodsIDChange();
    void qryClientDetailGoodsTypeNameChange();
    void qryClientDetailAmountChange();
    void qryClientDetailGoodsPriceChange();
    void qryClientDetailiCostPriceChange();
    void qryClientDetailiCostChange();

    // IntegralSum from the lines held now; only while the header is being edited or inserted.
    void SyncTotals() override;

    // The current redemption as the database holds it.
    qint64 CurrentOrderID() const;
    std::optional<TRedemptionHead> CurrentHead();

private:
    void HeaderFieldChanged(db::Field* field);
    void LineFieldChanged(db::Field* field);
    // Runs an arithmetic step unless one is running already.
    void Arithmetic(const std::function<void()>& step);

    QString m_baseSql;
    bool m_headerEventsOn = true;
    bool m_lineEventsOn = true;
    bool m_busy = false;
};
