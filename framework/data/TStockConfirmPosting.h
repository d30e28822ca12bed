#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace db {
class Connection;
}

// A quick stock-in or stock-out of one goods item: the checks of the entries and the posting of a
// complete "其它入库"/"其它出库" bill, born "入帐", in one transaction. The quick stock dialog
// fills it and shows what it answers.
class TStockConfirmPosting {
public:
    // What the opener gives.
    int CompID = 0;
    QString InvCode;
    QString InvUnit;
    QString CostObject;
    double Price = 0; // the goods' purchase price; a stock-out is priced at the depot's unit cost
    QString Operator; // written as Creator (and the audit and posting stamps)
    bool IsStockIn = true;
    QString StockOrderType; // "其它入库" or "其它出库"

    // What the user enters.
    double Amount = 0;
    QDate StockDate;
    QString DeptID;
    qint64 DepotID = 0;
    QString Memo;

    // The server time of the posting; its date names the bill.
    QDateTime Now;

    // Written by the last successful Post.
    qint64 StockOrderID = 0;
    qint64 StockOrderItemID = 0;
    QString StockOrderNumber;

    // "入库" or "出库", the word every text of the dialog uses.
    QString Word() const;
    // The first refusal of the entries (a quantity not above zero, no date, no shop, a shop without a
    // depot); empty when they pass. The posting checks them again.
    QString CheckEntries() const;
    // Stock-out beyond the quantity on hand.
    bool ExceedsStock(double onHand) const;
    QString OverStockRefusal() const;
    QString OverStockQuestion() const;
    QString DoneText() const;
    QString FailureText(const QStringList& errors) const;

    // Takes the depot's unit cost as the price of a stock-out.
    void PriceStockOut(db::Connection& conn);
    // Runs PostStockConfirm as one transaction; the error texts, empty on success. Nothing stays
    // written when it fails.
    QStringList Post(db::Connection& conn);
    // The posting itself, on a connection inside the caller's transaction: the entries checked again,
    // the line, then the header. When the company's setting forbids over-stock (read here, inside the
    // transaction), a stock-out that takes the depot below zero is refused against the stock the
    // database holds.
    void PostStockConfirm(db::Connection& conn, QStringList& errors);
};
