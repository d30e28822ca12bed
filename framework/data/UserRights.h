#pragma once

#include <QString>
#include <QStringList>

// Rules about what the logged-in user may see, written once for every window that applies them.

// The function parameter that lets a user who is not a manager see cost prices.
inline constexpr char kSeeCostParam[] = "10003";

// The switches that let a user post a bill's reversible steps: audit (10008 CanCheckOut), refund and
// write-off (10009 CanRPayMent) and reverse audit (10010 CanRCheckOut). A manager holds all three.
// Windows enable their buttons by them and every posting checks them again when it runs.
struct TBillRights {
    bool IsManager = false;
    bool CanCheckOut = false;
    bool CanRPayMent = false;
    bool CanRCheckOut = false;

    bool MayAudit() const { return IsManager || CanCheckOut; }
    bool MayRefund() const { return IsManager || CanRPayMent; }
    bool MayReverseAudit() const { return IsManager || CanRCheckOut; }
    // The refusal of the step when the user may not take it; empty when he may.
    QString AuditDenied() const;
    QString RefundDenied() const;
    QString ReverseAuditDenied() const;
};

// The logged-in user's switches as the database holds them now.
TBillRights LoggedInBillRights();

// Whether the logged-in user may see cost prices (purchase prices, service costs): a manager
// always, another user when the function's parameter kSeeCostParam is "Y".
bool MaySeeCostPrices(const QString& seeCostParam);

// The shops a user may see in lists and reports: the comma list of the switch 10002 (CanSeeDept)
// when it names any; otherwise every shop for a manager (an empty list), and the user's own shop
// for anyone else. A non-manager without a shop of his own sees none: the list then holds one ID
// that no shop has.
QStringList VisibleShopIDs(const QString& canSeeDept, bool isManager, const QString& ownShop);
