#pragma once

#include "NumberText.h"
#include "StateWords.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace db {
class Connection;
}

// Money vouchers: one AccountOrder header, one AccountOrderItem per document it settles and, for
// settle bills, one AccountMX ledger row per bill line. Every posting that takes or pays back money
// (settle bills, card sales and top-ups, collections, expenses, supplier payments, sales
// collections) writes its rows through these functions, inside its own posting transaction.

// An amount held to the cent (db::RoundCents, the one rounding of money that fields and postings share).
using db::RoundCents;
// Amounts are equal when they agree to the cent.
bool SameCents(double a, double b);
// A money amount as the voucher texts write it: fixed notation with two decimals.
QString MoneyText(double amount);
// A number as printouts and notices write it: at most 15 significant digits (120, 99.5, 652.3).
QString NumberText(double value);
// "%s:%f元;%s:%f元;%s:%f元" with the three pay types and amounts (two decimals).
QString PayTypeMemo(const QString& payType1, double payNumber1, const QString& payType2, double payNumber2,
                    const QString& payType3, double payNumber3);

// A voucher number prefix-yyyyMMdd-serial from the daily counter of the prefix (four digits unless
// width says otherwise, never cut).
QString NewVoucherNumber(db::Connection& conn, int compId, const QString& prefix, const QDate& date,
                         int width = 4);

// One voucher header (AccountOrder). The poster is written as Censor, Accounter, Creator and
// Updater, at Time (CheckOutDate, AccountDate, CreateTime, UpdateTime); PayNumberSum is the sum of
// the three amounts. The optional columns stay empty when unset.
struct AccountOrderRow {
    int CompID = 0;
    qint64 OrderID = 0;
    QString OrderNumber{};
    QDateTime OrderDate{};
    QString DeptID{};
    QString OrderState = billstate::kOnAccount;
    QString AccountType{};
    QString PayType1{}, PayType2{}, PayType3{};
    double PayNumber1 = 0, PayNumber2 = 0, PayNumber3 = 0;
    std::optional<QString> PayType4{};    // card postings only
    std::optional<double> JEKPaidMoney{}; // card postings only
    std::optional<double> SettleSum{};    // expense vouchers only
    qint64 VipCardID = 0;
    qint64 ClientID = 0;
    qint64 VehicleID = 0;
    QString IsCensor = QStringLiteral("Y");
    QString Summary{};
    QString Memo{};
    QString Poster{};
    QDateTime Time{};

    double PayNumberSum() const { return PayNumber1 + PayNumber2 + PayNumber3; }
};

// One settled document of a voucher (AccountOrderItem); Poster and Time as in the header.
struct AccountOrderItemRow {
    int CompID = 0;
    qint64 OrderItemID = 0;
    qint64 OrderID = 0;
    qint64 BillID = 0;
    QString BillType{};
    double TotalSum = 0;
    double HaveSum = 0;
    double RemainSum = 0;
    double BalanceSum = 0;
    double SettleSum = 0;
    std::optional<double> JEKPaidMoney{}; // card postings only
    QString IsCompleted{};
    QString Memo{};
    std::optional<QString> Subject{}; // expense vouchers only
    QString Poster{};
    QDateTime Time{};
};

// Writes the header row; the caller draws OrderID (counter "AccountOrder"). Runs only inside the
// caller's posting transaction (db::Error otherwise); a database error reaches the caller.
void InsertAccountOrder(db::Connection& conn, const AccountOrderRow& row);
// Writes the item row; the caller draws OrderItemID (counter "AccountOrderItem"). Inside the
// posting transaction only.
void InsertAccountOrderItem(db::Connection& conn, const AccountOrderItemRow& row);

// How the lines of one settle bill are copied into AccountMX for one voucher item.
struct AccountMXCopy {
    int CompID = 0;
    qint64 BillID = 0; // the bill whose lines are copied
    qint64 OrderID = 0;
    qint64 OrderItemID = 0;
    QString BillState{};  // written into every row
    QString BonusState{}; // commission is carried only when this is "收讫"
    int Sign = 1;         // +1 or -1: every amount column is multiplied by it; prices and discounts not
    bool CarryCost = true;
    bool CarryBonus = true;
    bool CarryCardPart = true; // JEKPaidMoney and iJEKPaidMoney (collections leave them empty)
    int Lines = 0;             // the bill's lines as the posting read them with the bill; 0: counted here
};

// Number of lines of a settle bill (services, goods and extra charges together).
int SettleBillLineCount(db::Connection& conn, int compId, qint64 billId);
// Copies every line of the bill in one statement, numbered from a block of the counter "AccountMX"
// in the order services, goods, extra charges, then BillItemID. Returns the number of rows. Inside
// the posting transaction only; lines that change while it copies (or since the posting read them,
// copy.Lines) fail it.
int CopySettleBillToAccountMX(db::Connection& conn, const AccountMXCopy& copy);
