#pragma once

#include "SettleBillPostings.h"

#include <QString>
#include <QtGlobal>

namespace db {
class Connection;
}

// The postings of card settle bills: the walk-in flows (payment, refund, write-off) with what a card
// adds. A payment draws the card part of the bill (JEKPaidMoney) from a stored-value card, takes one
// use of every card item the bill's "消费卡" service lines name, counts the consumption on an item
// card and grants the card its points; a refund or write-off gives all of it back. The checks of
// the card (its state, the vehicle, the balance and the items) are made before the posting and again
// inside it, after the card's row is locked, so two desktops drawing from one card cannot take more
// than it holds.

// The card bill windows differ in a few checks and texts.
enum class TCardWindow { Editor, List };

// The refusal of 收款 (prePayment false) or 预收款 of a card bill, in the order the windows check:
// the bill's state and settle style, the card's state, the vehicle, the balance or the items. Empty
// when allowed.
QString CardPaymentRefusal(db::Connection& conn, int compId, const TSettleBillHead& bill, bool prePayment,
                           TCardWindow window);

// isnull(RemainTotalSum, 0) of the company's card; 0 when there is no such card.
double GetCardBalance(db::Connection& conn, int compId, qint64 cardId);
// The plates of a shared card's VehicleList (split at ',') hold this plate, compared whole.
bool VehicleListHolds(const QString& vehicleList, const QString& vehicleNumber);
// Services of the bill's "消费卡" lines whose counted card item has no use left (names: 【a】,【b】).
bool FindExhaustedCardItems(db::Connection& conn, int compId, QString& names, qint64 billId);
// Services of the bill's "消费卡" lines whose dated card item does not cover the bill's PaidDate.
bool FindOutOfPeriodCardItems(db::Connection& conn, int compId, QString& names, qint64 billId);

// Points per yuan when payments earn points (setting IntegralType "消费"; GenIntegral, empty
// meaning 1); 0 when they do not.
double ConsumptionPointsRate(db::Connection& conn, int compId);
// The points step of a payment, inside its transaction: rate x PaidMoney onto the card's total and
// remaining points, with an IntegralOrder row "消费赠送" pointing at the bill.
void GrantConsumptionPoints(db::Connection& conn, const TSettleBillUser& user, const TSettleBillHead& bill,
                            const QString& accountType, const QDateTime& now);

TPostingOutcome PayVipCardSettleBill(db::Connection& conn, const TSettleBillUser& user, qint64 billId,
                                     const TPaymentInfo& payment, bool prePayment, TCardWindow window,
                                     QDateTime now = {});
TPostingOutcome RefundVipCardSettleBill(db::Connection& conn, const TSettleBillUser& user, qint64 billId,
                                        bool refundPrePayment, bool returnGoods, QDateTime now = {});
TPostingOutcome WriteOffVipCardSettleBill(db::Connection& conn, const TSettleBillUser& user, qint64 billId,
                                          QDateTime now = {});

// What the receipt dialog is opened with for a card bill: it collects the part not drawn from the
// card.
struct TCardPaymentDialogArgs {
    bool CardBill = false;
    double AmountDue = 0;
    double AmountReceived = 0;
    bool AmountCard = false;
    double CardDeduction = 0;
};
TCardPaymentDialogArgs CardPaymentDialogArgs(const TSettleBillHead& bill);
