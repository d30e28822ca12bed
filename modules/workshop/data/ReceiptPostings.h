#pragma once

#include "SettleBillPostings.h"
#include "TPaymentInfo.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <QtGlobal>

namespace db {
class Connection;
}

// Collecting what customers owe on account (结算收款): settle bills settled "挂帐结算" and VIP cards
// sold "挂帐结算", both in "入帐". One collection takes the money of one payment dialog for several
// documents at once, in one transaction: per document a receipt voucher "SK-" with its share of
// every pay type, one voucher item, for a settle bill its ledger lines, the document's collected
// amount and new state, and the points the collection earns. Either every document is collected or
// none.
//
// Each document is locked first and read as the database holds it: it must still be on account and
// "入帐", and the amount must lie above 0 and within what it has still open (in cents): a collection of
// nothing is refused, so no voucher of 0.00 is ever written. The document
// becomes "收讫" when what has been collected reaches its amount on account. Two desktops collecting
// one document therefore wait for each other, and the second sees what the first collected.

// The kind of a card sale in the receipts list and on its voucher items.
inline const QString kCardSaleStyle = QStringLiteral("发卡结算");

// One document to collect: a settle bill (BillID), or with BillStyle "发卡结算" a card sale (BillID
// is the card's CardID), and the amount collected now.
struct TCollection {
    qint64 BillID = 0;
    QString BillStyle;
    double Amount = 0;

    bool IsCardSale() const { return BillStyle == kCardSaleStyle; }
};

// The part of each pay type a document carries: the dialog's amounts split by the documents' shares
// of the total, in cents, so that the parts of every pay type add up to the dialog's amount and the
// parts of every document to its own amount.
struct TPayShare {
    double PayNumber1 = 0, PayNumber2 = 0, PayNumber3 = 0;
};
QVector<TPayShare> SplitPayment(const TPaymentInfo& payment, const QVector<double>& amounts);

// The refusal of a document chosen for a collection with no amount to collect, by its number.
QString CollectionWithoutAmountText(const QString& number);

// Collects the documents in the order given. payment: the dialog's answer for the total of the
// amounts (its pay types must add up to that total). now: the server time of the posting (read from
// the server when invalid).
TPostingOutcome PostCollection(db::Connection& conn, const TSettleBillUser& user,
                               const QVector<TCollection>& documents, const TPaymentInfo& payment,
                               QDateTime now = {});
