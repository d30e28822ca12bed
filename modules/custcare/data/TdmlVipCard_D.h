#pragma once

#include "TdmlBaseDBExp.h"

#include <QDate>

// The VIP cards of the company with their client, vehicle, salesperson, shop and card-type columns,
// as the card list shows them. Cards change only through the card postings (VipCardOperations), so
// the list reads them and reloads after an operation.
class TdmlVipCard_D : public TdmlBaseDBExp {
    Q_OBJECT
public:
    explicit TdmlVipCard_D(QObject* owner = nullptr);

    // The company setting SalerRequired (20007) is "Y".
    bool SalerRequired = false;

    // Quick search: issue dates from start to end (either may be invalid: no limit), the kind
    // ("项目卡" or "金额卡"; empty: all), and a text in the number, client name, plate, shared
    // plates or mobile number.
    void Open(const QDate& start, const QDate& end, const QString& cardType, const QString& searchText);
    // The card under the cursor; 0 when the list is empty.
    qint64 CurrentCardID() const;
    // Reopens the list with the same filters and goes back to the card that was current.
    void Reload();

    static const QStringList& SearchColumns();

private:
    QDate start_, end_;
    QString cardType_, searchText_;
};
